/*
 * Turns the manifest text into the sprite, font, panel and sound tables, checking each entry
 * before it is stored. An entry's id is its index in its vector, and a map from name to id beside
 * it serves lookups by name. A text that does not parse leaves the tables already loaded
 * untouched. Past that point they are reset and filled as the checks go, so an error further on
 * leaves them partly filled, and only an empty result means the whole manifest was taken in.
 */
#include "platform/assets.h"

#include <algorithm>

#include <toml++/toml.h>

#include "platform/toml_guard.h"

namespace eng {

std::string Assets::load(std::string_view text) {
  toml::table parsed;
  if (std::string err = eng::parseToml(text, "manifest", "manifest.toml", parsed); !err.empty()) return err;
  const toml::table& t = parsed;
  *this = Assets{};
  // Every key is one the game reads: a misspelt one would quietly take its default.
  auto unknown = [](const std::string& what, const std::string& key, const char* keys) {
    return "manifest.toml: " + what + ": " + key + " is not one of its keys (" + keys + ")";
  };
  if (std::string k = unknownKey(t, {"sprites", "fonts", "panels", "sounds"}); !k.empty())
    return unknown("the top", k, "sprites, fonts, panels, sounds");
  if (auto sp = t["sprites"].as_table()) {
    // A toml++ table iterates in key order, not file order, so adding a sprite can shift the ids
    // of those sorted after it. Look ids up by name after each load rather than keeping numbers.
    for (auto&& [key, node] : *sp) {
      const toml::table* s = node.as_table();
      if (!s) return "manifest: sprite " + std::string(key.str()) + " is not a table";
      SpriteInfo info;
      info.name = std::string(key.str());
      if (std::string k = unknownKey(*s, {"size", "origin", "frames"}); !k.empty())
        return unknown("sprite " + info.name, k, "size, origin, frames");
      const toml::array* size = (*s)["size"].as_array();
      if (!size || size->size() != 2) return "manifest: sprite " + info.name + ": size must be [w, h]";
      // An element that is not a number becomes 0, which the positive check below refuses.
      info.w = size->get(0)->value<double>().value_or(0);
      info.h = size->get(1)->value<double>().value_or(0);
      if (info.w <= 0 || info.h <= 0) return "manifest: sprite " + info.name + ": size must be positive";
      if (const toml::array* o = (*s)["origin"].as_array(); o && o->size() == 2) {
        info.ox = o->get(0)->value<double>().value_or(0);
        info.oy = o->get(1)->value<double>().value_or(0);
      }
      // Clamped before narrowing to int: 4294967297 could otherwise wrap to 1 and pass, but it
      // becomes 65536 and the range check refuses it.
      info.frames = (int)std::clamp<int64_t>(wholeNumber((*s)["frames"]).value_or(1), 0, 1 << 16);
      if (info.frames < 1 || info.frames > 1000) return "manifest: sprite " + info.name + ": bad frames";
      // The id is taken before the push, while size() is still the new entry's index, and the name
      // is used before info is moved from.
      spriteIds_[info.name] = (int)sprites_.size();
      sprites_.push_back(std::move(info));
    }
  }
  if (auto ft = t["fonts"].as_table()) {
    for (auto&& [key, node] : *ft) {
      const toml::table* f = node.as_table();
      if (!f) return "manifest: font " + std::string(key.str()) + " is not a table";
      FontInfo info;
      info.name = std::string(key.str());
      if (std::string k = unknownKey(*f, {"face", "size"}); !k.empty()) return unknown("font " + info.name, k, "face, size");
      info.face = (*f)["face"].value<std::string>().value_or("");
      info.size = (*f)["size"].value<double>().value_or(0);
      if (info.face.empty() || info.size <= 0) return "manifest: font " + info.name + ": needs face and size";
      fontIds_[info.name] = (int)fonts_.size();
      fonts_.push_back(std::move(info));
    }
  }
  if (auto pt = t["panels"].as_table()) {
    for (auto&& [key, node] : *pt) {
      const toml::table* p = node.as_table();
      PanelInfo info;
      info.name = std::string(key.str());
      if (std::string k = p ? unknownKey(*p, {"rect", "padding"}) : ""; !k.empty())
        return unknown("panel " + info.name, k, "rect, padding");
      // A panel that is not a table skips the key check and fails here through the null r, so p
      // can be dereferenced for the padding below.
      const toml::array* r = p ? (*p)["rect"].as_array() : nullptr;
      if (!r || r->size() != 4) return "manifest: panel " + info.name + ": rect must be [x, y, w, h]";
      double v[4];
      for (size_t i = 0; i < 4; ++i) {
        auto d = r->get(i)->value<double>();
        if (!d) return "manifest: panel " + info.name + ": rect must be numbers";
        v[i] = *d;
      }
      info.x = v[0], info.y = v[1], info.w = v[2], info.h = v[3];
      info.padding = (*p)["padding"].value<double>().value_or(0);
      // Padding comes off both sides: a 100 by 40 panel takes 19, leaving 2 of height, but not 20,
      // which leaves none.
      if (info.w <= 0 || info.h <= 0 || info.padding < 0 || 2 * info.padding >= std::min(info.w, info.h))
        return "manifest: panel " + info.name + ": needs a positive size and a padding that leaves room";
      panelIds_[info.name] = (int)panels_.size();
      panels_.push_back(std::move(info));
    }
  }
  if (auto sd = t["sounds"].as_array()) {
    for (auto&& node : *sd) {
      const toml::table* s = node.as_table();
      if (!s) return "manifest: sounds must be tables";
      SoundInfo info;
      // Sounds are an array without keys, so the message gives the position counted from 1.
      if (std::string k = unknownKey(*s, {"name", "file"}); !k.empty())
        return unknown("sound " + std::to_string(sounds_.size() + 1), k, "name, file");
      info.name = (*s)["name"].value<std::string>().value_or("");
      info.file = (*s)["file"].value<std::string>().value_or("");
      if (info.name.empty() || info.file.empty()) return "manifest: a sound needs name and file";
      // A repeated name keeps both entries, but lookup by name gives the later one.
      soundIds_[info.name] = (int)sounds_.size();
      sounds_.push_back(std::move(info));
    }
  }
  return "";
}

}  // namespace eng
