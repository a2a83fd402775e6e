#include "platform/web/web_platform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/web/web_js.h"

namespace pf {

namespace {
// Where the page draws a picture or a text, for the damage of a frame.
struct PageSizes : ItemSizes {
  struct Picture {
    double w, h, ox, oy;
  };
  std::vector<Picture> pictures;
  std::vector<double> fontSizes;
  mutable std::unordered_map<std::string, std::array<double, 2>> boxes;  // by font, wrap and text
  mutable std::string key;
  Rect sprite(int id, int, double x, double y, double scale) const override {
    if (id < 0 || (size_t)id >= pictures.size()) return Rect{};
    const Picture& p = pictures[(size_t)id];
    double l = x - p.ox * scale, t = y - p.oy * scale;
    // A unit around it: the picture's bitmap is rounded out to whole pixels and smoothed.
    return Rect{l - 1, t - 1, l + p.w * scale + 1, t + p.h * scale + 1};
  }
  Rect text(int font, std::string_view s, double x, double y, Align align, double wrap) const override {
    if (font < 0 || (size_t)font >= fontSizes.size() || s.empty()) return Rect{};
    // Asked of the page once a text: every frame painted in part asks for
    // the box of every text on the screen.
    key.clear();
    key.append((const char*)&font, sizeof font).append((const char*)&wrap, sizeof wrap).append(s.data(), s.size());
    auto it = boxes.find(key);
    if (it == boxes.end()) {
      std::array<double, 2> got{0, 0};
      vk_text_box(font, s.data(), s.size(), wrap, got.data());
      if (boxes.size() >= 2048) boxes.clear();
      it = boxes.emplace(key, got).first;
    }
    const double* wh = it->second.data();
    double l = align == Align::Center ? x - wh[0] / 2 : align == Align::Right ? x - wh[0] : x;
    // Letters may reach a little past their advance and their line.
    double m = fontSizes[(size_t)font] * 0.3 + 1;
    return Rect{l - m, y - m, l + wh[0] + m, y + wh[1] + m};
  }
};
PageSizes pageSizes;
}  // namespace

void WebPlatform::defineAssets(const eng::Assets& assets) {
  const auto& sprites = assets.sprites();
  pageSizes.pictures.clear();
  pageSizes.fontSizes.clear();
  pageSizes.boxes.clear();
  for (size_t i = 0; i < sprites.size(); ++i) {
    const eng::SpriteInfo& s = sprites[i];
    pageSizes.pictures.push_back({s.w, s.h, s.ox, s.oy});
    vk_define_sprite((int)i, s.name.c_str(), s.frames, s.w, s.h, s.ox, s.oy);
  }
  const auto& fonts = assets.fonts();
  for (size_t i = 0; i < fonts.size(); ++i) {
    vk_define_font((int)i, fonts[i].face.c_str(), fonts[i].size);
    pageSizes.fontSizes.push_back(fonts[i].size);
  }
  const auto& sounds = assets.sounds();
  for (size_t i = 0; i < sounds.size(); ++i) vk_define_sound((int)i, sounds[i].file.c_str());
}

void WebPlatform::beginFrame(int background) {
  pixelScale_ = vk_pixel_scale();
  frames_[cur_].beginFrame(background);
}

void WebPlatform::drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint,
                             double alpha) {
  // A picture grown or shrunk is drawn two device pixels larger or smaller
  // at a time, from its own size: it grows by a whole pixel on each side,
  // its centre where it was, and a breathing button that grew by less than
  // that since the last frame is that frame's picture: nothing is painted
  // again (the menu's button paints every other frame, not every one).
  if (scale != 1 && sprite >= 0 && (size_t)sprite < pageSizes.pictures.size()) {
    const auto& p = pageSizes.pictures[(size_t)sprite];
    double px = std::max(p.w, p.h) * pixelScale_;
    if (px >= 1) scale = 1 + 2 * std::round((scale - 1) * px / 2) / px;
  }
  frames_[cur_].drawSprite(sprite, frame, x, y, scale, tint, alpha);
}

void WebPlatform::drawText(int font, std::string_view s, double x, double y, uint32_t rgb, Align align,
                           double wrap) {
  frames_[cur_].drawText(font, s, x, y, rgb, align, wrap);
}

void WebPlatform::fillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) {
  frames_[cur_].fillRect(x, y, w, h, rgb, alpha);
}

namespace {
// The page's side of the drawing verbs, for DisplayList::replay.
struct PageCanvas : Drawing {
  void beginFrame(int background) override { vk_begin_frame(background); }
  void drawSprite(int id, int frame, double x, double y, double scale, uint32_t tint, double alpha) override {
    vk_draw_sprite(id, frame, x, y, scale, tint, alpha);
  }
  void drawText(int font, std::string_view s, double x, double y, uint32_t rgb, Align align,
                double wrap) override {
    vk_draw_text(font, s.data(), s.size(), x, y, rgb, (int)align, wrap);
  }
  void fillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) override {
    vk_fill_rect(x, y, w, h, rgb, alpha);
  }
  void endFrame() override { vk_end_frame(); }
};
}  // namespace

void WebPlatform::paintAll(Drawing& to, const DisplayList& list) {
  to.beginFrame(list.background());
  list.replay(to);
  to.endFrame();
  ++painted_;
}

void WebPlatform::paintLastWhole() {
  if (painted_ == 0) return;
  PageCanvas to;
  paintAll(to, frames_[1 - cur_]);
}

void WebPlatform::endFrame() {
  const DisplayList& now = frames_[cur_];
  const DisplayList& last = frames_[1 - cur_];
  // (vk_take_changed is asked every frame: it also clears the page's flag.)
  const int changed = vk_take_changed();
  bool pageChanged = changed != 0;
  if (changed & 2) pageSizes.boxes.clear();  // the fonts came in: every text measured anew
  PageCanvas to;
  if (painted_ == 0 || pageChanged) {
    paintAll(to, now);
  } else if (!now.sameAs(last)) {
    // Only what changed is painted again: the items over the changed area,
    // on the background, within it; the rest of the canvas keeps its pixels.
    Damage d = now.damageSince(last, pageSizes);
    if (d.area() > 0.6 * 360 * 640) {
      paintAll(to, now);
    } else {
      // Box by box: the items over each, on the background there.
      vk_begin_part();
      for (size_t i = 0; i < d.count(); ++i) {
        Damage one;
        one.add(d[i]);
        vk_begin_box(now.background(), d[i].l, d[i].t, d[i].r, d[i].b);
        now.replayTouching(to, one, pageSizes);
        vk_end_box();
      }
      to.endFrame();
      ++painted_;
    }
  }
  cur_ = 1 - cur_;
}

void WebPlatform::playSound(int id, bool loop) { vk_play(id, loop ? 1 : 0); }
void WebPlatform::stopSound(int id) { vk_stop(id); }
void WebPlatform::stopAllSounds() { vk_stop_all(); }
void WebPlatform::resumeAllSounds() { vk_resume_all(); }

// A file's copy is kept in localStorage, under the name a folder gives it
// (NAME.bak); the file itself in the folder, which IndexedDB keeps.
FileRead WebPlatform::readFile(std::string_view name, StorageRole role) {
  if (role != StorageRole::Copy) return storage_.read(name, role);
  std::string key = storedName(name, role);
  int n = vk_store_length(key.c_str());
  // No localStorage (a private window may refuse it): the copy is in the folder.
  // No copy there: one kept in the folder when localStorage could not be used.
  if (n == -2 || n == -1) return storage_.read(name, role);
  FileRead out;
  std::string buf((size_t)n + 1, '\0');
  if (vk_store_get(key.c_str(), buf.data(), n + 1) != n) {
    out.status = FileRead::Failed;
    return out;
  }
  buf.resize((size_t)n);
  out.status = FileRead::Ok;
  out.data = std::move(buf);
  return out;
}

bool WebPlatform::writeFile(std::string_view name, StorageRole role, std::string_view data) {
  if (role == StorageRole::Copy) {
    std::string key = storedName(name, role);
    if (vk_store_set(key.c_str(), data.data(), data.size())) return true;
  }
  bool ok = storage_.write(name, role, data);
  // The folder is in memory; IndexedDB gets the change in the background,
  // and savedToDisk hears how that went.
  if (ok) {
    unsaved_.emplace(name, role);
    vk_sync();
  }
  return ok;
}

bool WebPlatform::setAside(std::string_view name, StorageRole role, std::string_view suffix) {
  if (role == StorageRole::Copy) {
    std::string key = storedName(name, role), to = key + std::string(suffix);
    int r = vk_store_aside(key.c_str(), to.c_str());
    if (r == 1) return true;
    // No room to keep the damaged copy: it is let go and written over, as it
    // is only a copy (the file itself is in IndexedDB). Nothing was set aside.
    if (r == 0) return true;
    if (r == -2 || r == -1) return storage_.setAside(name, role, suffix);  // the copy is in the folder
    return false;
  }
  return storage_.setAside(name, role, suffix);
}

void WebPlatform::savedToDisk(bool ok) {
  if (ok) {
    unsaved_.clear();
    return;
  }
  // IndexedDB has none of the changes since its last save: each is lost
  // unless localStorage holds its copy, byte for byte.
  for (const auto& [name, role] : unsaved_) {
    if (role == StorageRole::Copy) {
      lost_ = true;  // its copy went to the folder: localStorage refused it
      continue;
    }
    FileRead file = storage_.read(name, role), copy = readFile(name, StorageRole::Copy);
    if (file.status != FileRead::Ok || copy.status != FileRead::Ok || copy.data != file.data) lost_ = true;
  }
}

void WebPlatform::messageShown(std::string_view text, bool /*modal*/) { lastMessage_.assign(text); }

void WebPlatform::openUrl(std::string_view url) {
  // Only web addresses leave the game.
  if (url.substr(0, 8) != "https://") return;
  std::string u(url);
  vk_open_url(u.c_str());
}

void WebPlatform::share(std::string_view text) { vk_share(text.data(), text.size()); }

void WebPlatform::endGame() { vk_end_game(); }

bool WebPlatform::hasInternet() { return vk_online() != 0; }

}  // namespace pf
