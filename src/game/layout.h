// Where a level's screen and the interlude put their texts and tiles. The
// drawing code and the content checks both read these, so a text that the
// checks pass is a text the game draws inside its panel.
#pragma once
#include <cstddef>

namespace vk::layout {

constexpr double kCentreX = 180;  // texts on the riddle panel and the card are centred here

// The riddle panel: the riddle's top line, and the hint button the hint
// and the mask stand above (by the level's hint raise and mask raise).
constexpr double kRiddleTop = 75;
constexpr double kHintButtonX = 94, kHintButtonY = 384;

// The answer line's top.
constexpr double kAnswerY = 439;

// The card on the interlude: its top centre, the width its lines wrap at,
// and the share button below it.
constexpr double kCardX = 180, kCardY = 180, kCardWrap = 250;
constexpr double kCardShareX = 152, kCardShareY = 360;

// Letter tiles: rows of kTilesPerRow below the answer line. With the
// first-letter tile, the right half of the first two rows is left to it.
constexpr double kTileTop = 486, kTileStep = 44, kTileRowStep = 50, kTileW = 40, kTileLeft = 6;
constexpr int kTileRows = 3, kTilesPerRow = 8;
constexpr int kFirstLetterRows = 2, kFirstLetterFromCol = 4;

// How many letter tiles a level's screen holds.
constexpr size_t tileRoom(bool firstLetterTile) {
  return (size_t)(kTileRows * kTilesPerRow -
                  (firstLetterTile ? kFirstLetterRows * (kTilesPerRow - kFirstLetterFromCol) : 0));
}

}  // namespace vk::layout
