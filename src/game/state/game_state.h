// The game's state that outlives a screen: the values every screen's
// elements read and write. One value, owned by the game.
#pragma once
#include <string>

#include "platform/common/json.h"

namespace vk {

struct GameState {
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

  // How a flag reads in the trace: true/false, or 0/1 (the reveal flags).
  enum class Shown { AsIs, AsNumber };
  // Every field once, in the trace's order: f(name, member, shown).
  template <class F>
  static void fields(F&& f) {
    f("skor", &GameState::skor, Shown::AsIs);
    f("high", &GameState::high, Shown::AsIs);
    f("text", &GameState::text, Shown::AsIs);
    f("sound", &GameState::sound, Shown::AsIs);
    f("n", &GameState::n, Shown::AsIs);
    f("internet", &GameState::internet, Shown::AsIs);
    f("aaa", &GameState::aaa, Shown::AsIs);
    f("skor2", &GameState::skor2, Shown::AsIs);
    f("high2", &GameState::high2, Shown::AsIs);
    f("skor3", &GameState::skor3, Shown::AsIs);
    f("high3", &GameState::high3, Shown::AsIs);
    f("j1", &GameState::j1, Shown::AsNumber);
    f("j2", &GameState::j2, Shown::AsNumber);
    f("j3", &GameState::j3, Shown::AsNumber);
    f("j4", &GameState::j4, Shown::AsNumber);
    f("j5", &GameState::j5, Shown::AsNumber);
  }

  bool operator==(const GameState& o) const {
    bool same = true;
    fields([&](const char*, auto m, Shown) { same = same && this->*m == o.*m; });
    return same;
  }
  bool operator!=(const GameState& o) const { return !(*this == o); }

  // The fields as keys of an open JSON object (the trace's state line, the web's state hook).
  void write(pf::JsonLine& j) const {
    fields([&](const char* name, auto m, Shown shown) {
      j.key(name);
      put(j, this->*m, shown);
    });
  }

 private:
  static void put(pf::JsonLine& j, const std::string& v, Shown) { j.str(v); }
  static void put(pf::JsonLine& j, double v, Shown) { j.num(v); }
  static void put(pf::JsonLine& j, int v, Shown) { j.num(v); }
  static void put(pf::JsonLine& j, bool v, Shown shown) {
    if (shown == Shown::AsNumber) j.num(v);
    else j.boolean(v);
  }
};

}  // namespace vk
