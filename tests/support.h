// Test support: run the real game headless on a script and read its trace.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"

namespace t {

// A parsed JSON value (enough for trace lines).
struct Json {
  enum Type { Null, Bool, Num, Str, Arr, Obj } type = Null;
  bool b = false;
  double n = 0;
  std::string s;
  std::vector<Json> a;
  std::map<std::string, Json> o;
  const Json& operator[](const std::string& k) const;
  const Json& operator[](size_t i) const;
  bool has(const std::string& k) const { return type == Obj && o.count(k); }
  std::string str() const { return s; }
  double num() const { return n; }
};
Json parseJson(const std::string& text);

struct Run {
  int status = -1;
  std::string err;
  std::vector<Json> lines;
  // Lines of one event kind, optionally with a field equal to a value.
  std::vector<const Json*> ev(const std::string& kind) const;
  std::vector<const Json*> ev(const std::string& kind, const std::string& field, const std::string& value) const;
  // The last state line at or before frame f.
  const Json* stateAt(double f) const;
  const Json* last(const std::string& kind) const;
  // The frame of the first `screen` line naming it, or -1.
  double screenFrame(const std::string& name) const;
};

// A fresh data folder for one test, removed afterwards.
struct DataDir {
  std::string path;
  DataDir();
  // Under another folder (/dev/shm: where many runs need no real disk).
  explicit DataDir(const std::string& base);
  ~DataDir();
  std::string file(const std::string& name) const { return path + "/" + name; }
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
};

// Plays the script as `velkaro --headless` does, with the same command line
// (extra: more of its arguments), in this process: the real game on the
// recording platform, its trace and what it says went wrong.
Run play(const std::string& script, const std::string& dataDir = "", const std::vector<std::string>& extra = {});
// The same, through the binary itself (build/velkaro) in a process of its own:
// for what only the binary shows (its command line, its exit status).
Run playBinary(const std::string& script, const std::string& dataDir = "",
               const std::vector<std::string>& extra = {});

// Script for starting a game and reaching the main menu (frames 0..90).
extern const char* const kToMenu;

std::string readFile(const std::string& path);
// The shipped manifest, loaded once.
const eng::Assets& shippedAssets();

}  // namespace t

namespace t {

// The level records as the game loads them (velkaro --levels-json), index = level.
const std::vector<Json>& levels();
// The first accepted answer that the third hint leaves typeable (the tiles spell every answer).
std::string tileAnswer(int level);
// Script lines that tap the tiles of a word on the level's screen.
std::string typeWord(const std::string& word);
// Opens level L and solves it through its tiles and Enter.
std::string solve(int level);

}  // namespace t

namespace t {
// From a run's n-th dump (default: the last): the element of a kind, its texts.
const Json* element(const Run& r, const std::string& kind, int i = 0, int dump = -1);
int activeCount(const Run& r, const std::string& kind, int dump = -1);
std::vector<const Json*> texts(const Run& r, int dump = -1);
const Json* text(const Run& r, const std::string& s, int dump = -1);  // a drawn text equal to s
}  // namespace t
