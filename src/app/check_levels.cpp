/*
 * Checks the level data as a whole and collects its faults instead of stopping at the first.
 * checkLevels prints what levelFaults returns; levelFaults reads the files, loads rules and
 * levels, then checks text fit and cards. makeFitSetup supplies the fonts and panels for the fit
 * check. Unreadable files, a bad manifest or bad settings go to err and end the check early, while
 * problems in the rules or levels become entries in the list.
 */
#include "app/check_levels.h"

#include <cstdio>

#include "game/game.h"
#include "game/settings.h"

namespace vk {

std::string makeFitSetup(const eng::Assets& assets, const std::string& root, pf::TextMeasure& m, FitSetup& out) {
  auto font = [&](const char* name, Measure& into) -> std::string {
    int id = assets.font(name);
    if (id < 0) return std::string("manifest: no font ") + name;
    const eng::FontInfo& f = assets.fonts()[id];
    std::string file = pf::findFontFile(f.face, root);
    if (file.empty()) return "font " + f.face + " not found (the game's faces are in assets/fonts)";
    std::string err;
    int h = m.open(file, (int)f.size, err);
    if (h < 0) return err;
    // The closure keeps a reference to m and a copy of the font handle, so m must outlive every
    // use of the setup.
    into = [&m, h](std::string_view s, double wrap) {
      pf::TextExtent e = m.measure(h, s, wrap);
      return TextBox{e.w, e.h, std::move(e.lines), std::move(e.lineW)};
    };
    return "";
  };
  for (auto [name, into] : {std::pair<const char*, Measure*>{"riddle", &out.riddleFont},
                            {"answer", &out.answerFont}, {"fontMain", &out.cardFont}})
    if (std::string e = font(name, *into); !e.empty()) return e;
  for (auto [name, into] : {std::pair<const char*, eng::PanelInfo*>{"riddle", &out.riddle},
                            {"answer", &out.answer}, {"card", &out.card}}) {
    const eng::PanelInfo* p = assets.panel(name);
    if (!p) return std::string("manifest: no panel ") + name;
    *into = *p;
  }
  // The mask and the hint stand on a panel of their own, or on the riddle's.
  const eng::PanelInfo* clue = assets.panel("clue");
  out.clue = clue ? *clue : out.riddle;
  return "";
}

std::vector<std::string> levelFaults(const pf::GameFolder& folder, std::string& err) {
  DataFiles files;
  eng::Assets assets;
  Settings settings;
  pf::FolderOnlyPlatform data(folder);
  err = readDataFiles(data, files);
  // Each step runs only if the one before left err empty, so err names the first failure.
  if (err.empty()) err = assets.load(files.manifest);
  if (err.empty()) err = loadSettings(files.settings, settings);
  if (!err.empty()) return {};
  auto content = std::make_unique<Content>();
  std::vector<std::string> faults;
  Rules rules;
  std::string first = loadRules(files.rules, rules);
  if (first.empty()) first = loadContent(files.levels, rules, *content, kRequireAllLevels, &faults);
  // Added only when the list is empty, so a fault already collected by loadContent is not reported
  // twice.
  if (faults.empty() && !first.empty()) faults.push_back(first);  // a fault of the file as a whole
  pf::TextMeasure m;
  FitSetup setup;
  // The fit and card checks run even after loading found faults, so one run shows as much as
  // possible. A missing font or panel costs only the fit check.
  if (std::string e = makeFitSetup(assets, folder.root(), m, setup); !e.empty()) faults.push_back("text fit: " + e);
  else
    for (std::string& f : textFitFaults(*content, setup)) faults.push_back(std::move(f));
  for (std::string& f : cardFaults(*content, settings.storePage)) faults.push_back(std::move(f));
  return faults;
}

int checkLevels(const pf::GameFolder& folder) {
  std::string err;
  std::vector<std::string> faults = levelFaults(folder, err);
  if (!err.empty()) {
    std::fprintf(stderr, "velkaro: %s\n", err.c_str());
    return 1;
  }
  // Faults go to standard output and the verdict to standard error, so the list can be piped
  // alone.
  for (const std::string& f : faults) std::printf("%s\n", f.c_str());
  std::fprintf(stderr, "velkaro: %s\n", faults.empty() ? "the level data passes every check" : "the level data has faults");
  return faults.empty() ? 0 : 1;
}

}  // namespace vk
