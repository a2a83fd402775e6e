// The game's shared state: plain globals that every screen's elements read
// and write directly.
#pragma once
#include <string>

namespace vk {

struct Globals {
  int skor = 1;      // current level; 231 once the last level is solved
  double high = 0;   // best level reached, kept in xyz.ini (as the file holds it)
  std::string text;  // the answer typed so far
  int sound = 0;     // 0 sound on, 1 muted (2 for at most one frame)
  double aaa = 0;    // kept under "tes" in xyz.ini, as the file holds it
  int skor2 = 0, skor3 = 0;        // set by the game, kept in xyz1.ini as
  double high2 = 0, high3 = 0;     // these, as the file holds them
  int n = 0;              // taps on the interlude's Next button
  bool internet = false;  // the ads service's last word on the connection
  bool j1 = false, j2 = false, j3 = false, j4 = false, j5 = false;  // teaser reveal flags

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
