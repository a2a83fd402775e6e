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

ProgressFile::ProgressFile(pf::Platform& pf, std::string name)
    : pf_(pf), name_(std::move(name)), doc_(std::make_unique<Doc>()) {}
ProgressFile::~ProgressFile() = default;

bool ProgressFile::exists() { return loaded_ || pf_.fileExists(name_); }

void ProgressFile::createEmpty() {
  doc_->ini.Reset();
  loaded_ = true;
  dirty_ = false;
  out_.clear();
  pf_.writeFile(name_, "");
}

void ProgressFile::open() {
  if (loaded_) return;
  loaded_ = true;
  doc_->ini.Reset();
  if (auto data = pf_.readFile(name_)) doc_->ini.LoadData(data->data(), data->size());
}

double ProgressFile::read(const char* section, const char* key, double def) {
  const char* v = doc_->ini.GetValue(section, key, nullptr);
  if (!v) return def;
  char* end = nullptr;
  double d = std::strtod(v, &end);
  while (end && (*end == ' ' || *end == '\t' || *end == '\r')) ++end;
  // A value that cannot be read as a number counts as absent.
  if (end == v || !end || *end != '\0' || !std::isfinite(d)) return def;
  return d;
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
  out_.clear();
  doc_->ini.Save(out_);
  pf_.writeFile(name_, out_);
}

}  // namespace vk
