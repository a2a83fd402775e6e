// The window shows the game's frame. Whole sessions are played in a real
// window, on a virtual X screen of the test's own, and at many of their
// frames the window's pixels, read back from the X server, are held to the
// same frame painted whole off the window. On SDL's software renderer (where
// a frame in which little changed is painted and shown only in part) and on
// OpenGL (Mesa's, on the processor).
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/script.h"
#include "sdl_test_support.h"

// What the X server holds of a rectangle of the window, 0xRRGGBB; another
// window over it for a moment (x11_pixels.cpp).
bool readWindow(SDL_Window* w, const SDL_Rect& r, std::vector<uint32_t>& out);
void coverWindow(SDL_Window* w);

namespace {

// An X server of the test's own: Xvfb picks a free display and says which.
struct VirtualScreen {
  pid_t pid = -1;
  std::string display, error;
  VirtualScreen() {
    int fds[2];
    if (pipe(fds) != 0) {
      error = "no pipe";
      return;
    }
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "720x1280x24", "+extension", "GLX",
             "-nolisten", "tcp", "-noreset", (char*)nullptr);
      _exit(127);
    }
    close(fds[1]);
    std::string got;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') got += c;
    close(fds[0]);
    if (got.empty()) error = "Xvfb did not start (is it installed? tools/deps.sh desktop)";
    else display = ":" + got;
  }
  ~VirtualScreen() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

bool savePng(const std::vector<uint32_t>& px, int w, int h, const std::string& file) {
  std::vector<uint32_t> opaque(px);
  for (uint32_t& p : opaque) p |= 0xFF000000u;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(opaque.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  bool ok = s && IMG_SavePNG(s, file.c_str()) == 0;
  if (s) SDL_FreeSurface(s);
  return ok;
}

struct Renderer {
  const char* name;
  const char* framebufferAcceleration;  // how SDL shows a window surface (software: straight, no GL)
};
void PrintTo(const Renderer& r, std::ostream* os) { *os << r.name; }

// One session in the window: the real game, played by script lines and by
// steps of the test's own (a resize, a card closed by its button), with the
// window held to the whole painting after each frame it samples.
class Session {
 public:
  int every = 1;       // samples one frame in so many
  int compared = 0;    // frames held to their whole painting
  int unpainted = 0;   // frames that could not be painted whole off the window
  int partFrames = 0;  // of those compared, frames the window painted in part
  std::vector<std::string> faults;

  explicit Session(t::DesktopGame& game) : game_(game) {
    hooks_.runFrame = [this](const std::vector<pf::Input>& in) {
      vk::desktopFrame(*game_.desk, *game_.host, &in);
      afterFrame();
    };
    hooks_.openLevel = [this](int L) { vk::openLevel(game_.velkaro, L); };
    hooks_.setOnline = [this](bool on) { game_.desk->forceOnline(on); };
  }

  // Plays script lines (as `velkaro --script` does in the window).
  void play(const std::string& lines) {
    std::vector<pf::Command> cmds;
    std::string err;
    ASSERT_TRUE(pf::parseScript(lines, cmds, err)) << err;
    pf::ScriptList list(std::move(cmds));
    pf::ScriptLimits limits;
    ASSERT_EQ(pf::runScript(*game_.rt, nullptr, list, hooks_, limits, err), 0) << err;
  }
  // One frame with this input, as a finger or key gives it.
  void frame(std::vector<pf::Input> in = {}) { hooks_.runFrame(in); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  // A finger on the house-ad card's close button, down then up.
  void closeCardByItsButton() {
    ASSERT_TRUE(game_.ads().cardShown());
    const double x = game_.ads().closeX(), y = game_.ads().closeY();
    frame({{pf::Input::Press, x, y, 0}});
    frame({{pf::Input::Release, x, y, 0}});
    EXPECT_FALSE(game_.ads().cardShown());
  }
  void closeCardWithTheBackKey() {
    ASSERT_TRUE(game_.ads().cardShown());
    frame({{pf::Input::Back, 0, 0, 0}});
    EXPECT_FALSE(game_.ads().cardShown());
  }
  // The window made another size by the window system, as a player drags its edge.
  void resize(int w, int h) {
    SDL_SetWindowSize(game_.desk->window(), w, h);
    // The X server's answer comes with a later frame's events.
    for (int i = 0; i < 60; ++i) {
      int ow = 0, oh = 0;
      SDL_GetWindowSize(game_.desk->window(), &ow, &oh);
      frame();
      if (ow == w && oh == h && game_.desk->layout().rect.w == vk::sdl::Layout::fit(w, h).rect.w) break;
    }
    // The frames drawn meanwhile stretch the old pictures: drawn whole by SDL.
    frames(3);
    game_.desk->canvas().finishAhead();
  }

  // Another window over this one for a moment: what it covered is the window's to paint again.
  void cover() { coverWindow(game_.desk->window()); }

  std::string screen() const { return game_.rt->currentScreenName(); }

 private:
  void afterFrame() {
    if (++seen_ % every != 0) return;
    vk::sdl::Desktop& desk = *game_.desk;
    const SDL_Rect r = desk.layout().rect;
    std::vector<uint32_t> shown;
    if (!desk.paintWhole(whole_)) {
      ++unpainted;
      return;
    }
    if (!readWindow(desk.window(), r, shown)) {
      faults.push_back("frame " + std::to_string(game_.rt->frameNumber()) + ": the window could not be read back");
      return;
    }
    ++compared;
    if (desk.partFrames() != parts_) ++partFrames;
    parts_ = desk.partFrames();
    int apart = 0, worst = 0;
    SDL_Rect box{r.w, r.h, 0, 0};
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x) {
        const int d = t::colourDistance(shown[(size_t)y * r.w + x], whole_[(size_t)y * r.w + x] & 0xFFFFFF);
        if (d <= kTolerance) continue;
        ++apart;
        worst = std::max(worst, d);
        box.x = std::min(box.x, x), box.y = std::min(box.y, y);
        box.w = std::max(box.w, x + 1), box.h = std::max(box.h, y + 1);
      }
    if (apart == 0) return;
    std::string f = "frame " + std::to_string(game_.rt->frameNumber()) + " on " + screen() + ": " +
                    std::to_string(apart) + " pixels apart (by up to " + std::to_string(worst) + "), within x " +
                    std::to_string(box.x) + ".." + std::to_string(box.w) + ", y " + std::to_string(box.y) + ".." +
                    std::to_string(box.h);
    if (faults.size() < 3) {
      const std::string base = ::testing::TempDir() + "velkaro-window-" + std::to_string(getpid()) + "-" +
                               std::to_string(faults.size());
      if (savePng(shown, r.w, r.h, base + "-shown.png") && savePng(whole_, r.w, r.h, base + "-whole.png"))
        f += " (" + base + "-shown.png, -whole.png)";
    }
    faults.push_back(f);
  }

  // Colour channels may differ by rounding alone.
  static constexpr int kTolerance = 2;
  t::DesktopGame& game_;
  pf::RunnerHooks hooks_;
  std::vector<uint32_t> whole_;
  uint64_t seen_ = 0, parts_ = 0;
};

class WindowShowsTheFrame : public ::testing::TestWithParam<Renderer> {
 protected:
  static inline VirtualScreen* screen_ = nullptr;
  static void SetUpTestSuite() { screen_ = new VirtualScreen(); }
  static void TearDownTestSuite() {
    delete screen_;
    screen_ = nullptr;
  }

  // Plays the session and holds every sampled frame to its whole painting.
  void run(int every, const std::function<void(Session&)>& session) {
    ASSERT_EQ(screen_->error, "");
    ::setenv("DISPLAY", screen_->display.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_RENDER_DRIVER", GetParam().name, 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", GetParam().framebufferAcceleration, 1);
    ::setenv("VELKARO_HOUSE_ADS", "unpaced", 1);
    // Pages the game opens go to a stand-in for the system's opener, not to a browser.
    const std::string path = std::string(VELKARO_TESTS_DIR) + "/window:" + (getenv("PATH") ? getenv("PATH") : "");
    ::setenv("PATH", path.c_str(), 1);
    t::DesktopGame game("on", true);
    ASSERT_EQ(game.error, "");
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(SDL_GetRenderer(game.desk->window()), &info), 0);
    ASSERT_STREQ(info.name, GetParam().name);
    // Unpaced, a session plays faster than the worker rasterises the
    // pictures ahead: they are made ready first, as they are a few seconds
    // into a player's session (before, SDL draws the frames whole).
    game.desk->canvas().finishAhead();
    Session s(game);
    s.every = every;
    session(s);
    for (size_t i = 0; i < std::min<size_t>(s.faults.size(), 8); ++i) ADD_FAILURE() << s.faults[i];
    if (s.faults.size() > 8) ADD_FAILURE() << "and " << s.faults.size() - 8 << " frames more";
    // Most frames were held to their whole painting (those SDL paints
    // itself, before a picture is ready, are painted whole anyway).
    EXPECT_GT(s.compared, 20);
    EXPECT_GE(s.compared, 4 * s.unpainted) << s.unpainted << " frames not painted whole";
    if (std::string(GetParam().name) == "software") {
      EXPECT_GT(s.partFrames, 0);
    }
    std::printf("%d frames compared (%d painted in part), %d not painted whole\n", s.compared, s.partFrames,
                s.unpainted);
  }
};

// (In a folder of its own, removed as the tests end.)
std::string levelsJson() {
  static t::DataDir dir;
  static std::string file;
  if (file.empty() && !dir.path.empty()) {
    file = dir.file("levels.json");
    const std::string cmd = std::string(VELKARO_BIN) + " --levels-json > " + file;
    if (std::system(cmd.c_str()) != 0) file.clear();
  }
  return file;
}

// The benchmark's session: levels 1 to 30 from the map, the house-ad card
// at each interlude closed with the back key, then every kind of screen.
TEST_P(WindowShowsTheFrame, TheBenchmarksSession) {
  const std::string levels = levelsJson();
  ASSERT_FALSE(levels.empty());
  const std::string cmd = "python3 " + std::string(VELKARO_SOURCE_DIR) + "/bench/desktop_session.py script " + levels;
  std::string script;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) script.append(buf, n);
    if (pclose(p) != 0) script.clear();
  }
  if (script.empty()) GTEST_SKIP() << "python3 could not write the session's script";
  // One frame in three (five on OpenGL, slower on the processor) of some 5000.
  run(std::string(GetParam().name) == "software" ? 3 : 5, [&](Session& s) { s.play(script); });
}

std::string wrongWord(int level) {
  const std::string a = t::tileAnswer(level);
  return a.substr(0, a.size() - 1);
}

TEST_P(WindowShowsTheFrame, WrongAnswers) {
  run(1, [](Session& s) {
    s.play("frames 91\n");
    for (int L : {1, 5, 27, 150}) {
      s.play("level " + std::to_string(L) + "\nframes 8\n" + t::typeWord(wrongWord(L)) + "tap oEnter1\nframes 45\n");
      // Twice on the first: two verdicts, one after the other; then the line cleared.
      if (L == 1) s.play("tap oEnter1\nframes 10\ntap oEnter1\nframes 50\n");
      s.play("tap oCl\nframes 6\n");
    }
  });
}

// Every step of the hint ladder, each bought with an ad (a house-ad card,
// closed by its button or the back key), to the decoys taken away.
TEST_P(WindowShowsTheFrame, TheHintLadderToItsEnd) {
  run(1, [](Session& s) {
    s.play("frames 91\nlevel 3\nframes 10\n");
    for (int step = 0; step < 3; ++step) {
      s.play("tap op1a\nframes 12\n");
      if (step % 2 == 0) s.closeCardByItsButton();
      else s.closeCardWithTheBackKey();
      s.frames(20);
    }
    s.play(t::typeWord(t::tileAnswer(3)) + "tap oEnter1\nframes 40\n");
  });
}

// A right answer, the interlude's card, its share (the text copied, a
// notice saying so), the house-ad card over it, then on to the next level.
TEST_P(WindowShowsTheFrame, TheInterludeCardAndItsShare) {
  run(1, [](Session& s) {
    s.play("frames 91\nlevel 2\nframes 5\n" + t::typeWord(t::tileAnswer(2)) + "tap oEnter1\nframes 82\n");
    ASSERT_EQ(s.screen(), "r1");
    s.closeCardByItsButton();
    s.play("frames 20\ntap oQuote\nframes 70\ntap oNext0\nframes 30\n");
  });
}

// House-ad cards shown and closed, by the button and the back key, on
// several screens, and the banners that come and go with them.
TEST_P(WindowShowsTheFrame, HouseAdCardsShownAndClosed) {
  run(1, [](Session& s) {
    s.play("frames 91\nlevel 60\nframes 10\n");
    for (int i = 0; i < 2; ++i) {
      s.play("back\nframes 15\n");  // from level 60 to the menu, after an ad
      if (i == 0) s.closeCardByItsButton();
      else s.closeCardWithTheBackKey();
      s.play("frames 15\nlevel 60\nframes 10\n");
    }
    s.play(t::solve(7) + "frames 82\n");
    s.closeCardWithTheBackKey();
    s.play("frames 20\n");
  });
}

TEST_P(WindowShowsTheFrame, TheMapBreathing) {
  run(1, [](Session& s) { s.play("frames 91\ngoto rmain\nframes 150\ngoto rmLevel2\nframes 40\n"); });
}

// The window covered for a moment by another and shown again, while the map
// breathes (painted in part), on a still screen and while a verdict falls.
TEST_P(WindowShowsTheFrame, TheWindowCoveredAndShownAgain) {
  run(1, [](Session& s) {
    s.play("frames 91\ngoto rmain\nframes 20\n");
    s.cover();
    s.play("frames 20\ngoto rmshare\nframes 20\n");
    s.cover();
    s.play("frames 10\nlevel 1\nframes 5\n" + t::typeWord(wrongWord(1)) + "tap oEnter1\nframes 24\n");
    s.cover();
    s.play("frames 20\n");
  });
}

// A modal box (a locked group), answered with the back key, by a tap on OK,
// and a notice that goes by itself (no connection for a hint).
TEST_P(WindowShowsTheFrame, MessageBoxes) {
  run(1, [](Session& s) {
    // (While a box is up the game stands still, and its frames are the test's own.)
    s.play("frames 91\ngoto rmain\nframes 10\ntap olv5\n");
    s.frames(20);
    s.play("dismiss\nframes 10\ntap olv5\n");
    s.frames(10);
    s.play("press 180 390\n");
    s.frames(3);
    s.play("release 180 390\nframes 20\n");
    s.play("online 0\nlevel 3\nframes 5\ntap op1a\nframes 80\nonline 1\n");
  });
}

// The window made smaller, wider and back in the middle of play: typing, a
// wrong answer falling, the map breathing.
TEST_P(WindowShowsTheFrame, AResizeInTheMiddleOfPlay) {
  run(1, [](Session& s) {
    s.play("frames 91\nlevel 4\nframes 10\n" + t::typeWord(wrongWord(4)));
    s.resize(500, 700);
    s.play("tap oEnter1\nframes 20\n");
    s.resize(640, 1000);
    s.play("frames 30\ntap oCl\nframes 5\ngoto rmain\nframes 20\n");
    s.resize(693, 1232);
    s.play("frames 40\n");
  });
}

// Screens left before their fade ended, and a level left while its SALAH
// fades.
TEST_P(WindowShowsTheFrame, AScreenLeftDuringAFade) {
  run(1, [](Session& s) {
    s.play("frames 91\ngoto rmain\nframes 1\ngoto rmLevel1\ngoto rmLevel2\nframes 2\ngoto rmmain\nframes 20\n");
    s.play("level 1\nframes 5\n" + t::typeWord(wrongWord(1)) + "tap oEnter1\nframes 12\nback\nframes 3\n");
    s.play("goto rmain\nframes 30\n");
  });
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowShowsTheFrame,
                         ::testing::Values(Renderer{"software", "0"}, Renderer{"opengl", "1"}),
                         [](const ::testing::TestParamInfo<Renderer>& i) { return std::string(i.param.name); });

}  // namespace
