// The desktop game: the window, and scripts played in it.
#include "app/desktop_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/game.h"
#include "app/runner.h"
#include "app/script.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/offscreen.h"

namespace vk {

namespace {

// SDL hands over the string, so it is copied and then freed with SDL_free. Trailing slashes go,
// but a lone "/" stays. An empty result makes runDesktop give up with a message.
std::string prefDir() {
  char* p = SDL_GetPrefPath("Velkaro", "Velkaro");
  if (!p) return "";
  std::string dir = p;
  SDL_free(p);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

Host::Options desktopHost() {
  Host::Options o;
  o.houseAds = true;
  if (const char* v = std::getenv("VELKARO_HOUSE_ADS"); v && std::strcmp(v, "unpaced") == 0)
    o.pacing = pf::AdPacing::Rules::unpaced();
  return o;
}

std::string openDesktop(sdl::Desktop& desk, Host& host, const Settings& s, bool keepFrames) {
  sdl::Desktop::Options o;
  o.connection = s.connection;
  o.keepFrames = keepFrames;
  // The house-ad cards take turns: the one due next is made ready (desktopFrame).
  if (pf::HouseAds* ads = host.ads()) o.inTurn = ads->cardSprite();
  return desk.open(host.game().assets, std::move(o));
}

void desktopFrame(sdl::Desktop& desk, Host& host, const std::vector<pf::Input>* scripted) {
  std::vector<pf::Input>& in = desk.takeInput(scripted == nullptr);
  if (scripted) in.insert(in.end(), scripted->begin(), scripted->end());
  // The player's game waits while the window is minimised, and goes on from
  // where it was when it is seen again (the pacing's clock starts afresh
  // after a stall); closing the window ends it all the same. A script plays
  // on: its trace is the same however the window is shown.
  else
    host.setHidden(desk.hidden() && std::none_of(in.begin(), in.end(),
                                                 [](const pf::Input& i) { return i.type == pf::Input::Quit; }));
  // The card the next interstitial shows is made ready before it is asked for.
  if (pf::HouseAds* ads = host.ads(); ads && !ads->cardShown()) desk.prepareNext(ads->cardSprite(), ads->nextCardProduct());
  host.iterate(in);
  desk.show(&host.input());
}

int runDesktop(const pf::GameFolder& folder, const std::string& dataDir, const std::string& scriptFile,
               const pf::ScriptLimits& limits) {
  pf::ScriptFile script;
  if (!scriptFile.empty() && !openScript(scriptFile, limits, script)) return 2;
  std::string dir = dataDir.empty() ? prefDir() : dataDir;
  if (dir.empty() || !pf::makeDirs(dir)) {
    std::fprintf(stderr, "velkaro: cannot use data folder %s\n", dir.c_str());
    return 1;
  }

  // The game outlives the window, which holds its pictures to the end.
  Game game;
  sdl::Desktop desk(folder, dir);
  // (Leaving waits for the progress to be on disk: the host's end.)
  Host host(desk);
  if (std::string e = host.init(game, desktopHost()); !e.empty()) {
    std::fprintf(stderr, "velkaro: %s\n", e.c_str());
    return 1;
  }
  const bool scripted = !scriptFile.empty();
  if (std::string e = openDesktop(desk, host, game.settings, scripted); !e.empty()) {
    std::fprintf(stderr, "velkaro: %s\n", e.c_str());
    return 1;
  }

  if (!scripted) {
    while (!host.ended()) desktopFrame(desk, host);
    return 0;
  }
  // The script's trace (its dumps) goes to standard output, as headless.
  pf::Trace trace(stdout);
  host.ads()->declined = [&trace](const char* call, const char* why) {
    trace.begin("ads").key("op").str(call).key("declined").str(why);
    trace.end();
  };
  pf::RunnerHooks hooks;
  hooks.runFrame = [&](const std::vector<pf::Input>& in) { desktopFrame(desk, host, &in); };
  hooks.shot = [&](int fd, std::string& why) { return desk.shot(fd, why); };
  hooks.setOnline = [&](bool on) { desk.forceOnline(on); };
  hooks.openLevel = [&](int L) { openLevel(game, L); };
  std::string err;
  int rc = pf::runScript(host.runtime(), &trace, script, hooks, limits, err);
  host.ads()->declined = nullptr;
  if (rc != 0) std::fprintf(stderr, "%s\n", err.c_str());
  std::fflush(stdout);
  return rc;
}

std::unique_ptr<pf::Painter> makeOffscreenPainter(const eng::Assets& assets, const std::string& root) {
  return std::make_unique<sdl::OffscreenPainter>(assets, root);
}

}  // namespace vk
