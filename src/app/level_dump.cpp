// The level listing (--levels-json): the records as the game loads them.
#include <cstdio>
#include <memory>
#include <string>

#include "app/runner.h"
#include "game/game.h"
#include "platform/common/json.h"

namespace vk {

// Starts the whole game on a platform without output, then prints the content it loaded. If the
// start fails, nothing reaches standard output and the result is 1.
int printLevelsJson(const std::string& root, const std::string& settings) {
  // The records as the game loads them, with the same checks.
  pf::NullPlatform quiet;
  std::unique_ptr<eng::Runtime> rt;
  if (std::string e = startGame(quiet, root, settings, rt); !e.empty()) {
    std::fprintf(stderr, "velkaro: %s\n", e.c_str());
    return 1;
  }
  const Content& c = game().content;
  std::string out = "[";
  // Commas depend on what was already written, not on L: were level 1 absent, level 2 would still
  // open the array without a comma before it.
  bool firstLevel = true;
  for (int L = 1; L <= kLevels; ++L) {
    const Level* lv = c.level(L);
    if (!lv) continue;
    pf::JsonLine j;
    j.open('{').key("level").num(L).key("screen").str(levelScreenName(L)).key("answers").open('[');
    for (auto& a : lv->answers) j.str(a);
    j.close(']').key("riddle").str(lv->riddle).key("hint").str(lv->hint).key("hint_raise").num(lv->hintRaise);
    j.key("mask").str(lv->mask).key("mask_raise").num(lv->maskRaise).key("decoys").open('[');
    for (auto& d : lv->decoys) j.str(d);
    j.close(']').key("quote");
    // null says that the level has no quote, which differs from an empty one; share follows the
    // same rule.
    if (lv->quote) j.str(*lv->quote);
    else j.null();
    j.key("share");
    if (lv->share) j.str(*lv->share);
    else j.null();
    j.key("tiles").open('[');
    for (auto& t : lv->tiles) j.str(t);
    j.close(']').key("tile_answer").str(lv->tileAnswer).key("first_letter_tile").boolean(lv->firstLetterTile).close('}');
    out += firstLevel ? "\n" : ",\n";
    out += j.text();
    firstLevel = false;
  }
  out += "\n]\n";
  // Written in one go from the finished text, one record to a line.
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

}  // namespace vk
