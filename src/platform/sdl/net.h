// Whether the machine is on a network at all.
#pragma once

namespace vk::sdl {

// True when an interface is up and has an address other than loopback
// (or an IPv6 link-local one, which every cable-less interface has).
bool networkUp();

}  // namespace vk::sdl
