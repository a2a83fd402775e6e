// Scripts come with bug reports, so the runner treats them as untrusted:
// pictures only under plain names in one folder, a budget for the run,
// lines of a bounded length.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "app/script.h"
#include "inprocess.h"
#include "support.h"

namespace {

TEST(Script, ShotTakesOnlyAPlainPictureName) {
  struct Name {
    const char* name;
    bool ok;
  } names[] = {
      {"menu.png", true},        {"level-1_b.png", true}, {"/tmp/x.png", false}, {"../x.png", false},
      {"a/b.png", false},        {"..png", false},        {".bashrc.png", false}, {"x.jpg", false},
      {"menu", false},           {".png", false},         {"x.png/", false},     {"x\\y.png", false},
      {"x.png.sh", false},       {"%2e%2e.png", false},
  };
  for (const Name& n : names) {
    SCOPED_TRACE(n.name);
    t::DataDir shots;
    t::Run r = t::play(std::string("frames 2\nshot ") + n.name + "\nframes 1\n", "", {"--shots", shots.path});
    if (n.ok) {
      // Refused only for want of a renderer in builds without one, never for its name.
      EXPECT_EQ(r.err.find("plain file name"), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.status, 2);
      EXPECT_NE(r.err.find("script:2: shot needs a plain file name ending in .png"), std::string::npos) << r.err;
      // Refused before anything ran.
      EXPECT_TRUE(r.lines.empty());
    }
  }
}

// A painter that writes a fixed picture, so that where its bytes land is plain.
struct FixedPicture : pf::Painter {
  static constexpr const char* kBytes = "\x89PNG picture";
  void beginFrame(int) override {}
  void drawSprite(int, int, double, double, double, uint32_t, double) override {}
  void drawText(int, std::string_view, double, double, uint32_t, pf::Align, double) override {}
  void fillRect(double, double, double, double, uint32_t, double) override {}
  void endFrame() override {}
  bool savePng(int fd, std::string& err) override {
    size_t n = std::strlen(kBytes);
    if (::write(fd, kBytes, n) == (ssize_t)n) return true;
    err = "write failed";
    return false;
  }
};

std::string tempIn(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  std::string out;
  while (dirent* e = d ? ::readdir(d) : nullptr)
    if (std::string(e->d_name).find(".tmp-") != std::string::npos) out = dir + "/" + e->d_name;
  if (d) ::closedir(d);
  return out;
}

TEST(Script, AShotIsNeverWrittenThroughALinkARacerPlants) {
  // What a racer in the shots folder does, and when.
  struct Race {
    const char* name;
    bool before;  // before the run (else while the picture is painted)
    std::function<void(const std::string& shots, const std::string& outside)> plant;
    bool shotOk;
    const char* pictureIn;  // the folder, of shots/ and shots.old/, the picture lands in (null: none)
  } races[] = {
      {"a link under the picture's name", true,
       [](const std::string& shots, const std::string& outside) {
         ASSERT_EQ(::symlink((outside + "/victim").c_str(), (shots + "/x.png").c_str()), 0);
       },
       true, "shots"},
      {"the new file swapped for a link", false,
       [](const std::string& shots, const std::string& outside) {
         std::string tmp = tempIn(shots);
         ASSERT_NE(tmp, "");
         ASSERT_EQ(::unlink(tmp.c_str()), 0);
         ASSERT_EQ(::symlink((outside + "/victim").c_str(), tmp.c_str()), 0);
       },
       false, nullptr},
      {"the folder swapped for a link to another", false,
       [](const std::string& shots, const std::string& outside) {
         ASSERT_EQ(::rename(shots.c_str(), (shots + ".old").c_str()), 0);
         ASSERT_EQ(::symlink(outside.c_str(), shots.c_str()), 0);
       },
       true, "shots.old"},
  };
  for (const Race& race : races) {
    SCOPED_TRACE(race.name);
    t::DataDir top, outside;
    outside.write("victim", "kept");
    const std::string shots = top.file("shots");
    ASSERT_EQ(::mkdir(shots.c_str(), 0755), 0);
    if (race.before) race.plant(shots, outside.path);
    t::Game g;
    ASSERT_EQ(g.error, "");
    FixedPicture painter;
    g.platform.setPainter(&painter);
    pf::RunnerHooks hooks;
    hooks.shot = [&](int fd, std::string& why) {
      if (!race.before) race.plant(shots, outside.path);
      return g.platform.shot(fd, why);
    };
    pf::ScriptLimits limits;
    limits.shotsDir = shots;
    std::vector<pf::Command> cmds;
    std::string err;
    ASSERT_TRUE(pf::parseScript("frames 2\nshot x.png\n", cmds, err)) << err;
    pf::ScriptList script(cmds);
    int rc = pf::runScript(*g.rt, nullptr, script, hooks, limits, err);
    EXPECT_EQ(rc, race.shotOk ? 0 : 2) << err;
    // Nothing outside the folder changed, and no link stands under the picture's name.
    EXPECT_EQ(outside.read("victim"), "kept");
    EXPECT_FALSE(outside.exists("x.png"));
    for (const char* in : {"shots", "shots.old"}) {
      std::string picture = top.file(std::string(in) + "/x.png");
      struct stat st;
      bool there = ::lstat(picture.c_str(), &st) == 0;
      if (race.pictureIn && std::string(in) == race.pictureIn) {
        ASSERT_TRUE(there && S_ISREG(st.st_mode)) << in;
        EXPECT_EQ(t::readFile(picture), FixedPicture::kBytes);
      } else {
        EXPECT_FALSE(there) << in;
      }
    }
    if (!race.shotOk) {
      EXPECT_NE(err.find("replaced while it was written"), std::string::npos) << err;
    }
  }
}

TEST(Script, ARunHasABudgetOfFrames) {
  struct Budget {
    const char* name;
    std::string script;
    const char* maxFrames;  // null: the default
    int status;
    const char* err;
  } budgets[] = {
      {"within the default", "frames 1000\ndump\n", nullptr, 0, ""},
      {"one frames line past the default", "frames 1\nframes 1000001\n", nullptr, 2, "script:2: the run would pass"},
      {"many lines past the default", [] {
         std::string s;
         for (int i = 0; i < 20; ++i) s += "frames 60000\n";
         return s;
       }(), nullptr, 2, "script:17: the run would pass its limit of 1000000 frames"},
      {"within a given limit", "frames 50\nframes 49\n", "100", 0, ""},
      {"past a given limit", "frames 50\nframes 51\n", "100", 2, "script:2: the run would pass its limit of 100"},
      {"dumps count", "frames 1\ndump\ndump\n", "200", 2, "script:3: the run would pass"},
      {"taps count", "frames 95\ntap olinkmap\ntap olinkmap\n", "98", 2, "script:3: the run would pass"},
  };
  for (const Budget& b : budgets) {
    SCOPED_TRACE(b.name);
    std::vector<std::string> extra;
    if (b.maxFrames) extra = {"--max-frames", b.maxFrames};
    t::Run r = t::playBinary(b.script, "", extra);  // --max-frames: the binary's own flag
    EXPECT_EQ(r.status, b.status) << r.err;
    EXPECT_NE(r.err.find(b.err), std::string::npos) << r.err;
    if (b.status == 2) {
      EXPECT_TRUE(r.lines.empty());  // the script is read through before it is played
    }
  }
}

TEST(Script, LinesHaveABoundedLength) {
  std::string comment = "# " + std::string(5000, 'x') + "\n";
  t::Run r = t::play("frames 1\n" + comment + "frames 1\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("script:2: line longer than 4096 bytes"), std::string::npos) << r.err;
  // A long script of short lines is fine, and a last line without its newline too.
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "# a comment line\nonline 1\n";
  t::Run ok = t::play(many + "frames 61\ndump");
  EXPECT_EQ(ok.status, 0) << ok.err;
  ASSERT_TRUE(ok.last("elements"));
  EXPECT_EQ((*ok.last("elements"))["f"].n, 61);
}

}  // namespace
