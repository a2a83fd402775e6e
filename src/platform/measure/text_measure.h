// How much room a text takes when drawn: the lines a '#' or a wrap width
// makes and their widths, with the font the game draws it in. Widths come
// from FreeType and HarfBuzz as the desktop's text rasteriser measures them,
// lines break where the desktop breaks them (pf::breakLines), so a text
// measured here covers the box the desktop draws it in.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

struct TextExtent {
  double w = 0, h = 0;             // the laid-out box, in pixels at the font's size
  std::vector<std::string> lines;  // the text as drawn, line by line
  std::vector<double> lineW;       // each line's width
  double lineH = 0;                // the font's line spacing
};

class TextMeasure {
 public:
  TextMeasure();
  ~TextMeasure();
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;

  // Opens a font file at a pixel size; returns its handle, or -1 (err says why).
  int open(const std::string& file, int px, std::string& err);
  // The width of one line of text (no breaks in it).
  double width(int font, std::string_view line) const;
  double lineSkip(int font) const;
  // '#' breaks the line; wrap > 0 also breaks at blanks so no line is
  // wider. The box is the widest line wide and a line spacing a line tall.
  TextExtent measure(int font, std::string_view s, double wrap = 0) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The file of a font face: the game's own in assets/fonts, else wherever
// fontconfig knows the file name (a face the game does not ship). "" when none.
std::string findFontFile(const std::string& face, const std::string& root);

}  // namespace pf
