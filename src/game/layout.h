// Where a level's screen and the interlude put their texts, controls and
// tiles. The screens, the drawing code, the look and the content checks all
// read these, so a text that the checks pass is a text drawn inside its card.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vk::layout {

constexpr double kScreenW = 360, kScreenH = 640;
constexpr double kCentreX = 180;  // texts on the riddle cards and the quote card are centred here

// A phone banner: the full width, this high, at the top or the bottom. No
// control stands where the game shows one.
constexpr double kBannerH = 50;
// The least size of a control's short side, and the least gap between two.
constexpr double kMinTarget = 48, kMinGap = 6;

// The riddle card: the riddle's top line, its line skip (16 px DejaVu Sans
// Bold), and the most lines a riddle has; the card grows with the riddle.
constexpr double kRiddleTop = 75, kRiddleLineSkip = 19;
constexpr int kRiddleMaxLines = 7;
constexpr double kRiddleCardTop = 58, kRiddleCardPad = 14;  // card edge above the riddle, below its last line
// The hint button, and the clue card above it that holds the hint and the
// mask (each drawn the level's hint raise and mask raise above the button).
constexpr double kHintButtonX = 94, kHintButtonY = 384;
constexpr double kClueCardTop = 254, kClueOnlyTop = 322, kClueCardBottom = 380;
// With both out, the mask and the hint are drawn as one block about this
// middle, never above the first line's top.
constexpr double kClueCentreY = 318, kClueTextTop = 259;

// The answer line's top.
constexpr double kAnswerY = 439;

// The row of HAPUS, PETUNJUK and JAWAB.
constexpr double kClearX = 0, kEnterX = 274, kButtonRowY = 384;

// The card on the interlude: its top centre, and the width its lines wrap at.
constexpr double kCardX = 180, kCardY = 180, kCardWrap = 280;
constexpr uint32_t kCardInk = 0x400080;    // the colour of the card's text
constexpr uint32_t kRiddleInk = 0x404040;  // the riddle's, the clue's and the mask's
constexpr double kCardShareX = 152, kCardShareY = 360;

// Letter tiles: rows of kTilesPerRow below the answer line, each row centred.
// With the first-letter tile, the first two rows keep to its left.
constexpr double kTileTop = 480, kTileStep = 54, kTileRowStep = 54, kTileW = 48, kTileLeft = 21;
constexpr int kTileRows = 3, kTilesPerRow = 6;
constexpr int kFirstLetterRows = 2, kFirstLetterFromCol = 3;
constexpr double kFirstLetterX = 184, kFirstLetterY = 496;

// How many letter tiles a level's screen holds.
constexpr size_t tileRoom(bool firstLetterTile) {
  return (size_t)(kTileRows * kTilesPerRow -
                  (firstLetterTile ? kFirstLetterRows * (kTilesPerRow - kFirstLetterFromCol) : 0));
}

}  // namespace vk::layout
