// `velkaro --check-levels`: every fault of the level data at once, for the
// people who write it. The game itself stops at the first.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "game/content/checks.h"
#include "platform/common/game_folder.h"
#include "platform/measure/text_measure.h"

namespace vk {

// The fonts and panels the game draws the level texts with, measured with
// FreeType. Returns "" or what is missing.
std::string makeFitSetup(const eng::Assets& assets, const std::string& root, pf::TextMeasure& m, FitSetup& out);

// Every fault of the level data in the game's folder; err says why the
// files could not be read at all.
std::vector<std::string> levelFaults(const pf::GameFolder& folder, std::string& err);

// Prints each fault on its own line. Returns 0 when there are none, 1 otherwise.
int checkLevels(const pf::GameFolder& folder);

}  // namespace vk
