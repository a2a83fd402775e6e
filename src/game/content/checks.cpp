#include "game/content/checks.h"

#include <cmath>
#include <map>

#include "game/layout.h"

namespace vk {

const char* const kShareSuffix = " \r\nDownload dan Mainkan game Velkaro. \r\n";

namespace {

// Rounds for the messages only; the comparisons use the exact values, so 240.3 against 240 is a
// fault that prints as 240 against 240.
std::string num(double v) { return std::to_string((long)std::lround(v)); }

struct Area {
  double l, t, r, b;
};
Area inner(const eng::PanelInfo& p) { return {p.x + p.padding, p.y + p.padding, p.x + p.w - p.padding, p.y + p.h - p.padding}; }

struct Faults {
  std::vector<std::string> out;
  void add(int L, const char* field, const std::string& what) {
    out.push_back("level " + std::to_string(L) + ", " + field + ": " + what);
  }
};

// A centred text at (cx, top) inside the area, and its bottom at most `floor`.
void fit(Faults& f, int L, const char* field, const TextBox& box, double cx, double top, const Area& a,
         double floor, const char* below) {
  // A centred text grows equally both ways, so the nearer edge sets the limit: an area from 20 to
  // 300 with cx 180 leaves 2 * min(160, 120) = 240.
  double room = 2 * std::min(cx - a.l, a.r - cx);
  for (size_t i = 0; i < box.lines.size(); ++i)
    if (box.lineW[i] > room)
      f.add(L, field,
            (box.lines.size() > 1 ? "line " + std::to_string(i + 1) + " " : std::string()) + "\"" + box.lines[i] +
                "\" is " + num(box.lineW[i]) + " wide; the panel leaves " + num(room));
  if (top < a.t) f.add(L, field, "starts at " + num(top) + ", above the panel (" + num(a.t) + ")");
  double bottom = top + box.h;
  if (bottom > floor)
    f.add(L, field,
          std::to_string(box.lines.size()) + " line(s) end at " + num(bottom) + ", below " + below + " (" +
              num(floor) + ")");
}

std::string flat(std::string s) {
  for (char& c : s)
    if (c == '#') c = ' ';
  return s;
}

}  // namespace

std::vector<std::string> textFitFaults(const Content& c, const FitSetup& s) {
  using namespace layout;
  Faults f;
  const Area rp = inner(s.riddle), hp = inner(s.clue), ap = inner(s.answer), cp = inner(s.card);
  for (int L = 1; L <= kLevels; ++L) {
    const Level* lv = c.level(L);
    if (!lv) continue;
    TextBox hint = s.riddleFont(lv->hint, 0), mask = s.riddleFont(lv->mask, 0);
    // With both out the mask and the hint are drawn as one block on their card
    // (the look's); the hint alone at its raise above the button.
    const double maskTop = clueBlockTop((int)mask.lines.size(), (int)hint.lines.size());
    const double hintTop = maskTop + (double)mask.lines.size() * kRiddleLineSkip + kClueGap;
    const double hintAlone = kHintButtonY - lv->hintRaise;
    // The mask is drawn a cell a mark (see maskCells): as wide as that, or as its letters run.
    const double cells = maskCells(lv->mask, [](char, double) {});
    if (cells > mask.w && !mask.lineW.empty()) mask.w = mask.lineW[0] = cells;
    // Top to bottom: the riddle, the mask, the hint; each clear of the next.
    const double clueCard = kClueCardTop - 4;
    fit(f, L, "riddle", s.riddleFont(lv->riddle, 0), kCentreX, kRiddleTop, rp, std::min(rp.b, clueCard),
        rp.b < clueCard ? "the panel's bottom" : "the clue card's top");
    fit(f, L, "mask", mask, kCentreX, maskTop, hp, std::min(hp.b, hintTop), "the hint's top");
    fit(f, L, "hint", hint, kCentreX, hintTop, hp, hp.b, "the panel's bottom");
    fit(f, L, "hint", hint, kCentreX, hintAlone, hp, hp.b, "the panel's bottom");
    for (const std::string& a : lv->answers)
      fit(f, L, "answers", s.answerFont(a, 0), kCentreX, kAnswerY, ap, ap.b, "the answer bar's bottom");
    if (!lv->quote) continue;
    TextBox card = s.cardFont(*lv->quote, kCardWrap);
    fit(f, L, "quote", card, kCardX, kCardY, cp, std::min(cp.b, kCardShareY), "the share button's top");
    // The dash before an author's name stays with the name.
    for (size_t i = 0; i + 1 < card.lines.size(); ++i) {
      const std::string& line = card.lines[i];
      const std::string dash = "\xE2\x80\x93";  // an en dash
      if (line == dash || (line.size() > dash.size() && line.compare(line.size() - dash.size(), dash.size(), dash) == 0 &&
                           line[line.size() - dash.size() - 1] == ' '))
        f.add(L, "quote", "line " + std::to_string(i + 1) + " \"" + line + "\" ends with a dash its name does not follow");
    }
    // A word wider than the wrap width would be cut in two.
    std::string word;
    for (size_t i = 0; i <= lv->quote->size(); ++i) {
      char ch = i < lv->quote->size() ? (*lv->quote)[i] : ' ';
      if (ch != ' ' && ch != '#') {
        word += ch;
        continue;
      }
      if (!word.empty() && s.cardFont(word, 0).w > kCardWrap)
        f.add(L, "quote", "the word \"" + word + "\" is wider than the card's lines (" + num(kCardWrap) + ")");
      word.clear();
    }
  }
  return f.out;
}

std::vector<std::string> cardFaults(const Content& c, const std::string& storePage) {
  Faults f;
  std::map<std::string, int> seen;  // a card on one line -> the first level with it
  const Rules& r = c.rules;
  for (int L = r.firstCard; L <= r.lastCard; ++L) {
    const Level* lv = c.level(L);
    if (!lv) continue;
    if (!lv->quote) {
      f.add(L, "quote", "missing");
      continue;
    }
    const std::string& q = *lv->quote;
    auto [it, fresh] = seen.emplace(flat(q), L);
    if (!fresh) f.add(L, "quote", "the same card as level " + std::to_string(it->second));
    const bool congratulation = L == r.congratulationLevel;
    std::string want = congratulation ? r.congratulationShare + storePage : flat(q) + kShareSuffix + storePage;
    if (!lv->share) f.add(L, "share", "missing");
    else if (*lv->share != want) {
      size_t at = 0;
      while (at < want.size() && at < lv->share->size() && want[at] == (*lv->share)[at]) ++at;
      f.add(L, "share",
            congratulation ? std::string("must be the congratulation and the store page")
                     : "must be the card on one line, the download line and the store page; differs from character " +
                           std::to_string(at + 1));
    }
  }
  return f.out;
}

}  // namespace vk
