// The desktop window as a player meets it: its size, the mouse, fingers and
// the keyboard on a level, message boxes, sharing, and no sound device.
#include <gtest/gtest.h>
#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>

#include "faults.h"
#include "game/layout.h"
#include "sdl_test_support.h"

namespace {

TEST(SdlDesktop, WindowIsNineBySixteenAndFitsTheDesktop) {
  t::DesktopGame game;
  ASSERT_EQ(game.error, "");
  int w = 0, h = 0;
  SDL_GetWindowSize(game.desk->window(), &w, &h);
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  EXPECT_NEAR(w / (double)h, 9.0 / 16.0, 0.01);
  EXPECT_LE(w, usable.w);
  EXPECT_LE(h, usable.h);
  EXPECT_GT(h, usable.h * 3 / 4);
  EXPECT_STREQ(SDL_GetWindowTitle(game.desk->window()), "Velkaro");
  // The screen fills it: no bars on a 9:16 window.
  const vk::sdl::Layout& l = game.desk->layout();
  EXPECT_NEAR(l.scale, h / 640.0, 0.01);
}

TEST(SdlDesktop, ResizingLetterboxesAndDrawsAfresh) {
  t::DesktopGame game;
  ASSERT_EQ(game.error, "");
  game.level(1);
  game.frames(2);
  vk::sdl::Canvas& c = game.desk->canvas();
  uint64_t made = c.textTexturesMade();
  struct Case {
    int w, h;
    SDL_Rect rect;
  } cases[] = {
      {800, 800, {175, 0, 450, 800}},   // square: bars left and right
      {360, 1000, {0, 180, 360, 640}},  // tall: bars above and below
      {540, 960, {0, 0, 540, 960}},     // 9:16 again
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
    SDL_SetWindowSize(game.desk->window(), k.w, k.h);
    game.frames(2);
    const vk::sdl::Layout& l = game.desk->layout();
    EXPECT_EQ(l.rect.x, k.rect.x);
    EXPECT_EQ(l.rect.y, k.rect.y);
    EXPECT_EQ(l.rect.w, k.rect.w);
    EXPECT_EQ(l.rect.h, k.rect.h);
    // Texts are made again at the new scale, once.
    EXPECT_GT(c.textTexturesMade(), made);
    made = c.textTexturesMade();
    game.frames(3);
    EXPECT_EQ(c.textTexturesMade(), made);
    // And a click still lands on the tile under the pointer.
    eng::Box b = game.box("oCl");
    std::string before = game.state().text;
    eng::Box tile = game.box((std::string("O") + t::tileAnswer(1)[0]).c_str());
    game.click((tile.l + tile.r) / 2, (tile.t + tile.b) / 2);
    EXPECT_EQ(game.state().text.size(), 1u);
    game.click((b.l + b.r) / 2, (b.t + b.b) / 2);
    EXPECT_EQ(game.state().text, "");
  }
}

// The keys that type a word.
std::string keysFor(const std::string& word) {
  std::string keys;
  for (char c : word) keys += (char)(c - 'A' + 'a');
  return keys;
}

// The first level whose tiles and answer pass the test, or 0.
int levelWhere(const std::function<bool(const std::vector<std::string>& tiles, const std::string& answer)>& ok) {
  for (int L = 1; L <= 230; ++L) {
    std::vector<std::string> tiles;
    for (const t::Json& tile : t::levels()[L]["tiles"].a) tiles.push_back(tile.s);
    if (!tiles.empty() && ok(tiles, t::tileAnswer(L))) return L;
  }
  return 0;
}

// The card that follows a right answer has its text made while the verdict
// shows, and the next level its riddle while the card shows: not in the
// first frames that draw them.
TEST(SdlDesktop, TheNextCardsTextIsMadeWhileTheVerdictShows) {
  t::DesktopGame game;
  ASSERT_EQ(game.error, "");
  const int L = 3;
  const vk::Level* next = game.velkaro.content.level(L + 1);
  ASSERT_TRUE(next && next->quote);
  vk::sdl::Canvas& c = game.desk->canvas();
  auto held = [&] {
    return c.holdsText(game.velkaro.fonts.fontMain, *next->quote, vk::layout::kCardInk, pf::Align::Center,
                       vk::layout::kCardWrap);
  };
  game.level(L);
  game.frames(3);
  for (char k : keysFor(t::tileAnswer(L))) game.key((SDL_Keycode)k);
  EXPECT_FALSE(held());
  game.key(SDLK_RETURN);
  game.frames(2);
  EXPECT_EQ(game.state().skor, L + 1);
  EXPECT_TRUE(held());
  // On the card, the next level's riddle.
  auto riddleHeld = [&] {
    return c.holdsText(game.velkaro.fonts.riddle, next->riddle, vk::layout::kRiddleInk, pf::Align::Center, 0);
  };
  EXPECT_FALSE(riddleHeld());
  game.rt->queueHandler([&game] { game.rt->gotoScreen("r1"); });
  game.frames(3);
  EXPECT_TRUE(riddleHeld());
}

// A frame where only a little changed is painted only there, and only that
// part goes to the screen; the window then holds what painting the frame
// whole gives: typing on a level, the map's breathing buttons, and verdicts
// that leave the screen (SALAH falls below it, BENAR! flies off above) while
// the level stays.
TEST(SdlDesktop, AFramePaintedInPartIsTheFramePaintedWhole) {
  const std::string keys = keysFor(t::tileAnswer(5));
  const std::string wrong = keysFor(t::tileAnswer(5).substr(1));
  struct Case {
    const char* what;
    std::function<void(t::DesktopGame&)> open;
    std::function<void(t::DesktopGame&, int)> step;
    int steps;
  } cases[] = {
      {"typing and clearing",
       [](t::DesktopGame& g) {
         g.level(5);
         g.frames(10);
       },
       [&keys](t::DesktopGame& g, int i) {
         g.key(i % 4 == 3 ? SDLK_BACKSPACE : (SDL_Keycode)keys[(size_t)i % keys.size()]);
       },
       12},
      {"the map breathing",
       [](t::DesktopGame& g) {
         g.rt->queueHandler([&g] { g.rt->gotoScreen("rmain"); });
         g.frames(30);
       },
       [](t::DesktopGame& g, int) { g.frames(1); }, 12},
      {"a wrong answer, its verdict falling off the screen",
       [&wrong](t::DesktopGame& g) {
         g.level(5);
         g.frames(10);
         for (char k : wrong) g.key((SDL_Keycode)k);
         g.key(SDLK_RETURN);
       },
       [](t::DesktopGame& g, int) { g.frames(1); }, 60},
      {"a right answer, its verdict flying off above",
       [&keys](t::DesktopGame& g) {
         g.level(5);
         g.frames(10);
         for (char k : keys) g.key((SDL_Keycode)k);
         g.key(SDLK_RETURN);
         g.frames(60);
       },
       [](t::DesktopGame& g, int) { g.frames(1); }, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t::DesktopGame game;
    ASSERT_EQ(game.error, "");
    // As a player meets them: the pictures rasterised ahead.
    game.desk->canvas().finishAhead();
    c.open(game);
    game.frames(2);
    const uint64_t parts = game.desk->partFrames();
    SDL_Surface* out = SDL_GetWindowSurface(game.desk->window());
    ASSERT_NE(out, nullptr);
    std::vector<uint32_t> part((size_t)out->w * out->h);
    for (int i = 0; i < c.steps; ++i) {
      c.step(game, i);
      for (int y = 0; y < out->h; ++y)
        std::memcpy(&part[(size_t)y * out->w], (const uint8_t*)out->pixels + (size_t)y * out->pitch, (size_t)out->w * 4);
      game.desk->redrawWhole();
      int apart = 0;
      for (int y = 0; y < out->h; ++y)
        for (int x = 0; x < out->w; ++x)
          apart += t::colourDistance(part[(size_t)y * out->w + x],
                                     ((const uint32_t*)((const uint8_t*)out->pixels + (size_t)y * out->pitch))[x]) > 0;
      EXPECT_EQ(apart, 0) << "frame " << i;
    }
    EXPECT_GT(game.desk->partFrames(), parts);
  }
}

TEST(SdlDesktop, KeyboardPlaysALevel) {
  const std::string answer = t::tileAnswer(1);
  ASSERT_FALSE(answer.empty());
  const std::string keys = keysFor(answer);
  // A letter on two tiles of the level, and in its answer twice: the second
  // key takes the second tile.
  const int twice = levelWhere([](const std::vector<std::string>& tiles, const std::string& a) {
    for (const std::string& k : tiles)
      if (std::count(tiles.begin(), tiles.end(), k) > 1 && std::count(a.begin(), a.end(), k[1]) > 1) return true;
    return false;
  });
  // The greyed S2 tile stands before the S the answer needs.
  const int greyedFirst = levelWhere([](const std::vector<std::string>& tiles, const std::string& a) {
    auto s2 = std::find(tiles.begin(), tiles.end(), "S2"), s = std::find(tiles.begin(), tiles.end(), "OS");
    return s2 < s && s != tiles.end() && a.find('S') != std::string::npos;
  });
  ASSERT_GT(twice, 0);
  ASSERT_GT(greyedFirst, 0);
  struct Case {
    std::string what;
    int level;
    std::string keys;  // '<' Backspace, '>' Enter
    std::string text;  // the answer line afterwards
    double skor;       // the level afterwards
  } cases[] = {
      {"two letters", 1, keys.substr(0, 2), answer.substr(0, 2), 1},
      {"a used tile cannot be typed again", 1, keys.substr(0, 1) + keys.substr(0, 1), answer.substr(0, 1), 1},
      {"a letter the level lacks does nothing", 1, keys.substr(0, 1) + "q", answer.substr(0, 1), 1},
      {"Backspace clears the line", 1, keys.substr(0, 2) + "<", "", 1},
      {"after clearing, the tiles can be typed again", 1, keys.substr(0, 1) + "<" + keys.substr(0, 1),
       answer.substr(0, 1), 1},
      {"the answer and Enter solve the level", 1, keys + ">", answer, 2},
      {"a wrong answer does not", 1, keys.substr(0, 1) + ">", answer.substr(0, 1), 1},
      {"a letter twice, on two tiles", twice, keysFor(t::tileAnswer(twice)) + ">", t::tileAnswer(twice),
       (double)twice + 1},
      {"a greyed tile is passed over", greyedFirst, keysFor(t::tileAnswer(greyedFirst)) + ">",
       t::tileAnswer(greyedFirst), (double)greyedFirst + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what + " (level " + std::to_string(c.level) + ")");
    t::DesktopGame game;
    ASSERT_EQ(game.error, "");
    game.level(c.level);
    for (char k : c.keys)
      game.key(k == '<' ? SDLK_BACKSPACE : k == '>' ? SDLK_RETURN : (SDL_Keycode)k);
    EXPECT_EQ(game.state().text, c.text);
    EXPECT_EQ(game.state().skor, c.skor);
  }
}

// Notes the touches that go down and come up on it, and when.
struct TouchLog : eng::Element {
  static inline TouchLog* last = nullptr;
  std::vector<std::pair<bool, uint64_t>> seen;  // down?, frame
  void onCreate() override { last = this; }
  void onPress() override { seen.push_back({true, rt().frameNumber()}); }
  void onRelease() override { seen.push_back({false, rt().frameNumber()}); }
};

TEST(SdlDesktop, AKeyIsATapOnTheMiddleOfItsTile) {
  t::DesktopGame game;
  ASSERT_EQ(game.error, "");
  game.level(1);
  const std::string kind = std::string("O") + t::tileAnswer(1)[0];
  eng::Box tile = game.box(kind.c_str());
  // A small log (ad_close: 40 x 40 around its origin) on the tile's middle.
  eng::KindId k = game.rt->registerKind("touchlog", game.velkaro.assets.sprite("ad_close"),
                                        [] { return std::make_unique<TouchLog>(); });
  game.rt->queueHandler([&] { game.rt->create(k, (tile.l + tile.r) / 2, (tile.t + tile.b) / 2); });
  game.frames(1);
  ASSERT_NE(TouchLog::last, nullptr);
  uint64_t f = game.rt->frameNumber();
  game.key((SDL_Keycode)(kind[1] - 'A' + 'a'));
  const auto& seen = TouchLog::last->seen;
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(true, f));
  EXPECT_EQ(seen[1], std::make_pair(false, f + 1));
  EXPECT_EQ(game.find(kind.c_str())->frame, 1);
}

TEST(SdlDesktop, MouseAndFingersLandWhereThePlayerPoints) {
  t::DesktopGame game;
  ASSERT_EQ(game.error, "");
  game.level(1);
  const std::string answer = t::tileAnswer(1);
  std::string kind0 = std::string("O") + answer[0], kind1 = std::string("O") + answer[1];
  eng::Box a = game.box(kind0.c_str()), b = game.box(kind1.c_str());
  game.click((a.l + a.r) / 2, (a.t + a.b) / 2);
  EXPECT_EQ(game.state().text, answer.substr(0, 1));
  game.touch((b.l + b.r) / 2, (b.t + b.b) / 2);
  EXPECT_EQ(game.state().text, answer.substr(0, 2));
  // Beside a tile, in the gap: nothing.
  game.click(a.l - 2, (a.t + a.b) / 2);
  EXPECT_EQ(game.state().text, answer.substr(0, 2));
  // SDL's mouse copy of a finger is not a second touch.
  eng::Box clear = game.box("oCl");
  int wx, wy;
  game.desk->windowPoint((clear.l + clear.r) / 2, (clear.t + clear.b) / 2, wx, wy);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.which = SDL_TOUCH_MOUSEID;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = wx;
  e.button.y = wy;
  SDL_PushEvent(&e);
  game.frames(2);
  EXPECT_EQ(game.state().text, answer.substr(0, 2));
  // The right button is no touch either; the left one on the same spot is.
  e.button.which = 0;
  e.button.button = SDL_BUTTON_RIGHT;
  SDL_PushEvent(&e);
  game.frames(2);
  EXPECT_EQ(game.state().text, answer.substr(0, 2));
  game.click((clear.l + clear.r) / 2, (clear.t + clear.b) / 2);
  EXPECT_EQ(game.state().text, "");
}

TEST(SdlDesktop, KeysAnswerMessageBoxes) {
  struct Case {
    const char* what;
    SDL_Keycode key;
    bool dismisses;
  } cases[] = {
      {"Return", SDLK_RETURN, true},
      {"keypad Enter", SDLK_KP_ENTER, true},
      {"Escape", SDLK_ESCAPE, true},
      {"a letter", SDLK_a, false},
      {"Backspace", SDLK_BACKSPACE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t::DesktopGame game;
    ASSERT_EQ(game.error, "");
    game.level(1);
    bool after = false;
    game.rt->queueHandler([&] { game.rt->showMessage("Coba lagi", true, [&] { after = true; }); });
    game.frames(1);
    ASSERT_TRUE(game.rt->modalOpen());
    game.key(c.key);
    EXPECT_EQ(!game.rt->modalOpen(), c.dismisses);
    EXPECT_EQ(after, c.dismisses);
    // Still on the level: the box took the key, the screen did not.
    EXPECT_EQ(game.rt->currentScreenName(), "rm1");
    EXPECT_EQ(game.state().text, "");
  }
}

TEST(SdlDesktop, EscapeIsTheBackKey) {
  // The same as the headless runner's `back` on the level screen.
  t::Run headless = t::play("level 1\nback\nframes 1\n");
  ASSERT_EQ(headless.status, 0) << headless.err;
  const t::Json* last = headless.last("screen");
  ASSERT_NE(last, nullptr);
  ASSERT_NE(last->o.at("name").s, "rm1");
  t::DesktopGame game;
  ASSERT_EQ(game.error, "");
  game.level(1);
  game.key(SDLK_ESCAPE);
  EXPECT_EQ(game.rt->currentScreenName(), last->o.at("name").s);
}

// The loop's wait reads the queue between frames; a key that came meanwhile,
// behind the mark where SDL's last round of reading stopped, belongs to the
// next frame, not the one after it.
TEST(SdlDesktop, AKeyThatCameWhileTheLoopWaitedIsTheNextFramesInput) {
  t::DesktopGame game;
  ASSERT_EQ(game.error, "");
  game.level(1);
  game.frames(3);
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  SDL_PushEvent(&e);
  SDL_Event got;
  ASSERT_EQ(SDL_PollEvent(&got), 1);  // a round begun, its end marked behind the event
  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = game.windowId();
  e.key.keysym.sym = SDLK_a;
  e.key.keysym.scancode = SDL_SCANCODE_A;
  SDL_PushEvent(&e);
  const std::vector<pf::Input>& in = game.desk->takeInput();
  const bool took = std::any_of(in.begin(), in.end(), [](const pf::Input& i) {
    return i.type == pf::Input::KeyDown && i.code == (int)pf::letterKey('a');
  });
  EXPECT_TRUE(took);
}

// A held key's repeats do not end the wait for the next frame; a new press does.
TEST(SdlDesktop, OnlyAKeyPressedAfreshEndsTheWait) {
  t::DesktopGame game;
  ASSERT_EQ(game.error, "");
  game.frames(3);
  game.desk->takeInput();
  auto key = [&](bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = game.windowId();
    e.key.keysym.sym = SDLK_a;
    e.key.keysym.scancode = SDL_SCANCODE_A;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
  };
  key(true);
  key(true);
  EXPECT_FALSE(game.desk->inputWaiting());
  key(false);
  EXPECT_TRUE(game.desk->inputWaiting());
}

// Frames run early for input, on a clock the test moves: the deadline stays
// within a step of now, so the frames after a burst keep their time.
TEST(SdlDesktop, EarlyFramesRunNoDeadlineAhead) {
  const double step = 1000;
  double now = 50000, deadline = vk::sdl::Desktop::nextDeadline(0, now, step);
  EXPECT_EQ(deadline, now + step);
  // Held input every 0.4 step: each frame runs as soon as it is asked for.
  for (int i = 0; i < 100; ++i) {
    now += 0.4 * step;
    deadline = vk::sdl::Desktop::nextDeadline(deadline, now, step);
    ASSERT_LE(deadline - now, step) << i;
    ASSERT_GT(deadline, now) << i;
  }
  // Let go: the frames come a step apart again, at once.
  const double last = deadline;
  now = deadline;
  deadline = vk::sdl::Desktop::nextDeadline(deadline, now, step);
  EXPECT_EQ(deadline, last + step);
  // After a long stall the clock starts afresh.
  now += 10 * step;
  EXPECT_EQ(vk::sdl::Desktop::nextDeadline(deadline, now, step), now);
}

TEST(SdlDesktop, ClosingTheWindowEndsTheGame) {
  t::DesktopGame game;
  ASSERT_EQ(game.error, "");
  game.frames(3);
  EXPECT_FALSE(game.rt->ended());
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  game.frames(1);
  EXPECT_TRUE(game.rt->ended());
}

// Minimised, the game waits: no frame runs and what the player types is not
// its; seen again, it goes on from where it was. Closing the window ends it
// all the same.
TEST(SdlDesktop, AMinimisedWindowsGameWaits) {
  t::DesktopGame game;
  ASSERT_EQ(game.error, "");
  game.level(1);
  game.frames(2);
  auto window = [&](SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = game.windowId();
    e.window.event = (Uint8)what;
    SDL_PushEvent(&e);
  };
  const uint64_t at = game.rt->frameNumber();
  window(SDL_WINDOWEVENT_MINIMIZED);
  game.frames(3);
  EXPECT_TRUE(game.desk->hidden());
  game.key(SDLK_a);
  EXPECT_EQ(game.rt->frameNumber(), at);
  window(SDL_WINDOWEVENT_RESTORED);
  game.frames(2);
  EXPECT_FALSE(game.desk->hidden());
  EXPECT_EQ(game.rt->frameNumber(), at + 2);
  EXPECT_EQ(game.state().text, "");
  game.key(SDLK_a);
  EXPECT_EQ(game.state().text.size(), 1u);

  window(SDL_WINDOWEVENT_MINIMIZED);
  game.frames(1);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  game.frames(1);
  EXPECT_TRUE(game.rt->ended());
}

TEST(SdlDesktop, SharingCopiesTheTextAndSaysSo) {
  t::DesktopGame game;
  ASSERT_EQ(game.error, "");
  game.level(1);
  game.rt->recordDraws(true);
  game.rt->queueHandler([&] { game.desk->share("Ayo main Velkaro! https://velkaro.id/main"); });
  game.frames(1);
  char* clip = SDL_GetClipboardText();
  EXPECT_STREQ(clip, "Ayo main Velkaro! https://velkaro.id/main");
  SDL_free(clip);
  // The clipboard's answer reaches the game with the next frame's input.
  game.frames(1);
  bool notice = false;
  for (size_t i = 0; i < game.rt->drawnTextCount(); ++i)
    notice |= game.rt->drawnTexts()[i].s == "Teks disalin. Tempel untuk membagikan.";
  EXPECT_TRUE(notice);
  EXPECT_FALSE(game.rt->modalOpen());  // a notice, not a box: the game goes on
}

TEST(SdlDesktop, PlaysOnWithoutASoundDevice) {
  const char* was = std::getenv("SDL_AUDIODRIVER");
  std::string keep = was ? was : "";
  ::setenv("SDL_AUDIODRIVER", "no-such-device", 1);
  {
    t::DesktopGame game;
    ASSERT_EQ(game.error, "");
    EXPECT_FALSE(game.desk->soundEnabled());
    game.level(1);
    game.key((SDL_Keycode)(t::tileAnswer(1)[0] - 'A' + 'a'));  // a tile plays its sound
    EXPECT_EQ(game.state().text, t::tileAnswer(1).substr(0, 1));
    game.desk->playSound(0, true);
    game.desk->stopSound(0);
    game.desk->stopAllSounds();
    game.desk->resumeAllSounds();
  }
  ::setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
  t::DesktopGame game;
  ASSERT_EQ(game.error, "");
  EXPECT_TRUE(game.desk->soundEnabled());
}

TEST(SdlDesktop, ProgressIsKeptInTheDataFolder) {
  t::DesktopGame game;
  ASSERT_EQ(game.error, "");
  EXPECT_FALSE(game.dir.exists("xyz.ini"));
  game.frames(1);  // the game writes its progress file as it starts
  EXPECT_TRUE(game.dir.exists("xyz.ini"));
  EXPECT_EQ(game.desk->readFile("xyz.ini", pf::StorageRole::File).data, game.dir.read("xyz.ini"));
}

// Another game stopped while it holds the data folder's lock: the window's
// game waits for it a bounded time only, and ends on SIGTERM.
TEST(SdlDesktop, EndsOnSigtermBehindAStoppedHolderOfTheFolder) {
  t::DataDir d;  // a first run: its first frame saves
  t::StoppedHolder holder(d.path);
  ASSERT_TRUE(holder.stopped);
  pid_t pid = t::startGameBinary({"--data-dir", d.path});
  ASSERT_GE(pid, 0);
  t::ReapedChild game{pid};
  // SIGTERM is the window's to take once SDL is up (it asks the game to
  // end); from then on, a descriptor of the game's on the folder is its
  // first save, waiting for the lock (nothing else keeps the folder open).
  auto caughtSigterm = [&] {
    std::istringstream status(t::readFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
      if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return 0ull;
  };
  char* real = realpath(d.path.c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const std::string folder = real;
  free(real);
  std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  auto holdsTheFolder = [&] {
    bool held = false;
    if (DIR* dir = opendir(fds.c_str())) {
      while (dirent* e = readdir(dir)) {
        char to[4096];
        ssize_t n = readlink((fds + "/" + e->d_name).c_str(), to, sizeof to);
        held = held || (n > 0 && std::string(to, (size_t)n) == folder);
      }
      closedir(dir);
    }
    return held;
  };
  int status = 0;
  // (Bounds against a hang, not a speed: each check waits on what it names.)
  bool up = false;
  for (int i = 0; i < 60000 && !(up = caughtSigterm()); ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      game.pid = -1;
      break;
    }
    usleep(1000);
  }
  ASSERT_TRUE(up) << "the window never came up; the game's status " << status;
  bool waiting = false;
  for (int i = 0; i < 60000 && !(waiting = holdsTheFolder()); ++i) usleep(1000);
  ASSERT_TRUE(waiting) << "the first save never began";
  kill(pid, SIGTERM);
  // (A hang, not a speed, is what this bound catches.)
  bool ended = t::endsWithin(pid, 60, status);
  game.pid = -1;
  ASSERT_TRUE(ended) << "the game did not end behind the lock";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(d.exists("xyz.ini"));
}

}  // namespace
