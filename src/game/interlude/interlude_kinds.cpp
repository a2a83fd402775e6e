#include "game/game.h"

namespace vk {

void registerInterludeKinds(eng::Runtime& rt) { (void)rt; }

}  // namespace vk
