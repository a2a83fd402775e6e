// A small JSON Lines writer for the trace.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace pf {

// Commas hang on one flag: fresh_ is true when the next item needs none before it.
// open('{').key("f").num(3).key("ev").str("end").close('}') gives {"f":3,"ev":"end"}. Nothing
// checks that brackets pair or that a key gets a value; that is the caller's job.
class JsonLine {
 public:
  JsonLine& key(std::string_view k) {
    sep();
    // str calls sep too, and the sep above has just cleared the flag; without this a second comma
    // would precede the name.
    fresh_ = true;
    str(k);
    s_ += ':';
    fresh_ = true;
    return *this;
  }
  JsonLine& str(std::string_view v) {
    sep();
    s_ += '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up pass through unchanged instead of counting as
    // negative and being escaped.
    for (unsigned char c : v) {
      switch (c) {
        case '"': s_ += "\\\""; break;
        case '\\': s_ += "\\\\"; break;
        case '\n': s_ += "\\n"; break;
        case '\r': s_ += "\\r"; break;
        case '\t': s_ += "\\t"; break;
        default:
          if (c < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            s_ += b;
          } else {
            s_ += (char)c;
          }
      }
    }
    s_ += '"';
    return *this;
  }
  JsonLine& num(double v) {
    sep();
    char b[32];
    // JSON has no NaN or infinity. Below 1e15 the cast fits, and 1500000000000 keeps its digits,
    // where %.10g would print 1.5e+12.
    if (!std::isfinite(v)) std::snprintf(b, sizeof b, "null");
    else if (v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(b, sizeof b, "%lld", (long long)v);
    else std::snprintf(b, sizeof b, "%.10g", v);
    s_ += b;
    return *this;
  }
  JsonLine& boolean(bool v) {
    sep();
    s_ += v ? "true" : "false";
    return *this;
  }
  JsonLine& null() {
    sep();
    s_ += "null";
    return *this;
  }
  JsonLine& open(char c) {
    sep();
    s_ += c;
    fresh_ = true;
    return *this;
  }
  JsonLine& close(char c) {
    s_ += c;
    fresh_ = false;
    return *this;
  }
  JsonLine& color(uint32_t rgb) {
    char b[8];
    std::snprintf(b, sizeof b, "#%06X", rgb & 0xFFFFFF);
    return str(b);
  }
  const std::string& text() const { return s_; }
  void clear() {
    s_.clear();
    fresh_ = true;
  }

 private:
  void sep() {
    if (!fresh_) s_ += ',';
    fresh_ = false;
  }
  std::string s_;
  bool fresh_ = true;
};

}  // namespace pf
