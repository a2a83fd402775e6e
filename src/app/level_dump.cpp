// The level listing (--levels-json): the records as the game loads them.
#include <cstdio>
#include <memory>
#include <string>

#include "app/runner.h"
#include "game/game.h"
#include "platform/common/json.h"

namespace vk {

int printLevelsJson(const pf::GameFolder& folder) {
  // The records as the game loads them, with the same checks.
  pf::FolderOnlyPlatform quiet(folder);
  Game game;
  if (std::string e = startGame(game, quiet); !e.empty()) {
    std::fprintf(stderr, "velkaro: %s\n", e.c_str());
    return 1;
  }
  const Content& c = game.content;
  std::string out = "[";
  bool firstLevel = true;
  for (int L = 1; L <= kLevels; ++L) {
    const Level* lv = c.level(L);
    if (!lv) continue;
    pf::JsonLine j;
    j.open('{');
    writeLevelFields(*lv, j);
    j.key("screen").str(levelScreenName(L)).key("tiles").open('[');
    for (auto& t : lv->tiles) j.str(t);
    j.close(']').key("tile_answer").str(lv->tileAnswer).close('}');
    out += firstLevel ? "\n" : ",\n";
    out += j.text();
    firstLevel = false;
  }
  out += "\n]\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

}  // namespace vk
