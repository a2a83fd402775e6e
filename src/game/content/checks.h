// Checks over the level data as a whole, beyond what one record says: that
// every text fits the panel it is drawn on, and that cards and share texts
// keep their forms. Each fault names the level and the field.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "game/content/content.h"

namespace vk {

// A text as the game lays it out with one font: its box and its lines.
struct TextBox {
  double w = 0, h = 0;
  std::vector<std::string> lines;
  std::vector<double> lineW;
};
// Lays out a text ('#' breaks; wrap > 0 also breaks at blanks), centred.
using Measure = std::function<TextBox(std::string_view text, double wrap)>;

struct FitSetup {
  Measure riddleFont, answerFont, cardFont;  // riddle, hint and mask; the answer line; the card
  // The panels they are drawn on: the riddle's, the clue's (the mask and the
  // hint), the answer bar and the card.
  eng::PanelInfo riddle, clue, answer, card;
};

// Every riddle, hint, mask, accepted answer and card against its panel.
std::vector<std::string> textFitFaults(const Content& c, const FitSetup& s);

// Every card its own text; every share text the card on one line, the
// download line and the store page (or the congratulation, where the rules say).
std::vector<std::string> cardFaults(const Content& c, const std::string& storePage);

// What a share text adds after its card.
extern const char* const kShareSuffix;

}  // namespace vk
