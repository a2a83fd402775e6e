#include "game/game.h"

namespace vk {

void registerMenuKinds(eng::Runtime& rt) { (void)rt; }

}  // namespace vk
