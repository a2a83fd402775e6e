// Where a level's screen and the interlude put their texts, controls and
// tiles. The screens, the drawing code, the look and the content checks all
// read these, so a text that the checks pass is a text drawn inside its card.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vk::layout {

constexpr double kScreenW = 360, kScreenH = 640;
constexpr double kCentreX = 180;  // texts on the riddle cards and the quote card are centred here

// A phone banner: the full width, this high, at the top or the bottom. No
// control stands where the game shows one.
constexpr double kBannerH = 50;
// The least size of a control's short side, and the least gap between two.
constexpr double kMinTarget = 48, kMinGap = 6;

// The riddle card: the riddle's top line, its line skip (Cabin Bold 18, as
// tools/gen_art.py draws the card), and the most lines a riddle has; the card
// grows with the riddle.
constexpr double kRiddleTop = 75, kRiddleLineSkip = 22;
constexpr int kRiddleMaxLines = 7;
constexpr double kRiddleCardTop = 58, kRiddleCardPad = 14;  // card edge above the riddle, below its last line
// The row of HAPUS, PETUNJUK and JAWAB: high enough that the tiles below
// the answer have the room the screen has, low enough that the clue card
// above it clears a six-line riddle; a margin of 6 from either edge.
constexpr double kClearX = 6, kEnterX = 274, kButtonRowY = 348;

// The hint button, and the clue card above it that holds the hint and the
// mask (each drawn the level's hint raise and mask raise above the button).
constexpr double kHintButtonX = 94, kHintButtonY = kButtonRowY;
constexpr double kClueCardTop = kButtonRowY - 108, kClueOnlyTop = kButtonRowY - 62, kClueCardBottom = kButtonRowY - 4;
// With both out, the look draws the mask and the hint as one block about the
// middle of their card, never above the first line's top, kClueGap between.
constexpr double kClueCentreY = (kClueCardTop + kClueCardBottom) / 2, kClueTextTop = kClueCardTop + 4;
constexpr double kClueGap = 10;
constexpr double clueBlockTop(int maskLines, int hintLines) {
  const double height = (maskLines + hintLines) * kRiddleLineSkip + kClueGap;
  return kClueCentreY - height / 2 > kClueTextTop ? kClueCentreY - height / 2 : kClueTextTop;
}

// The masked answer as the look sets it: each letter or mark in a cell of its
// own, a word gap of kMaskWordGap wherever the mask has two spaces or more
// (one space only parts the marks). f(c, x) for each character c, x the
// middle of its cell from the mask's left edge; returns the mask's width.
constexpr double kMaskCell = 16, kMaskWordGap = 30;
template <class F>
double maskCells(std::string_view mask, F&& f) {
  double x = 0;
  size_t spaces = 0;
  bool any = false;
  for (char c : mask) {
    if (c == ' ') {
      ++spaces;
      continue;
    }
    if (any && spaces >= 2) x += kMaskWordGap;
    spaces = 0;
    any = true;
    f(c, x + kMaskCell / 2);
    x += kMaskCell;
  }
  return x;
}

// The answer bar under the buttons, and the typed answer's top in it.
constexpr double kAnswerBarTop = kButtonRowY + 54, kAnswerBarH = 44;
constexpr double kAnswerY = kAnswerBarTop + 8;

// The card on the interlude: its top centre, and the width its lines wrap at.
constexpr double kCardX = 180, kCardY = 180, kCardWrap = 280;
constexpr uint32_t kCardInk = 0x400080;    // the colour of the card's text
constexpr uint32_t kRiddleInk = 0x404040;  // the riddle's, the clue's and the mask's
constexpr double kCardShareX = 152, kCardShareY = 360;

// Letter tiles: at most kTileRows rows of kTilesPerRow below the answer bar,
// each row centred, as large as the board allows (from the pictures' 48 up to
// kTileMaxW) between kTileTop and kTileBottom, which keeps the lowest row
// clear of a phone's gesture bar. With the first-letter tile, the first two
// rows keep to its left, at the pictures' size.
constexpr double kTileTop = kAnswerBarTop + kAnswerBarH + 10, kTileBottom = 616;
constexpr double kTileW = 48, kTileMaxW = 64, kTileGap = 6, kTileMargin = 8;
constexpr double kTileStep = kTileW + kTileGap, kTileRowStep = kTileStep, kTileLeft = 21;
constexpr int kTileRows = 3, kTilesPerRow = 6;
constexpr int kFirstLetterRows = 2, kFirstLetterFromCol = 3;
constexpr double kFirstLetterX = 184, kFirstLetterY = kTileTop + 16;

// How a board of n tiles stands: its rows, the most tiles in a row, and the
// tiles' side (the fewest rows that give the largest tiles).
struct TileBoard {
  int rows = 1, perRow = 1;
  double side = kTileW;
};
constexpr TileBoard tileBoard(size_t n) {
  TileBoard best;
  best.side = 0;
  for (int rows = 1; rows <= kTileRows; ++rows) {
    const int perRow = (int)((n + (size_t)rows - 1) / (size_t)rows);
    if (perRow > kTilesPerRow) continue;
    double side = kTileMaxW;
    const double byWidth = (kScreenW - 2 * kTileMargin - (perRow - 1) * kTileGap) / perRow;
    const double byHeight = (kTileBottom - kTileTop - (rows - 1) * kTileGap) / rows;
    if (byWidth < side) side = byWidth;
    if (byHeight < side) side = byHeight;
    side = (double)(int)side;  // whole units
    if (side > best.side) best = {rows, perRow, side};
  }
  return best;
}

// How many letter tiles a level's screen holds.
constexpr size_t tileRoom(bool firstLetterTile) {
  return (size_t)(kTileRows * kTilesPerRow -
                  (firstLetterTile ? kFirstLetterRows * (kTilesPerRow - kFirstLetterFromCol) : 0));
}

}  // namespace vk::layout
