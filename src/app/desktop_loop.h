// The desktop build: the game in a window (SDL2), and the off-screen painter
// that gives the headless runner its screenshots. No SDL header here, so that
// main.cpp stays free of them.
#pragma once
#include <memory>
#include <string>

#include <vector>

#include "app/script.h"
#include "platform/assets.h"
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
int runDesktop(const std::string& root, const std::string& settings, const std::string& dataDir,
               const std::string& scriptFile, const pf::ScriptLimits& limits);

// Opens the desktop's window for the game, with the settings' connection and
// store pages. Returns "" or what went wrong.
std::string openDesktop(sdl::Desktop& desk, const Settings& settings, bool keepFrames);
// One frame: gather the input, run the game's frame, show it, wait for the next.
void desktopFrame(sdl::Desktop& desk, eng::Runtime& rt, const std::vector<pf::Input>* scripted = nullptr);

// A painter that draws frames off screen at the screen's size (see `shot`).
std::unique_ptr<pf::Painter> makeOffscreenPainter(const eng::Assets& assets, const std::string& root);

}  // namespace vk
