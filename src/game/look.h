// How Velkaro looks and feels beyond what its elements draw: every control
// answers the finger, verdicts and cards move in, screens cross-fade, the
// riddle sits on cards fitted to it, and a first-time player is shown the way.
#pragma once
#include <memory>

#include "engine/look.h"
#include "engine/runtime.h"

namespace vk {

struct Game;

// The look of a game whose kinds and screens are registered.
std::unique_ptr<eng::Look> makeLook(const Game& game);

}  // namespace vk
