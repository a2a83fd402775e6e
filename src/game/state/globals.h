// The game's shared state: plain globals that every screen's elements read
// and write directly.
#pragma once
#include <string>

namespace vk {

struct Globals {
  double skor = 1;   // current level; 231 once the last level is solved
  double high = 0;   // best level reached, kept in xyz.ini
  std::string text;  // the answer typed so far
  double sound = 0;  // 0 sound on, 1 muted (2 for at most one frame)
  double aaa = 0;    // kept under "tes" in xyz.ini
  double skor2 = 0, high2 = 0, skor3 = 0, high3 = 0;  // xyz1.ini
  double n = 0;          // taps on the interlude's Next button
  bool internet = false;  // the ads service's last word on the connection
  double j1 = 0, j2 = 0, j3 = 0, j4 = 0, j5 = 0;  // teaser reveal flags

  bool operator==(const Globals& o) const {
    return skor == o.skor && high == o.high && text == o.text && sound == o.sound &&
           aaa == o.aaa && skor2 == o.skor2 && high2 == o.high2 && skor3 == o.skor3 &&
           high3 == o.high3 && n == o.n && internet == o.internet && j1 == o.j1 &&
           j2 == o.j2 && j3 == o.j3 && j4 == o.j4 && j5 == o.j5;
  }
  bool operator!=(const Globals& o) const { return !(*this == o); }
};

extern Globals g;

}  // namespace vk
