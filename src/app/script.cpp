/*
 * Turns a script's text into input and frames for a game's runtime. parseLine() makes one Command
 * of a line; parseScript() and ScriptFile both read through it, from memory or from a file.
 * runScript() draws commands from a ScriptSource, charges each to a budget of frames, and uses a
 * Player to run frames and write the trace. A ScriptFile must be opened before it is read, and its
 * check() goes back to the start so the same object can then be played. Failures travel back as
 * text in err, and a failed command ends the run.
 */
#include "app/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "game/content/content.h"
#include "platform/common/dir_storage.h"

namespace pf {

namespace {

// The words are views into `line`, not copies, so they last only as long as the text behind it.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    // Fails only when blanks end the line, where no word is left.
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// Takes a whole decimal word within lo to hi and leaves `out` alone on failure. The limit of 18
// characters keeps the value well inside a long long. The copy is there because strtoll needs a
// terminated string, and testing *end refuses a word such as "12x".
bool integer(std::string_view w, long long lo, long long hi, long long& out) {
  if (w.empty() || w.size() > 18) return false;
  std::string s(w);
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool coord(std::string_view w, double& out) {
  if (w.empty() || w.size() > 32) return false;
  std::string s(w);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // The finite test is needed for NaN, which would pass the size test, since comparing it with 1e6
  // is false. A word such as "1e7" is a good number but too large here.
  if (*end || !std::isfinite(v) || std::fabs(v) > 1e6) return false;
  out = v;
  return true;
}

}  // namespace

bool parseLine(std::string_view line, int lineNo, Command& c, bool& blank, std::string& err) {
  blank = false;
  // A file with CRLF line ends leaves this character once the newline is cut; kept, it would stick
  // to the last word.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  auto w = words(line);
  // A # opens a comment only at the start of the first word. In "tap door #2" it is part of the
  // index, and the line is refused. On a blank line `c` is left as it was, so callers must look at
  // `blank` first.
  if (w.empty() || w[0][0] == '#') {
    blank = true;
    return true;
  }
  auto bad = [&](const std::string& what) {
    err = "script:" + std::to_string(lineNo) + ": " + what;
    return false;
  };
  c = Command{};
  c.line = lineNo;
  std::string_view op = w[0];
  size_t args = w.size() - 1;
  // Each command asks this before it reads w[1] or w[2], since the || that follows then skips
  // words that are not there.
  auto want = [&](size_t lo, size_t hi) { return args >= lo && args <= hi; };
  if (op == "frames") {
    c.op = Command::Frames;
    if (!want(1, 1) || !integer(w[1], 0, 100000000, c.n)) return bad("frames needs a count of frames");
  } else if (op == "tap") {
    c.op = Command::Tap;
    if (!want(1, 2)) return bad("tap needs a kind and an optional index");
    c.word = std::string(w[1]);
    // Without an index c.n keeps its default of 0.
    if (args == 2 && !integer(w[2], 0, 100000, c.n)) return bad("bad index '" + std::string(w[2]) + "'");
  } else if (op == "press" || op == "release") {
    c.op = op == "press" ? Command::Press : Command::Release;
    if (!want(2, 2) || !coord(w[1], c.x) || !coord(w[2], c.y)) return bad(std::string(op) + " needs X and Y");
  } else if (op == "key") {
    // A key typed: a letter, or one of the names below.
    static const struct {
      const char* name;
      Key key;
    } kKeys[] = {{"tab", Key::Tab},       {"backtab", Key::BackTab},     {"left", Key::Left},
                 {"up", Key::Up},         {"right", Key::Right},         {"down", Key::Down},
                 {"space", Key::Space},   {"enter", Key::Return},        {"escape", Key::Escape},
                 {"backspace", Key::Backspace}};
    c.op = Command::Key;
    // Marks a key not recognised yet; if neither a letter nor a name replaces it, the line is
    // refused below.
    c.n = -1;
    if (want(1, 1)) {
      // The cast matters: isalpha is undefined for a negative char, which a byte above 127 can be.
      if (w[1].size() == 1 && std::isalpha((unsigned char)w[1][0])) c.n = (long long)letterKey(w[1][0]);
      for (const auto& k : kKeys)
        if (w[1] == k.name) c.n = (long long)k.key;
    }
    if (c.n < 0) return bad("key needs a letter or tab, backtab, left, up, right, down, space, enter, escape, backspace");
  } else if (op == "back") {
    c.op = Command::Back;
    if (!want(0, 0)) return bad("back takes nothing");
  } else if (op == "ads") {
    c.op = Command::Ads;
    if (!want(1, 1) || !integer(w[1], -1000000000, 1000000000, c.n)) return bad("ads needs an event type");
  } else if (op == "dismiss") {
    c.op = Command::Dismiss;
    if (!want(0, 0)) return bad("dismiss takes nothing");
  } else if (op == "online") {
    c.op = Command::Online;
    if (!want(1, 1) || !integer(w[1], 0, 1, c.n)) return bad("online needs 0 or 1");
  } else if (op == "dump") {
    c.op = Command::Dump;
    if (!want(0, 0)) return bad("dump takes nothing");
  } else if (op == "level") {
    c.op = Command::Level;
    if (!want(1, 1) || !integer(w[1], 1, vk::kLevels, c.n))
      return bad("level needs a level number 1 to " + std::to_string(vk::kLevels));
  } else if (op == "goto") {
    c.op = Command::Goto;
    if (!want(1, 1)) return bad("goto needs a screen name");
    c.word = std::string(w[1]);
  } else if (op == "shot") {
    // The length must pass 4, so ".png" alone is refused, and the test comes before substr so the
    // subtraction cannot wrap on a shorter name.
    c.op = Command::Shot;
    // A plain picture name: shots go in one folder (--shots), nowhere else.
    if (!want(1, 1) || !pf::plainFileName(w[1]) || w[1].size() <= 4 || w[1].substr(w[1].size() - 4) != ".png")
      return bad("shot needs a plain file name ending in .png (no folder: shots go in the --shots folder)");
    c.word = std::string(w[1]);
  } else {
    return bad("unknown command '" + std::string(op) + "'");
  }
  return true;
}

// Stops at the first bad line; `out` then still holds the commands read before it.
bool parseScript(std::string_view text, std::vector<Command>& out, std::string& err) {
  out.clear();
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // Going one past the size ends the loop after a last line with no newline. For "a\nb", of size
    // 3, pos goes 0, 2, 4. A text that ends in a newline gives one more empty line, which counts
    // as blank.
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    Command c;
    bool blank;
    if (!parseLine(line, lineNo, c, blank, err)) return false;
    if (!blank) out.push_back(std::move(c));
  }
  return true;
}

long long scriptCost(const Command& c) {
  switch (c.op) {
    // "frames 0" still costs 1, so even a script that plays nothing uses up its budget.
    case Command::Frames: return std::max(1LL, c.n);
    // One frame for the press and one for the release.
    case Command::Tap: return 2;
    case Command::Dump: return 100;    // three trace lines of every element and text
    case Command::Shot: return 1000;   // a frame painted and a picture encoded
    default: return 1;
  }
}

// Goes through the list once, handing out copies; it has no failure to report, so err stays
// untouched.
int ScriptList::next(Command& out, std::string&) {
  if (at_ >= cmds_.size()) return 0;
  out = cmds_[at_++];
  return 1;
}

ScriptFile::~ScriptFile() {
  if (f_) std::fclose(f_);
}

bool ScriptFile::open(const std::string& path, std::string& err) {
  f_ = std::fopen(path.c_str(), "rb");
  // The seek refuses a file that cannot be wound back, such as a pipe, because check() reads to
  // the end and must then return to the start.
  if (!f_ || std::fseek(f_, 0, SEEK_SET) != 0) {
    err = "velkaro: cannot read script " + path;
    return false;
  }
  return true;
}

int ScriptFile::next(Command& out, std::string& err) {
  // Room for the longest line, its newline and the closing zero: 4096 + 2 bytes.
  char buf[kMaxLine + 2];
  for (;;) {
    if (!std::fgets(buf, sizeof buf, f_)) {
      // fgets returns null both at the end and on an error, so the two are told apart here. The
      // line that failed was not counted yet, hence the + 1.
      if (std::ferror(f_)) {
        err = "script:" + std::to_string(line_ + 1) + ": cannot be read";
        return -1;
      }
      return 0;
    }
    ++line_;
    size_t n = std::strlen(buf);
    bool whole = n > 0 && buf[n - 1] == '\n';
    // No newline before the end of the file means that the line did not fit in the buffer. A last
    // line without a newline is accepted once the end has been reached.
    if (!whole && !std::feof(f_)) {
      err = "script:" + std::to_string(line_) + ": line longer than " + std::to_string(kMaxLine) + " bytes";
      return -1;
    }
    if (whole) --n;
    bool blank;
    if (!parseLine(std::string_view(buf, n), line_, out, blank, err)) return -1;
    if (!blank) return 1;
  }
}

// Adds up the cost of the whole script without playing it. A total equal to the limit passes: with
// maxFrames at 1000, "frames 900" and one dump make exactly 1000, and any command after them is
// refused.
bool ScriptFile::check(const ScriptLimits& limits, std::string& err) {
  long long budget = 0;
  Command c;
  int got;
  while ((got = next(c, err)) == 1) {
    budget += scriptCost(c);
    if (budget > limits.maxFrames) {
      err = "script:" + std::to_string(c.line) + ": the run would pass its limit of " +
            std::to_string(limits.maxFrames) + " frames (--max-frames; a dump counts 100, a shot 1000)";
      return false;
    }
  }
  if (got < 0) return false;
  // Played from the start.
  std::rewind(f_);
  // Line numbers in later messages must count from the top again.
  line_ = 0;
  return true;
}

namespace {

// Holds the input for the next frame and runs it. It keeps references to the runtime and the
// hooks, so it must not outlive the runScript() call that made it.
struct Player {
  eng::Runtime& rt;
  Trace* trace;
  const RunnerHooks& hooks;
  std::vector<Input> in;
  bool first = true;

  void frame() {
    // Read before the frame runs, so that the hook and the state line below both carry the number
    // of the frame just played.
    unsigned long long f = rt.frameNumber();
    if (hooks.runFrame) hooks.runFrame(in);
    else rt.frame(in);
    // Emptied after use, or the next frame would get the same press again.
    in.clear();
    if (hooks.afterFrame) hooks.afterFrame(f);
    // stateChanged() is asked before `first`, even though the first frame writes its state anyway.
    // It tells of changes since its last call, so skipping it here could make the second frame
    // report the first one's change.
    if ((hooks.stateChanged && hooks.stateChanged()) || first) {
      if (hooks.writeState && trace) {
        // The line belongs to the frame that just ran.
        JsonLine& j = trace->beginAt("state", f);
        hooks.writeState(j);
        trace->end();
      }
    }
    first = false;
  }

  // Writes what the runtime holds now as four trace lines, without running a frame. Each line is
  // ended before the next begins. With no trace it does nothing.
  void dump() {
    if (!trace) return;
    Trace& trace = *this->trace;
    JsonLine& e = trace.begin("elements");
    e.key("screen").str(rt.currentScreenName()).key("items").open('[');
    rt.forEach([&](const eng::Element& el) {
      e.open('{').key("kind").str(el.name()).key("x").num(el.x).key("y").num(el.y);
      eng::Box b;
      e.key("box");
      // An element without a box is still listed, with null for its box; a tap on it would be
      // refused.
      if (el.box(b)) e.open('[').num(b.l).num(b.t).num(b.r).num(b.b).close(']');
      else e.null();
      // The frame is written as a whole number: 2.75 becomes 2.
      e.key("frame").num(std::floor(el.frame)).key("scale").num(el.scale).key("active").boolean(el.active);
      e.close('}');
    });
    e.close(']');
    trace.end();
    JsonLine& t = trace.begin("texts");
    t.key("items").open('[');
    for (size_t i = 0; i < rt.drawnTextCount(); ++i) {
      const eng::DrawnText& d = rt.drawnTexts()[i];
      t.open('{').key("s").str(d.s).key("x").num(d.x).key("y").num(d.y).key("color").color(d.color);
      t.key("align").str(d.align == Align::Center ? "center" : d.align == Align::Right ? "right" : "left");
      // Without a measure hook the keys w and h are left out, rather than written as 0.
      if (hooks.measure) {
        double w = 0, h = 0;
        hooks.measure(d, w, h);
        t.key("w").num(w).key("h").num(h);
      }
      t.close('}');
    }
    t.close(']');
    trace.end();
    JsonLine& s = trace.begin("sprites");
    s.key("items").open('[');
    for (const eng::DrawnSprite& d : rt.drawnSprites()) {
      s.open('{').key("kind");
      if (d.name) s.str(*d.name);
      else s.null();
      s.key("frame").num(d.frame).key("x").num(d.x).key("y").num(d.y).key("scale").num(d.scale);
      s.key("tint");
      if (d.tint == kNoTint) s.null();
      else s.color(d.tint);
      s.close('}');
    }
    s.close(']');
    trace.end();
    // What a screen reader meets, and where the keyboard's focus is.
    std::vector<eng::AccessItem> items;
    rt.describe(items);
    JsonLine& a = trace.begin("access");
    a.key("items").open('[');
    // Indexed by the item's role, so the order here must follow the values of that enum, and a new
    // role needs its name added.
    static const char* const kRoles[] = {"button", "text", "status", "dialog"};
    for (const eng::AccessItem& it : items) {
      a.open('{').key("role").str(kRoles[it.role]).key("name").str(it.name);
      if (it.disabled) a.key("disabled").boolean(true);
      // A negative value leaves the key out; 0 writes false and 1 writes true.
      if (it.pressed >= 0) a.key("pressed").boolean(it.pressed == 1);
      if (it.focused) a.key("focused").boolean(true);
      a.close('}');
    }
    a.close(']');
    trace.end();
  }
};

}  // namespace

namespace {

// The picture goes to a file of its own first, made in the folder opened
// once, and is written through the descriptor that made it; then it takes its
// name in that folder. A link planted under either name, or a folder swapped
// for another, is replaced or refused, never written through.
bool safeShot(const RunnerHooks& hooks, const ScriptLimits& limits, const std::string& name, std::string& why) {
  int dir = ::open(limits.shotsDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    why = "cannot write in " + limits.shotsDir + ": " + std::strerror(errno);
    return false;
  }
  // The process number keeps runs that share a folder apart: "a.png" in process 42 is first
  // written as ".a.png.tmp-42".
  std::string tmp = "." + name + ".tmp-" + std::to_string((long)::getpid());
  // O_EXCL makes this fail if the name already exists, even as a link, so the descriptor belongs
  // to a file made by this call.
  int fd = ::openat(dir, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    // The message is made before the folder is closed, because close may change errno.
    why = "cannot write in " + limits.shotsDir + ": " + std::strerror(errno);
    ::close(dir);
    return false;
  }
  // The hook only writes to fd; closing it stays the job of this function on each path below.
  bool ok = hooks.shot(fd, why);
  // The name must still be the file written: else what stands there now is
  // someone else's, and is left alone.
  struct stat mine, there;
  // Device and inode together identify a file, so both must match between the open descriptor and
  // the name.
  if (ok && (::fstat(fd, &mine) != 0 || ::fstatat(dir, tmp.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
             mine.st_dev != there.st_dev || mine.st_ino != there.st_ino)) {
    why = "the picture's file in " + limits.shotsDir + " was replaced while it was written";
    ::close(fd);
    ::close(dir);
    return false;
  }
  ::close(fd);
  // The rename puts the new picture in place of an older one of that name in a single step, so a
  // half-written file is not seen under it.
  if (ok && ::renameat(dir, tmp.c_str(), dir, name.c_str()) != 0) {
    why = "cannot write " + limits.shotsDir + "/" + name + ": " + std::strerror(errno);
    ok = false;
  }
  // After a failed picture or rename the temporary file is removed, and an older picture under the
  // final name stays.
  if (!ok) ::unlinkat(dir, tmp.c_str(), 0);
  ::close(dir);
  return ok;
}

}  // namespace

int runScript(eng::Runtime& rt, Trace* trace, ScriptSource& script, const RunnerHooks& hooks,
              const ScriptLimits& limits, std::string& err) {
  Player p{rt, trace, hooks, {}, true};
  // The trace keeps this function after the run, with a reference to rt inside, so the runtime
  // must still be there when it is called.
  if (trace) trace->frame = [&rt] { return (unsigned long long)rt.frameNumber(); };
  // A dump reads the recorded texts and sprites, so recording starts before the first frame.
  rt.recordDraws(true);
  auto fail = [&](const Command& c, const std::string& what) {
    err = "script:" + std::to_string(c.line) + ": " + what;
    return 2;
  };
  long long spent = 0;
  Command c;
  for (;;) {
    int got = script.next(c, err);
    if (got < 0) return 2;
    if (got == 0) break;
    // A game that ended leaves the rest of the script unread, and the run still counts as done.
    if (rt.ended()) break;
    // Counted here as well as in check(), because a script source need not have been checked.
    spent += scriptCost(c);
    if (spent > limits.maxFrames)
      return fail(c, "the run passed its limit of " + std::to_string(limits.maxFrames) + " frames (--max-frames)");
    bool modal = rt.modalOpen();
    if (modal && c.op != Command::Dismiss && c.op != Command::Dump && c.op != Command::Shot &&
        c.op != Command::Online && c.op != Command::Press && c.op != Command::Release && c.op != Command::Key)
      return fail(c, "a message box is open: only dismiss, press, release, key, dump, shot and online may come now");
    switch (c.op) {
      case Command::Frames:
        for (long long i = 0; i < c.n && !rt.ended(); ++i) p.frame();
        break;
      case Command::Tap: {
        // The element is looked up when the command is reached, so the index is among those that
        // exist at that moment.
        const eng::Element* e = rt.find(c.word, (int)c.n);
        eng::Box b;
        if (!e) return fail(c, "no such element: " + c.word + " " + std::to_string(c.n));
        if (!e->box(b)) return fail(c, "element " + c.word + " has no picture to tap");
        // As a finger: the runtime takes the press in this frame, the release in the next.
        double x = (b.l + b.r) / 2, y = (b.t + b.b) / 2;
        // The touch lands in the middle of the box: edges at 10 and 30 give 20.
        p.in.push_back({Input::Press, x, y, 0});
        p.in.push_back({Input::Release, x, y, 0});
        p.frame();
        // The release has no frame to go to if the press ended the game.
        if (!rt.ended()) p.frame();
        break;
      }
      case Command::Press:
      case Command::Release:
        // A press stays down until the script gives its own release, with other commands allowed
        // between them.
        p.in.push_back({c.op == Command::Press ? Input::Press : Input::Release, c.x, c.y, 0});
        p.frame();
        break;
      case Command::Back:
        p.in.push_back({Input::Back, 0, 0, 0});
        p.frame();
        break;
      case Command::Key:
        // What the key taps is released in the next frame, as a finger's tap.
        p.in.push_back(Input::key((Key)c.n));
        p.frame();
        if (!rt.ended()) p.frame();
        break;
      case Command::Ads:
        p.in.push_back({Input::Ads, 0, 0, (int)c.n});
        p.frame();
        break;
      case Command::Dismiss:
        if (!modal) return fail(c, "dismiss: no message box is open");
        p.in.push_back({Input::Dismiss, 0, 0, 0});
        p.frame();
        break;
      case Command::Online:
        // Runs no frame of its own, so the game can meet the change only in a later one.
        if (hooks.setOnline) hooks.setOnline(c.n != 0);
        break;
      case Command::Dump:
        p.dump();
        break;
      case Command::Level: {
        int L = (int)c.n;
        // Queued for the runtime to call rather than called here, then a frame is run. The
        // openLevel hook is not tested for being empty, so a caller whose script uses `level` must
        // supply it.
        rt.queueHandler([&hooks, L] { hooks.openLevel(L); });
        p.frame();
        break;
      }
      case Command::Goto: {
        // Looked up before anything is queued, so a wrong name is reported with its line and no
        // frame runs.
        int id = rt.screenId(c.word);
        if (id < 0) return fail(c, "no such screen: " + c.word);
        rt.queueHandler([&rt, id] { rt.gotoScreen(id); });
        p.frame();
        break;
      }
      case Command::Shot: {
        if (!hooks.shot) return fail(c, "shot needs a renderer, and this build has none");
        std::string why;
        // Runs no frame: the hook makes the picture from the state the last command left.
        if (!safeShot(hooks, limits, c.word, why)) return fail(c, "shot: " + why);
        break;
      }
    }
  }
  return 0;
}

}  // namespace pf
