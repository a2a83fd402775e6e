#include "game/state/progress.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#define SI_CONVERT_ICU
#include <SimpleIni.h>

namespace vk {

struct ProgressFile::Doc {
  CSimpleIniA ini{false, false, false};  // no multi-keys, no multi-line values
};

namespace {

// A number as the file holds it; false for anything else (absent, words, NaN, infinities).
bool number(const char* v, double& out) {
  if (!v) return false;
  char* end = nullptr;
  double d = std::strtod(v, &end);
  while (end && (*end == ' ' || *end == '\t' || *end == '\r')) ++end;
  if (end == v || !end || *end != '\0' || !std::isfinite(d)) return false;
  out = d;
  return true;
}

std::string withoutBom(const std::string& text) {
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) return text.substr(3);
  return text;
}

}  // namespace

ProgressFile::ProgressFile(pf::Platform& pf, std::string name)
    : pf_(pf), name_(std::move(name)), doc_(std::make_unique<Doc>()) {}
ProgressFile::~ProgressFile() = default;

bool ProgressFile::looksWhole(const std::string& raw) {
  std::string text = withoutBom(raw);
  bool score = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (unsigned char c : line)
      if (c < 0x20 && c != '\t') return false;
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == ';' || line[first] == '#') continue;
    if (line[first] == '[') {
      size_t close = line.find(']', first);
      if (close == std::string::npos) return false;
      std::string section = line.substr(first + 1, close - first - 1);
      if (section == "score") score = true;
      continue;
    }
    if (line.find('=') == std::string::npos) return false;
  }
  if (!score) return false;
  CSimpleIniA ini(false, false, false);
  if (ini.LoadData(text.data(), text.size()) < 0) return false;
  for (const char* key : {"highscore", "highscore3"}) {
    const char* v = ini.GetValue("score", key, nullptr);
    double d;
    if (v && !number(v, d)) return false;
  }
  return true;
}

bool ProgressFile::loadText(const std::string& text) {
  doc_->ini.Reset();
  std::string clean = withoutBom(text);
  return doc_->ini.LoadData(clean.data(), clean.size()) >= 0;
}

bool ProgressFile::exists() { return loaded_ || pf_.fileExists(name_); }

void ProgressFile::createEmpty() {
  loaded_ = true;
  dirty_ = false;
  doc_->ini.Reset();
  // A lost file comes back from its copy rather than starting over.
  if (auto bak = pf_.readFile(name_ + ".bak"); bak && looksWhole(*bak) && loadText(*bak)) {
    dirty_ = true;
    close();
    return;
  }
  pf_.writeFile(name_, "");
}

void ProgressFile::open() {
  if (loaded_) return;
  loaded_ = true;
  doc_->ini.Reset();
  auto data = pf_.readFile(name_);
  if (data && (data->empty() || looksWhole(*data))) {
    loadText(*data);
    return;
  }
  // Damaged or unreadable: take the last good copy, and keep the damaged bytes.
  if (data) {
    damaged_ = *data;
    keepDamaged_ = true;
  }
  if (auto bak = pf_.readFile(name_ + ".bak"); bak && looksWhole(*bak) && loadText(*bak)) {
    dirty_ = true;  // the next close restores the file from the copy
  }
}

double ProgressFile::read(const char* section, const char* key, double def) {
  double d;
  // A value that cannot be read as a number counts as absent.
  return number(doc_->ini.GetValue(section, key, nullptr), d) ? d : def;
}

void ProgressFile::write(const char* section, const char* key, double value) {
  const char* old = doc_->ini.GetValue(section, key, nullptr);
  char buf[64];
  if (value == std::floor(value) && std::fabs(value) < 1e15)
    std::snprintf(buf, sizeof buf, "%lld", (long long)value);
  else
    std::snprintf(buf, sizeof buf, "%.17g", value);
  if (old && std::strcmp(old, buf) == 0) return;
  doc_->ini.SetValue(section, key, buf);
  dirty_ = true;
}

void ProgressFile::close() {
  // A write that storage refused (read-only, full) is tried again with the
  // next change, not on every close.
  if (!dirty_) return;
  dirty_ = false;
  if (keepDamaged_) {
    if (!pf_.writeFile(name_ + ".damaged", damaged_)) return;
    keepDamaged_ = false;
    damaged_.clear();
  }
  out_.clear();
  doc_->ini.Save(out_);
  if (pf_.writeFile(name_, out_)) pf_.writeFile(name_ + ".bak", out_);
}

}  // namespace vk
