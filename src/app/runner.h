// The game's command-line faces besides the window: the headless runner
// and the level listing.
#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/assets.h"
#include "app/script.h"
#include "platform/common/game_folder.h"
#include "platform/platform.h"

namespace vk {

// Makes an off-screen painter for `shot` (desktop builds); may return null.
using PainterFactory = std::function<std::unique_ptr<pf::Painter>(const eng::Assets&, const std::string& root)>;

// Opens a script file and reads it through once (good lines, within the
// limits); says what is wrong on err.
bool openScript(const std::string& file, const pf::ScriptLimits& limits, pf::ScriptFile& script,
                std::FILE* err = stderr);
struct Game;
// What the script's `level L` does: as an open level tile.
void openLevel(Game& game, int level);

// The off-screen painter of this build (empty where there is none).
PainterFactory offscreenPainter();

// Plays a script (--headless) on the recording platform, in a game of its
// own: the binary's run, also run in the tests' process. What goes wrong is
// said on err; returns the exit status.
int runHeadless(const pf::GameFolder& folder, const std::string& dataDir, const std::string& scriptFile,
                const std::string& traceFile, const pf::ScriptLimits& limits, const PainterFactory& painter = {},
                std::FILE* err = stderr);
int printLevelsJson(const pf::GameFolder& folder);

}  // namespace vk
