// The game's command-line faces besides the window: the headless runner
// and the level listing.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/assets.h"
#include "app/script.h"
#include "platform/platform.h"

namespace vk {

// Makes an off-screen painter for `shot` (desktop builds); may return null.
using PainterFactory = std::function<std::unique_ptr<pf::Painter>(const eng::Assets&, const std::string& root)>;

// Reads and parses a script file; says what is wrong on standard error.
bool readScript(const std::string& file, std::vector<pf::Command>& cmds);
// What the script's `level L` does: as an open level tile.
void openLevel(int level);

int runHeadless(const std::string& root, const std::string& settings, const std::string& dataDir,
                const std::string& scriptFile, const std::string& traceFile,
                const PainterFactory& painter = {});
int printLevelsJson(const std::string& root, const std::string& settings);

}  // namespace vk
