// The two INI progress files in the app's storage, and their writer.
//
// A stored best level never goes down. Each file has a copy (kept where the
// platform keeps copies); both are read and each key takes the best value
// either holds.
// Before a file is replaced, what is on disk now is read again and merged
// in: the larger `highscore` wins, and any other key keeps its stored value
// unless the game changed it. So a stale copy, a second game on the same
// folder or a value the game could not read never puts back an older best.
// A file that cannot be read is not written over until a read succeeds; a
// damaged file is kept aside (NAME.damaged) before it is replaced, and the
// values still readable in it are kept.
//
// Writes go through a ProgressWriter: inline, or on a thread of its own that
// takes the newest content of each file, so a frame never waits for the disk.
#pragma once
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/platform.h"

namespace vk {

using IniValues = std::map<std::string, double>;

// What a progress file's text holds: the usable values of section [score],
// and whether anything in it could not be read. Lines may end in LF, CRLF or
// a lone CR; section names and keys are read in any case (HIGHSCORE = 40 is a
// best level of 40, as an INI store that ignores case would read it) and
// written in lower case.
struct IniRead {
  IniValues values;
  bool damaged = false;
  bool hasSection = false;
};
IniRead parseProgress(const std::string& text);
// The text the game writes for these values.
std::string progressText(const IniValues& values);
// The values to store: `game` (the game's own, `changed` the keys it changed
// from what it read) merged with what the file and its copy hold (null: not read).
IniValues mergeProgress(const IniValues& game, const std::set<std::string>& changed, const IniRead* file,
                        const IniRead* copy);

class ProgressWriter {
 public:
  struct Job {
    std::string file;
    IniValues values;
    std::set<std::string> changed;
  };
  struct Result {
    bool ok = false;
    IniValues stored;  // what the file holds afterwards (the merge)
  };

  explicit ProgressWriter(pf::Platform& pf) : pf_(pf) {}
  ~ProgressWriter();
  // From now on writes run on a thread of their own.
  void startThread();
  // Finishes every queued write, then the thread (writes go inline again).
  // Those writes wait for storage another game holds at most pf::kStorageWait
  // together, so a game that ends never hangs on a stopped one.
  void stopThread();
  // Queues a write; a write of the same file still waiting is replaced by it.
  void submit(Job job);
  // Waits until every queued write is done.
  void waitIdle();
  // The result of the last finished write of a file, once.
  bool takeResult(const std::string& file, Result& out);

  // One write, as the thread does it: read again, merge, replace, copy beside;
  // not done (ok false) when the storage stays held by another game `wait` long.
  static Result run(pf::Platform& pf, const Job& job, std::chrono::milliseconds wait = pf::kStorageWait);

 private:
  void loop();
  pf::Platform& pf_;
  std::mutex mu_;
  std::condition_variable wake_, idle_;
  std::map<std::string, Job> pending_;
  std::map<std::string, Result> results_;
  bool busy_ = false, stop_ = false;
  std::chrono::steady_clock::time_point stopBy_;  // once stop_: when waiting for storage ends
  std::thread thread_;
};

class ProgressFile {
 public:
  ProgressFile(pf::Platform& pf, ProgressWriter& writer, std::string name);

  // Reads the file and its copy the first time; later opens use what is held.
  void open();
  // A value of section [score], the one section the files have.
  double read(const char* key, double def);
  void write(const char* key, double value);
  // Hands the content to the writer, if anything changed.
  void close();
  // Takes the writer's word on the last write: false when it failed. A
  // better value found on disk (another game's) is taken in.
  bool poll();
  const std::string& name() const { return name_; }

  // Whether text is a progress file with nothing damaged in it.
  static bool looksWhole(const std::string& text);

 private:
  pf::Platform& pf_;
  ProgressWriter& writer_;
  std::string name_;
  IniValues values_;
  IniValues asRead_;  // what read() gave the game, per key
  bool loaded_ = false;
  bool dirty_ = false;
};

}  // namespace vk
