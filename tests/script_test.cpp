// Scripts come with bug reports, so the runner treats them as untrusted:
// pictures only under plain names in one folder, a budget for the run,
// lines of a bounded length.
#include <gtest/gtest.h>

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
    t::Run r = t::play(b.script, "", extra);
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
