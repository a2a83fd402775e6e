/*
 * Writes the game's outside calls as trace lines, one JSON object each, and keeps its drawing for
 * pictures on demand. A line is begun, given its keys and ended before the next one starts,
 * because the trace has a single line buffer. Saves are the exception to writing at once: their
 * names gather under a lock until flushSaves. Drawing is kept only while a painter is set.
 */
#include "platform/headless/headless_platform.h"

namespace pf {

// Leaves the object open so the caller can chain its own keys after f and ev; end() closes it.
JsonLine& Trace::beginAt(const char* ev, unsigned long long f) {
  line_.clear();
  line_.open('{').key("f").num((double)f).key("ev").str(ev);
  return line_;
}

void Trace::end() {
  line_.close('}');
  std::fwrite(line_.text().data(), 1, line_.text().size(), out_);
  std::fputc('\n', out_);
  // Each line reaches the file at once, so a killed run's trace is true to its last line.
  std::fflush(out_);
}

void HeadlessPlatform::playSound(int id, bool loop) {
  trace_.begin("sound").key("op").str("play").key("name").str(soundName(id)).key("loop").boolean(loop);
  trace_.end();
}

void HeadlessPlatform::stopSound(int id) {
  trace_.begin("sound").key("op").str("stop").key("name").str(soundName(id));
  trace_.end();
}

void HeadlessPlatform::stopAllSounds() {
  trace_.begin("sound").key("op").str("stop_all");
  trace_.end();
}

// Only a write that succeeded is noted. The lock covers the list alone, so a slow write does not
// hold up flushSaves.
bool HeadlessPlatform::writeFile(std::string_view name, StorageRole role, std::string_view data) {
  std::string stored = storedName(name, role);
  bool ok = storage_.write(stored, data);
  if (ok) {
    std::lock_guard<std::mutex> lock(savedMu_);
    saved_.push_back(std::move(stored));
  }
  return ok;
}

// The names are swapped out under the lock and traced after it is released. The frame comes from
// the caller, so the lines carry that number whatever trace_.frame would say.
void HeadlessPlatform::flushSaves(unsigned long long frame) {
  std::vector<std::string> names;
  {
    std::lock_guard<std::mutex> lock(savedMu_);
    names.swap(saved_);
  }
  for (const std::string& n : names) {
    trace_.beginAt("save", frame).key("file").str(n);
    trace_.end();
  }
}

void HeadlessPlatform::screenStarted(std::string_view name) {
  pacing_.screenChanged();
  trace_.begin("screen").key("name").str(name);
  trace_.end();
}

void HeadlessPlatform::messageShown(std::string_view text, bool modal) {
  trace_.begin("message").key("text").str(text).key("modal").boolean(modal);
  trace_.end();
}

void HeadlessPlatform::messageDismissed() {
  trace_.begin("dismiss");
  trace_.end();
}

void HeadlessPlatform::openUrl(std::string_view url) {
  trace_.begin("url").key("url").str(url);
  trace_.end();
}

void HeadlessPlatform::share(std::string_view text) {
  trace_.begin("share").key("text").str(text);
  trace_.end();
}

void HeadlessPlatform::endGame() {
  // Saves still waiting must come before the "end" line.
  flushSaves(trace_.frame ? trace_.frame() : 0);
  trace_.begin("end");
  trace_.end();
}

void HeadlessPlatform::ads(const char* op, const char* declined) {
  JsonLine& l = trace_.begin("ads").key("op").str(op);
  // The key is left out when nothing was declined, so its presence alone marks a refused show.
  if (declined) l.key("declined").str(declined);
  trace_.end();
}

void HeadlessPlatform::beginFrame(int background) {
  if (painter_) last_.beginFrame(background);
}

void HeadlessPlatform::drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint,
                                  double alpha) {
  if (painter_) last_.drawSprite(sprite, frame, x, y, scale, tint, alpha);
}

void HeadlessPlatform::drawText(int font, std::string_view s, double x, double y, uint32_t rgb, Align align,
                                double wrap) {
  if (painter_) last_.drawText(font, s, x, y, rgb, align, wrap);
}

void HeadlessPlatform::fillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) {
  if (painter_) last_.fillRect(x, y, w, h, rgb, alpha);
}

bool HeadlessPlatform::shot(int fd, std::string& err) {
  if (!painter_) {
    err = "this build has no renderer";
    return false;
  }
  // The kept drawing is replayed as one whole frame, since savePng writes the last finished one.
  painter_->beginFrame(last_.background());
  last_.replay(*painter_);
  painter_->endFrame();
  return painter_->savePng(fd, err);
}

}  // namespace pf
