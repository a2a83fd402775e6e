/*
 * Measures text by shaping each line with HarfBuzz and bounding its glyphs with FreeType, in whole
 * pixels. open() comes first: it returns an index into a list of fonts that only grows, so a
 * handle stays good for the object's life. Measuring with an unknown handle gives zero. measure()
 * passes its own width function to breakLines, so lines are broken and sized by the same rule.
 * findFontFile stands apart and only finds a path that open() can take.
 */
#include "platform/measure/text_measure.h"

#include "platform/common/text_lines.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>
#include <fontconfig/fontconfig.h>

namespace pf {

namespace {

// FreeType's 26.6 fixed point, rounded the way the desktop's rasteriser rounds.
long floor6(long x) { return (x & -64) / 64; }
// The mask in floor6 rounds down below zero too: -1 becomes -64, then -1, where plain division
// would give 0. Here 64 gives 1 and 65 gives 2.
long ceil6(long x) { return floor6(x + 63); }

bool fileThere(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

struct TextMeasure::Impl {
  FT_Library lib = nullptr;
  struct Font {
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    int lineSkip = 0;
  };
  std::vector<Font> fonts;
  hb_buffer_t* buf = nullptr;

  // HarfBuzz fonts go before the faces they use, and faces before the library that owns them.
  ~Impl() {
    for (Font& f : fonts) {
      if (f.hb) hb_font_destroy(f.hb);
      if (f.face) FT_Done_Face(f.face);
    }
    if (buf) hb_buffer_destroy(buf);
    if (lib) FT_Done_FreeType(lib);
  }

  // The width of s laid out on one line.
  long size(int font, std::string_view s) const {
    const Font& f = fonts[font];
    // The one buffer is reused by every call, so calls on the same object must not overlap.
    // Clearing it also drops the direction, which is why that is set again.
    hb_buffer_clear_contents(buf);
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    hb_buffer_add_utf8(buf, s.data(), (int)s.size(), 0, (int)s.size());
    hb_feature_t kern{HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    hb_shape(f.hb, buf, &kern, 1);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    long x = 0, minx = 0, maxx = 0;
    for (unsigned i = 0; i < n; ++i) {
      long left = 0, width = 0;
      // After shaping, codepoint holds a glyph index, not a character. A glyph that fails to load
      // adds no ink but still advances the pen.
      if (FT_Load_Glyph(f.face, info[i].codepoint, FT_LOAD_DEFAULT) == 0) {
        const FT_Glyph_Metrics& m = f.face->glyph->metrics;
        left = floor6(m.horiBearingX);
        width = ceil6(m.horiBearingX + m.width) - left;
      }
      long px = floor6(x + pos[i].x_offset) + left;
      x += pos[i].x_advance;
      // Ink left of the start widens the line. A first glyph with bearing -32 and width 640 (in
      // 64ths) has left -1 and width 11, so it spans -1 to 10 and the line is at least 11 wide.
      minx = std::min(minx, px);
      maxx = std::max(maxx, px + width);
    }
    // The pen's end counts as well, so a trailing blank has width.
    maxx = std::max(maxx, floor6(x));
    return maxx - minx;
  }
};

TextMeasure::TextMeasure() : impl_(new Impl) {
  if (FT_Init_FreeType(&impl_->lib) != 0) impl_->lib = nullptr;
  impl_->buf = hb_buffer_create();
}

TextMeasure::~TextMeasure() = default;

int TextMeasure::open(const std::string& file, int px, std::string& err) {
  if (!impl_->lib) {
    err = "FreeType did not start";
    return -1;
  }
  Impl::Font f;
  if (FT_New_Face(impl_->lib, file.c_str(), 0, &f.face) != 0) {
    err = "cannot read the font " + file;
    return -1;
  }
  // Sizes are in 64ths, and a resolution of 0 means 72 dpi, where a point is a pixel: px 24 is
  // passed as 1536.
  if (!FT_IS_SCALABLE(f.face) || FT_Set_Char_Size(f.face, 0, px * 64, 0, 0) != 0) {
    FT_Done_Face(f.face);
    err = "cannot size the font " + file;
    return -1;
  }
  FT_Fixed scale = f.face->size->metrics.y_scale;
  f.lineSkip = (int)ceil6(FT_MulFix(f.face->height, scale));
  f.hb = hb_ft_font_create(f.face, nullptr);
  // The same flags as FT_Load_Glyph in size(), so that advances and ink come from the same
  // hinting.
  hb_ft_font_set_load_flags(f.hb, FT_LOAD_DEFAULT);
  impl_->fonts.push_back(f);
  return (int)impl_->fonts.size() - 1;
}

double TextMeasure::width(int font, std::string_view line) const {
  if (font < 0 || font >= (int)impl_->fonts.size()) return 0;
  return (double)impl_->size(font, line);
}

double TextMeasure::lineSkip(int font) const {
  if (font < 0 || font >= (int)impl_->fonts.size()) return 0;
  return impl_->fonts[font].lineSkip;
}

TextExtent TextMeasure::measure(int font, std::string_view text, double wrap) const {
  TextExtent out;
  if (font < 0 || font >= (int)impl_->fonts.size() || text.empty()) return out;
  auto width = [&](const std::string& line) { return line.empty() ? 0.0 : (double)impl_->size(font, line); };
  out.lines = breakLines(text, wrap, width);
  for (const std::string& line : out.lines) {
    out.lineW.push_back(width(line));
    out.w = std::max(out.w, out.lineW.back());
  }
  out.lineH = impl_->fonts[font].lineSkip;
  // The desktop draws nothing for a text without ink.
  out.h = out.w > 0 ? out.lineH * (double)out.lines.size() : 0;
  return out;
}

std::string findFontFile(const std::string& face, const std::string& root) {
  // The game's own faces, named by the manifest.
  if (std::string shipped = root + "/assets/fonts/" + face; fileThere(shipped)) return shipped;
  // Else anywhere fontconfig knows of: the file with that very name.
  std::string found;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return found;
  FcPattern* any = FcPatternCreate();
  FcObjectSet* fileOnly = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* fonts = any && fileOnly ? FcFontList(config, any, fileOnly) : nullptr;
  for (int i = 0; fonts && i < fonts->nfont && found.empty(); ++i) {
    FcChar8* file = nullptr;
    // The string belongs to the font set, so it is copied into path before the set is destroyed.
    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
    std::string path = (const char*)file;
    size_t slash = path.rfind('/');
    // The whole name after the last slash must match, case included.
    if (path.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, face) == 0) found = path;
  }
  if (fonts) FcFontSetDestroy(fonts);
  if (fileOnly) FcObjectSetDestroy(fileOnly);
  if (any) FcPatternDestroy(any);
  FcConfigDestroy(config);
  return found;
}

}  // namespace pf
