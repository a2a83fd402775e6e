/*
 * Runs the game on a script and turns its JSON-lines trace into values a test can query. A script
 * goes into a scratch folder, the game plays it in this process or as the built binary, and the
 * trace is parsed line by line into a Run before that folder is removed. Lookups on a Run return
 * pointers into its own lines, so the Run must outlive them. Further helpers compose script lines
 * from the level records the binary prints, and pick elements and texts out of a trace's dumps.
 */
#include "support.h"

#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/command_line.h"
#include "app/runner.h"
#include "game/game.h"

namespace t {

const char* const kToMenu = "frames 91\n";

// What a failed lookup refers to: a chain such as j["a"]["b"] can run through absent keys and ends
// in an empty string, 0 or false.
static const Json kNull;

const Json& Json::operator[](const std::string& k) const {
  if (type != Obj) return kNull;
  auto it = o.find(k);
  return it == o.end() ? kNull : it->second;
}
const Json& Json::operator[](size_t i) const { return type == Arr && i < a.size() ? a[i] : kNull; }

namespace {
// A recursive descent parser over text it only refers to, so the text must outlive it. Past the
// last character s[i] reads as a null character, which matches no bracket or comma and so ends in
// a throw.
struct P {
  const std::string& s;
  size_t i = 0;
  void ws() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) ++i;
  }
  // Reads one value from i on and leaves i just past it, which is what lets objects and arrays
  // call it for their members. Text after the outermost value is not looked at.
  Json value() {
    ws();
    Json j;
    if (i >= s.size()) throw std::runtime_error("json: end");
    char c = s[i];
    if (c == '{') {
      j.type = Json::Obj;
      ++i;
      ws();
      if (s[i] == '}') { ++i; return j; }
      for (;;) {
        ws();
        std::string k = value().s;
        ws();
        if (s[i++] != ':') throw std::runtime_error("json: colon");
        j.o[k] = value();
        ws();
        if (s[i] == ',') { ++i; continue; }
        if (s[i++] != '}') throw std::runtime_error("json: object");
        return j;
      }
    }
    if (c == '[') {
      j.type = Json::Arr;
      ++i;
      ws();
      if (s[i] == ']') { ++i; return j; }
      for (;;) {
        j.a.push_back(value());
        ws();
        if (s[i] == ',') { ++i; continue; }
        if (s[i++] != ']') throw std::runtime_error("json: array");
        return j;
      }
    }
    if (c == '"') {
      j.type = Json::Str;
      ++i;
      while (s[i] != '"') {
        if (s[i] == '\\') {
          ++i;
          char e = s[i++];
          switch (e) {
            case 'n': j.s += '\n'; break;
            case 'r': j.s += '\r'; break;
            case 't': j.s += '\t'; break;
            case 'u': {
              unsigned v = std::stoul(s.substr(i, 4), nullptr, 16);
              i += 4;
              if (v < 0x80) j.s += (char)v;
              else if (v < 0x800) { j.s += (char)(0xC0 | (v >> 6)); j.s += (char)(0x80 | (v & 63)); }
              else { j.s += (char)(0xE0 | (v >> 12)); j.s += (char)(0x80 | ((v >> 6) & 63)); j.s += (char)(0x80 | (v & 63)); }
              break;
            }
            default: j.s += e;
          }
        } else {
          j.s += s[i++];
        }
      }
      ++i;
      return j;
    }
    if (s.compare(i, 4, "true") == 0) { i += 4; j.type = Json::Bool; j.b = true; return j; }
    if (s.compare(i, 5, "false") == 0) { i += 5; j.type = Json::Bool; return j; }
    if (s.compare(i, 4, "null") == 0) { i += 4; return j; }
    size_t end = i;
    while (end < s.size() && (isdigit((unsigned char)s[end]) || strchr("+-.eE", s[end]))) ++end;
    // Nothing number-like stood here, so the text fits no kind of value; without this check stod
    // would be handed an empty string.
    if (end == i) throw std::runtime_error("json: unexpected " + s.substr(i, 10));
    j.type = Json::Num;
    j.n = std::stod(s.substr(i, end - i));
    i = end;
    return j;
  }
};
// Called by nftw for each entry. remove() takes a folder only when it is empty, and a result other
// than 0 ends the walk.
int rmEntry(const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }
}  // namespace

Json parseJson(const std::string& text) {
  P p{text};
  return p.value();
}

std::vector<const Json*> Run::ev(const std::string& kind) const {
  std::vector<const Json*> out;
  for (const Json& l : lines)
    if (l["ev"].s == kind) out.push_back(&l);
  return out;
}

std::vector<const Json*> Run::ev(const std::string& kind, const std::string& field, const std::string& value) const {
  std::vector<const Json*> out;
  for (const Json& l : lines)
    if (l["ev"].s == kind && l[field].s == value) out.push_back(&l);
  return out;
}

// Goes through all lines and keeps the latest match in trace order: with states at frames 3, 9 and
// 12, asking for 10 gives the one at 9. Null if none is that early.
const Json* Run::stateAt(double f) const {
  const Json* best = nullptr;
  for (const Json& l : lines)
    if (l["ev"].s == "state" && l["f"].n <= f) best = &l;
  return best;
}

const Json* Run::last(const std::string& kind) const {
  const Json* best = nullptr;
  for (const Json& l : lines)
    if (l["ev"].s == kind) best = &l;
  return best;
}

double Run::screenFrame(const std::string& name) const {
  for (const Json& l : lines)
    if (l["ev"].s == "screen" && l["name"].s == name) return l["f"].n;
  return -1;
}

DataDir::DataDir() : DataDir("/tmp") {}
DataDir::DataDir(const std::string& base) {
  std::string tmpl = base + "/velkaro-test-XXXXXX";
  // mkdtemp replaces the X's in place, hence the writable buffer. If it fails, path stays empty
  // and the destructor removes nothing.
  if (::mkdtemp(tmpl.data())) path = tmpl;
}
DataDir::~DataDir() {
  // FTW_DEPTH visits a folder's contents before the folder, so it is empty when its turn comes;
  // FTW_PHYS keeps the walk from following symbolic links out of the test's folder.
  if (!path.empty()) ::nftw(path.c_str(), rmEntry, 8, FTW_DEPTH | FTW_PHYS);
}
void DataDir::write(const std::string& name, const std::string& content) const {
  // The stream is a temporary, closed at the end of this statement, so the content can be read
  // back as soon as write returns. An earlier file of that name is replaced.
  std::ofstream(file(name), std::ios::binary) << content;
}
std::string DataDir::read(const std::string& name) const { return readFile(file(name)); }
bool DataDir::exists(const std::string& name) const {
  struct stat st;
  return ::stat(file(name).c_str(), &st) == 0;
}

// A file that cannot be opened reads as an empty string; DataDir::exists tells a missing file from
// an empty one.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const eng::Assets& shippedAssets() {
  static const eng::Assets a = [] {
    eng::Assets x;
    if (std::string e = x.load(readFile(std::string(VELKARO_SOURCE_DIR) + "/assets/manifest.toml")); !e.empty()) {
      std::fprintf(stderr, "the shipped manifest: %s\n", e.c_str());
      std::abort();
    }
    return x;
  }();
  return a;
}

namespace {

// The run's trace, parsed, and what it said went wrong.
void readRun(Run& r, const std::string& tracePath, const std::string& err) {
  r.err = err;
  std::istringstream in(readFile(tracePath));
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) r.lines.push_back(parseJson(line));
}

std::vector<std::string> headlessArgs(const std::string& scriptPath, const std::string& tracePath,
                                      const std::string& dataDir, const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"--headless", "--script", scriptPath, "--trace", tracePath};
  if (!dataDir.empty()) args.insert(args.end(), {"--data-dir", dataDir});
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

}  // namespace

Run play(const std::string& script, const std::string& dataDir, const std::vector<std::string>& extra) {
  DataDir scratch;
  const std::string scriptPath = scratch.file("script.txt"), tracePath = scratch.file("trace.jsonl");
  scratch.write("script.txt", script);
  char* errText = nullptr;
  size_t errLen = 0;
  std::FILE* err = open_memstream(&errText, &errLen);
  Run r;
  vk::CommandLine cl;
  if (!vk::readCommandLine(headlessArgs(scriptPath, tracePath, dataDir, extra), cl)) {
    r.status = vk::usage(err);
  } else {
    r.status = vk::runHeadless(vk::gameFolder(cl, VELKARO_BIN), cl.dataDir, cl.script, cl.tracePath, cl.limits,
                               vk::offscreenPainter(), err);
  }
  // Closing brings errText and errLen up to date, so it comes before they are read; the buffer is
  // then ours to free.
  std::fclose(err);
  readRun(r, tracePath, std::string(errText ? errText : "", errLen));
  std::free(errText);
  return r;
}

Run playBinary(const std::string& script, const std::string& dataDir, const std::vector<std::string>& extra) {
  DataDir scratch;
  const std::string scriptPath = scratch.file("script.txt"), tracePath = scratch.file("trace.jsonl"),
                    errPath = scratch.file("stderr.txt");
  scratch.write("script.txt", script);
  std::string cmd = VELKARO_BIN;
  for (const std::string& a : headlessArgs(scriptPath, tracePath, dataDir, extra)) cmd += " '" + a + "'";
  cmd += " 2>'" + errPath + "'";
  Run r;
  int rc = std::system(cmd.c_str());
  // -1 stands for a command that did not end by exiting.
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  readRun(r, tracePath, readFile(errPath));
  return r;
}

}  // namespace t

namespace t {

const std::vector<Json>& levels() {
  static std::vector<Json> all;
  if (all.empty()) {
    DataDir d;
    std::string cmd = std::string(VELKARO_BIN) + " --levels-json > '" + d.file("levels.json") + "'";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("--levels-json failed");
    Json arr = parseJson(d.read("levels.json"));
    // Slots 0 to 230, so that a level's number is its index; a slot without a record stays Null.
    all.resize(231);
    for (const Json& lv : arr.a) all[(size_t)lv["level"].n] = lv;
  }
  return all;
}

std::string tileAnswer(int level) { return levels()[level]["tile_answer"].s; }

// Equal letters are told apart by a running count per letter: "KUKU" taps OK 0, OU 0, OK 1, OU 1.
std::string typeWord(const std::string& word) {
  std::map<char, int> used;
  std::string out;
  for (char c : word) out += "tap O" + std::string(1, c) + " " + std::to_string(used[c]++) + "\n";
  return out;
}

std::string solve(int level) {
  return "level " + std::to_string(level) + "\n" + typeWord(tileAnswer(level)) + "tap oEnter1\n";
}

}  // namespace t

namespace t {

// A negative dump counts from the end: of three lines, -1 is the third and -3 the first, while -4
// and 3 give null.
static const Json* nthLine(const Run& r, const std::string& ev, int dump) {
  auto all = r.ev(ev);
  if (all.empty()) return nullptr;
  if (dump < 0) dump += (int)all.size();
  return dump >= 0 && dump < (int)all.size() ? all[dump] : nullptr;
}

// i counts elements of this kind only, since i-- is reached just when the kind matches: with i = 1
// the first match lowers it to 0 and the second is returned.
const Json* element(const Run& r, const std::string& kind, int i, int dump) {
  const Json* d = nthLine(r, "elements", dump);
  if (!d) return nullptr;
  for (const Json& e : (*d)["items"].a)
    if (e["kind"].s == kind && i-- == 0) return &e;
  return nullptr;
}

// A missing dump also counts as 0, so a test expecting 0 should know that the dump was made.
int activeCount(const Run& r, const std::string& kind, int dump) {
  const Json* d = nthLine(r, "elements", dump);
  int n = 0;
  if (d)
    for (const Json& e : (*d)["items"].a)
      if (e["kind"].s == kind && e["active"].b) ++n;
  return n;
}

std::vector<const Json*> texts(const Run& r, int dump) {
  std::vector<const Json*> out;
  if (const Json* d = nthLine(r, "texts", dump))
    for (const Json& e : (*d)["items"].a) out.push_back(&e);
  return out;
}

// The whole string must be equal, '#' breaks included; the first in dump order wins.
const Json* text(const Run& r, const std::string& s, int dump) {
  for (const Json* e : texts(r, dump))
    if ((*e)["s"].s == s) return e;
  return nullptr;
}

}  // namespace t
