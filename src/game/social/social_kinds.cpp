#include "game/game.h"

namespace vk {

void registerSocialKinds(eng::Runtime& rt) { (void)rt; }

}  // namespace vk
