// The desktop build: the game in a window (SDL2), and the off-screen painter
// that gives the headless runner its screenshots. No SDL header here, so that
// main.cpp stays free of them.
#pragma once
#include <memory>
#include <string>

#include <vector>

#include "app/host.h"
#include "app/script.h"
#include "platform/assets.h"
#include "platform/common/game_folder.h"
#include "platform/platform.h"

namespace eng {
class Runtime;
}

namespace vk {

struct Settings;
namespace sdl {
class Desktop;
}

// Opens the window and plays until the game ends or the window closes. With a
// script, plays it (as the headless runner does, paced and on screen) and exits.
int runDesktop(const pf::GameFolder& folder, const std::string& dataDir, const std::string& scriptFile,
               const pf::ScriptLimits& limits);

// How the desktop runs the game on its host: progress on the writer's
// thread, and house ads (VELKARO_HOUSE_ADS=unpaced: every card and banner
// the game asks for is shown, for the benchmarks and tests of the cards).
Host::Options desktopHost();
// Opens the desktop's window for the game its host started, with the
// settings' connection. Returns "" or what went wrong.
std::string openDesktop(sdl::Desktop& desk, Host& host, const Settings& settings, bool keepFrames);
// One frame: gather the input (the window's, and the script's in place of
// the player's), run the game's frame on its host, show it, wait for the next.
// (None runs for the player while the window is minimised.)
void desktopFrame(sdl::Desktop& desk, Host& host, const std::vector<pf::Input>* scripted = nullptr);

// A painter that draws frames off screen at the screen's size (see `shot`).
std::unique_ptr<pf::Painter> makeOffscreenPainter(const eng::Assets& assets, const std::string& root);

}  // namespace vk
