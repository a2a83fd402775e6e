/*
 * Looks through the machine's own list of interfaces and stops at the first usable address;
 * nothing is sent.
 */
#include "platform/sdl/net.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace vk::sdl {

bool networkUp() {
  struct ifaddrs* all = nullptr;
  if (::getifaddrs(&all) != 0) return false;
  bool up = false;
  for (struct ifaddrs* i = all; i && !up; i = i->ifa_next) {
    // getifaddrs can list an interface without an address, so the null test must come before the
    // family is read.
    if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    if (i->ifa_addr->sa_family == AF_INET) {
      up = true;
    } else if (i->ifa_addr->sa_family == AF_INET6) {
      const auto* a6 = reinterpret_cast<const struct sockaddr_in6*>(i->ifa_addr);
      up = !IN6_IS_ADDR_LINKLOCAL(&a6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&a6->sin6_addr);
    }
  }
  ::freeifaddrs(all);
  return up;
}

}  // namespace vk::sdl
