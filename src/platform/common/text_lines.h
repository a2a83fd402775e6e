// Where a drawn text breaks into lines: at every '#', and with a wrap width
// also at the blank before the word that would make a line wider than it.
// The blank at such a break belongs to no line; a blank after '#' stays, at
// the head of its line. Widths are the caller's, in the same units as wrap.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pf {

template <class Width>
std::vector<std::string> breakLines(std::string_view s, double wrap, Width&& width) {
  std::vector<std::string> out;
  size_t from = 0;
  while (true) {
    size_t end = s.find('#', from);
    std::string_view para = s.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
    if (wrap <= 0) {
      out.emplace_back(para);
    } else {
      size_t start = 0, cut = std::string_view::npos, pos = 0;
      while (true) {
        size_t blank = para.find(' ', pos);
        size_t stop = blank == std::string_view::npos ? para.size() : blank;
        if (cut != std::string_view::npos && width(std::string(para.substr(start, stop - start))) > wrap) {
          out.emplace_back(para.substr(start, cut - start));
          start = cut + 1;
          cut = std::string_view::npos;
          continue;
        }
        if (blank == std::string_view::npos) {
          out.emplace_back(para.substr(start));
          break;
        }
        if (blank > start) cut = blank;  // a blank at a line's head is not a place to break
        pos = blank + 1;
      }
    }
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  return out;
}

}  // namespace pf
