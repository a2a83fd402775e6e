#include "game/state/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vk {

namespace {

// Progress files are a few lines; one larger than this is not ours.
constexpr size_t kMaxProgressBytes = 1 << 20;

// The best level and its kin: the larger stored value always wins.
bool isBest(const std::string& key) { return key == "highscore" || key == "highscore3"; }

// A number as the file holds it; false for anything else (words, NaN, infinities).
bool number(const std::string& v, double& out) {
  // The whole text must be one finite number: "12" passes, "12abc" stops strtod early and fails,
  // and "1e999" overflows to infinity and fails.
  if (v.empty() || v.size() > 64) return false;
  char* end = nullptr;
  double d = std::strtod(v.c_str(), &end);
  if (end == v.c_str() || *end != '\0' || !std::isfinite(d)) return false;
  out = d;
  return true;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

// A repeated key is settled here: "highscore = 5" followed by "highscore = 3" stays 5, while for
// any other key the later line wins.
void put(IniValues& into, const std::string& key, double v) {
  auto it = into.find(key);
  if (it == into.end()) into[key] = v;
  else if (isBest(key)) it->second = std::max(it->second, v);
  else it->second = v;
}

}  // namespace

IniRead parseProgress(const std::string& raw) {
  IniRead out;
  size_t pos = raw.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  // Files this large are not ours: still, what can be read of them is kept.
  if (raw.size() > kMaxProgressBytes) out.damaged = true;
  bool inScore = false, anyLine = false;
  while (pos < raw.size()) {
    // A line ends at LF, CRLF or a lone CR (as an old Mac wrote it).
    size_t nl = raw.find_first_of("\r\n", pos);
    std::string line = raw.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    bool cut = nl == std::string::npos && raw.size() > kMaxProgressBytes;
    if (nl == std::string::npos) pos = raw.size();
    else pos = nl + (raw[nl] == '\r' && nl + 1 < raw.size() && raw[nl + 1] == '\n' ? 2 : 1);
    if (cut) break;
    bool control = false;
    for (unsigned char c : line)
      if ((c < 0x20 && c != '\t') || c == 0x7F) control = true;
    std::string t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    anyLine = true;
    if (control) {
      out.damaged = true;
      continue;
    }
    if (t[0] == '[') {
      size_t close = t.find(']');
      if (close == std::string::npos) {
        out.damaged = true;
        inScore = false;
        continue;
      }
      // Anything after the name but a comment is not a line we can read.
      std::string after = trim(t.substr(close + 1));
      if (!after.empty() && after[0] != ';' && after[0] != '#') out.damaged = true;
      inScore = lower(trim(t.substr(1, close - 1))) == "score";
      if (inScore) out.hasSection = true;
      continue;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos) {
      out.damaged = true;
      continue;
    }
    if (!inScore) continue;  // another section's keys are not ours
    // Keys are read in any case (HIGHSCORE, Tes) and written in lower case.
    std::string key = lower(trim(t.substr(0, eq))), value = trim(t.substr(eq + 1));
    double d;
    if (key.empty() || !number(value, d)) {
      out.damaged = true;
      continue;
    }
    // A best level of 0 or below is what an empty file says: no better than none.
    if (isBest(key) && !(d > 0)) continue;
    put(out.values, key, d);
  }
  if (anyLine && !out.hasSection) out.damaged = true;
  return out;
}

std::string progressText(const IniValues& values) {
  std::string out = "[score]\n";
  auto line = [&](const std::string& key, double v) {
    char buf[64];
    // Whole numbers print plainly, as "231"; others get 17 significant digits, enough for a double
    // to read back exactly. run() relies on this when it compares parsed values with the merge to
    // skip needless writes.
    if (v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(buf, sizeof buf, "%lld", (long long)v);
    else std::snprintf(buf, sizeof buf, "%.17g", v);
    out += key + " = " + buf + "\n";
  };
  // The best levels first, as the game has always written them.
  for (const char* k : {"highscore", "highscore3"})
    if (auto it = values.find(k); it != values.end()) line(it->first, it->second);
  for (const auto& [k, v] : values)
    if (!isBest(k)) line(k, v);
  return out;
}

IniValues mergeProgress(const IniValues& game, const std::set<std::string>& changed, const IniRead* file,
                        const IniRead* copy) {
  IniValues out;
  std::set<std::string> keys;
  for (auto* v : {&game, file ? &file->values : nullptr, copy ? &copy->values : nullptr})
    if (v)
      for (auto& kv : *v) keys.insert(kv.first);
  for (const std::string& k : keys) {
    auto find = [&](const IniValues* v, double& d) {
      if (!v) return false;
      auto it = v->find(k);
      if (it == v->end()) return false;
      d = it->second;
      return true;
    };
    double g = 0, f = 0, c = 0;
    bool hg = find(&game, g), hf = find(file ? &file->values : nullptr, f),
         hc = find(copy ? &copy->values : nullptr, c);
    // Best levels ignore `changed` and take the largest positive value: game 12, file 15 and copy
    // 14 give 15.
    if (isBest(k)) {
      double best = -INFINITY;
      if (hg && g > 0) best = std::max(best, g);
      if (hf) best = std::max(best, f);
      if (hc) best = std::max(best, c);
      if (best > 0) out[k] = best;
    } else if (hg && changed.count(k)) {
      out[k] = g;
    } else if (hf) {
      out[k] = f;
    } else if (hc) {
      out[k] = c;
    } else if (hg) {
      out[k] = g;
    }
  }
  return out;
}

// ---- the writer

ProgressWriter::~ProgressWriter() { stopThread(); }

void ProgressWriter::stopThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
    stopBy_ = std::chrono::steady_clock::now() + pf::kStorageWait;
  }
  wake_.notify_all();
  thread_.join();  // a game that ends waits for its writes
  stop_ = false;
}

void ProgressWriter::startThread() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { loop(); });
}

void ProgressWriter::submit(Job job) {
  if (!thread_.joinable()) {
    Result r = run(pf_, job);
    std::lock_guard<std::mutex> lock(mu_);
    results_[job.file] = std::move(r);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mu_);
    std::string file = job.file;
    // A job carries the file's whole content, so replacing one that still waits loses no key.
    pending_[file] = std::move(job);
  }
  wake_.notify_one();
}

void ProgressWriter::waitIdle() {
  std::unique_lock<std::mutex> lock(mu_);
  // An empty queue is not enough: loop() removes a job before running it, and busy_ covers that
  // gap.
  idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
}

bool ProgressWriter::takeResult(const std::string& file, Result& out) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = results_.find(file);
  if (it == results_.end()) return false;
  out = std::move(it->second);
  results_.erase(it);
  return true;
}

void ProgressWriter::loop() {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
    if (pending_.empty()) {
      if (stop_) return;
      continue;
    }
    // One file at a time, each its newest content: writes of a file stay in order.
    Job job = std::move(pending_.begin()->second);
    pending_.erase(pending_.begin());
    busy_ = true;
    auto wait = pf::kStorageWait;
    if (stop_)
      wait = std::max(std::chrono::milliseconds{0}, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                        stopBy_ - std::chrono::steady_clock::now()));
    lock.unlock();
    Result r = run(pf_, job, std::min(wait, pf::kStorageWait));
    lock.lock();
    results_[job.file] = std::move(r);
    busy_ = false;
    if (pending_.empty()) idle_.notify_all();
  }
}

ProgressWriter::Result ProgressWriter::run(pf::Platform& pf, const Job& job, std::chrono::milliseconds wait) {
  Result r;
  // Storage held by another game past the wait: nothing is written, and the
  // game's values wait for its next change.
  pf.exclusive([&] {
    pf::FileRead file = pf.readFile(job.file, pf::StorageRole::File),
                 copy = pf.readFile(job.file, pf::StorageRole::Copy);
    IniRead f = file.status == pf::FileRead::Ok ? parseProgress(file.data) : IniRead{};
    IniRead c = copy.status == pf::FileRead::Ok ? parseProgress(copy.data) : IniRead{};
    r.stored = mergeProgress(job.values, job.changed, file.status == pf::FileRead::Ok ? &f : nullptr,
                             copy.status == pf::FileRead::Ok ? &c : nullptr);
    const std::string text = progressText(r.stored);
    r.ok = true;
    auto replace = [&](pf::StorageRole role, const pf::FileRead& now, const IniRead& held) {
      // What cannot be read is not written over: it may hold more than we know.
      if (now.status == pf::FileRead::Failed) {
        r.ok = false;
        return;
      }
      if (now.status == pf::FileRead::Ok && !held.damaged && held.hasSection && held.values == r.stored) return;
      if (now.status == pf::FileRead::Ok && held.damaged && !pf.setAside(job.file, role, ".damaged")) {
        r.ok = false;
        return;
      }
      if (!pf.writeFile(job.file, role, text)) r.ok = false;
    };
    replace(pf::StorageRole::File, file, f);
    replace(pf::StorageRole::Copy, copy, c);
  }, wait);
  return r;
}

// ---- one file

ProgressFile::ProgressFile(pf::Platform& pf, ProgressWriter& writer, std::string name)
    : pf_(pf), writer_(writer), name_(std::move(name)) {}

bool ProgressFile::looksWhole(const std::string& text) {
  IniRead r = parseProgress(text);
  return r.hasSection && !r.damaged;
}

void ProgressFile::open() {
  if (loaded_) return;
  loaded_ = true;
  pf::FileRead file = pf_.readFile(name_, pf::StorageRole::File), copy = pf_.readFile(name_, pf::StorageRole::Copy);
  IniRead f = file.status == pf::FileRead::Ok ? parseProgress(file.data) : IniRead{};
  IniRead c = copy.status == pf::FileRead::Ok ? parseProgress(copy.data) : IniRead{};
  values_ = mergeProgress({}, {}, file.status == pf::FileRead::Ok ? &f : nullptr,
                          copy.status == pf::FileRead::Ok ? &c : nullptr);
  asRead_ = values_;
  // A file lost, damaged or behind its copy is put right at once.
  bool fileBehind = file.status != pf::FileRead::Failed && (f.damaged || f.values != values_);
  dirty_ = fileBehind && !values_.empty();
}

double ProgressFile::read(const char* key, double def) {
  auto it = values_.find(key);
  double v = it == values_.end() ? def : it->second;
  // (emplace would make a node on every call: this runs every frame)
  if (asRead_.find(key) == asRead_.end()) asRead_.emplace(key, v);
  return v;
}

void ProgressFile::write(const char* key, double value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[key] = value;
  dirty_ = true;
}

void ProgressFile::close() {
  // A write that failed is tried again with the next change, not on every close.
  if (!dirty_) return;
  dirty_ = false;
  ProgressWriter::Job job;
  job.file = name_;
  job.values = values_;
  // A key counts as changed only if it differs from what the game was given. One read as default 0
  // and written back as 0 does not, so a 5 stored meanwhile survives the merge.
  for (const auto& [k, v] : values_) {
    auto it = asRead_.find(k);
    if (it == asRead_.end() || it->second != v) job.changed.insert(k);
  }
  writer_.submit(std::move(job));
}

// True also means that no write has finished since the last call. Only best levels are taken from
// the merge, so other keys keep the game's current values, and dirty_ stays untouched because the
// disk already holds what was taken.
bool ProgressFile::poll() {
  ProgressWriter::Result r;
  if (!writer_.takeResult(name_, r)) return true;
  if (!r.ok) return false;
  for (const auto& [k, v] : r.stored) {
    if (!isBest(k)) continue;
    auto it = values_.find(k);
    if (it == values_.end() || it->second < v) values_[k] = v;
  }
  return true;
}

}  // namespace vk
