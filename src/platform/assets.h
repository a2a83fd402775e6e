// The picture, font and sound tables of the game, read from one manifest.
// Hit boxes and layout come from here, so every backend sees the same boxes.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

// A hit box in logical units: left, top, right, bottom.
struct Box {
  double l = 0, t = 0, r = 0, b = 0;
  bool holds(double x, double y) const { return x >= l && x < r && y >= t && y < b; }
};

struct SpriteInfo {
  std::string name;
  double w = 0, h = 0;    // logical size of one frame
  double ox = 0, oy = 0;  // origin, from the frame's top-left corner
  int frames = 1;
};

struct FontInfo {
  std::string name, face;
  double size = 16;
};

// A panel of a background picture: the area that texts drawn on it stay
// inside (its inner edge less the padding).
struct PanelInfo {
  std::string name;
  double x = 0, y = 0, w = 0, h = 0;  // the panel's inner edge
  double padding = 0;
};

struct SoundInfo {
  std::string name, file;
};

class Assets {
 public:
  // Parses the manifest text; returns "" or what is wrong with it.
  std::string load(std::string_view manifestText);

  int sprite(std::string_view name) const { return find(spriteIds_, name); }
  int font(std::string_view name) const { return find(fontIds_, name); }
  int sound(std::string_view name) const { return find(soundIds_, name); }
  const PanelInfo* panel(std::string_view name) const {
    int i = find(panelIds_, name);
    return i < 0 ? nullptr : &panels_[i];
  }

  const std::vector<SpriteInfo>& sprites() const { return sprites_; }
  const std::vector<FontInfo>& fonts() const { return fonts_; }
  const std::vector<SoundInfo>& sounds() const { return sounds_; }
  const SpriteInfo* spriteInfo(int id) const {
    return id >= 0 && id < (int)sprites_.size() ? &sprites_[id] : nullptr;
  }
  std::string_view soundName(int id) const {
    return id >= 0 && id < (int)sounds_.size() ? std::string_view(sounds_[id].name) : "?";
  }

 private:
  static int find(const std::unordered_map<std::string, int>& m, std::string_view n) {
    auto it = m.find(std::string(n));
    return it == m.end() ? -1 : it->second;
  }
  std::vector<SpriteInfo> sprites_;
  std::vector<FontInfo> fonts_;
  std::vector<SoundInfo> sounds_;
  std::vector<PanelInfo> panels_;
  std::unordered_map<std::string, int> spriteIds_, fontIds_, soundIds_, panelIds_;
};

}  // namespace eng
