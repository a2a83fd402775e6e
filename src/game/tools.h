// The game's command-line faces besides the window: the headless runner
// and the level listing.
#pragma once
#include <string>

namespace vk {

int runHeadless(const std::string& root, const std::string& settings, const std::string& dataDir,
                const std::string& scriptFile, const std::string& traceFile);
int printLevelsJson(const std::string& root, const std::string& settings);

}  // namespace vk
