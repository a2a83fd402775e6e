// Readies a TOML text for the TOML reader.
//
// The reader (toml++ 3.3) reaches undefined behaviour on some non-ASCII
// characters where it checks for white space. It never meets one here:
// every non-ASCII character inside a "string" becomes its \u escape, which
// the reader turns back into the same character, and one anywhere else
// (or bytes that are not UTF-8) makes the text refused, with its line.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <toml++/toml.h>

namespace eng {

// Writes the ASCII form of s to out; returns "" or what is wrong and where.
inline std::string tomlToAscii(std::string_view s, std::string& out) {
  out.clear();
  out.reserve(s.size() + s.size() / 16);
  int line = 1;
  bool inString = false, inComment = false;
  auto at = [&](const char* what) { return "line " + std::to_string(line) + ": " + what; };
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = (unsigned char)s[i];
    if (c < 0x80) {
      if (c == '\n') {
        ++line;
        inString = inComment = false;
      } else if (inString && c == '\\' && i + 1 < s.size() && s[i + 1] != '\n') {
        out += (char)c;
        c = (unsigned char)s[++i];
        if (c >= 0x80) return at("a backslash before a non-ASCII character");
      } else if (!inComment && c == '"') {
        inString = !inString;
      } else if (!inString && c == '#') {
        inComment = true;
      }
      out += (char)c;
      continue;
    }
    if (!inString) return at(inComment ? "a comment must be plain ASCII" : "non-ASCII characters belong inside \"strings\"");
    // One UTF-8 sequence, checked, to its code point.
    int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (len == 0 || c >= 0xF5 || i + len > s.size()) return at("not UTF-8");
    unsigned cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
      unsigned char d = (unsigned char)s[i + k];
      if ((d & 0xC0) != 0x80) return at("not UTF-8");
      cp = cp << 6 | (d & 0x3F);
    }
    if (cp < 0x80 || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return at("not UTF-8");
    char esc[12];
    if (cp <= 0xFFFF) std::snprintf(esc, sizeof esc, "\\u%04X", cp);
    else std::snprintf(esc, sizeof esc, "\\U%08X", cp);
    out += esc;
    i += len - 1;
  }
  return "";
}

// Reads a TOML text whole into `out` (readied by tomlToAscii first). Returns
// "" or what is wrong, beginning with `what` and naming the line.
inline std::string parseToml(std::string_view text, std::string_view what, std::string_view file, toml::table& out) {
  std::string ascii;
  if (std::string bad = tomlToAscii(text, ascii); !bad.empty()) return std::string(what) + ", " + bad;
  try {
    out = toml::parse(ascii, file);
  } catch (const toml::parse_error& e) {
    return std::string(what) + ", line " + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
  }
  return "";
}

// A whole number from a TOML value: an integer, or a float that holds one
// exactly (3.0). The reader's own conversion casts any float to an integer,
// which is undefined for one out of range (8.8e25), so floats are checked here.
template <class View>
std::optional<int64_t> wholeNumber(const View& v) {
  if (auto i = v.template value_exact<int64_t>()) return *i;
  if (auto d = v.template value_exact<double>())
    if (std::isfinite(*d) && std::floor(*d) == *d && std::fabs(*d) <= 9007199254740992.0) return (int64_t)*d;
  return std::nullopt;
}

// The first key of a TOML table that is not one of `known`, or "" when
// there is none: a misspelt key is refused rather than read as absent.
template <class Table>
std::string unknownKey(const Table& t, std::initializer_list<std::string_view> known) {
  for (auto&& [key, node] : t) {
    (void)node;
    if (std::find(known.begin(), known.end(), key.str()) == known.end()) return std::string(key.str());
  }
  return "";
}

// The first dotted path in a TOML document that is not one of `known` (a
// range of dotted paths), or "" when there is none. A table is looked into
// when a known path lies inside it.
template <class Table, class Known>
std::string unknownPath(const Table& t, const Known& known, const std::string& at = "") {
  for (auto&& [key, node] : t) {
    const std::string path = at + std::string(key.str());
    bool leaf = false, inside = false;
    for (std::string_view k : known) {
      leaf |= k == path;
      inside |= k.size() > path.size() && k.substr(0, path.size()) == path && k[path.size()] == '.';
    }
    if (inside && node.as_table()) {
      if (std::string deeper = unknownPath(*node.as_table(), known, path + "."); !deeper.empty()) return deeper;
    } else if (!leaf) {
      return path;
    }
  }
  return "";
}

}  // namespace eng
