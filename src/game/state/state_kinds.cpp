// The keepers of the progress files, the start-up chain and the back key.
#include "game/game.h"
#include "game/state/progress.h"

namespace vk {

namespace {

// Lives for the whole run: sets the globals up, keeps the best level in
// xyz.ini (the progress rule) and applies the mute.
class OSkor : public Kind {
 public:
  void onCreate() override {
    persistent = true;
    state().skor = 1;
    state().high = 0;
    state().skor3 = 0;
    state().aaa = 0;
    state().sound = 0;
    // A missing file reads as empty; it is made by the first write.
    ProgressFile& f = *game().xyz;
    f.open();
    state().high = f.read("highscore", 0);
    state().aaa = f.read("tes", 0);
    f.close();
  }
  void onStep() override {
    ProgressFile& f = *game().xyz;
    tellIfUnsaved();
    // A better best level on disk (another game's, or one this game could
    // not read at start) is taken in: high only rises.
    f.open();
    if (double stored = f.read("highscore", 0); stored > state().high) state().high = stored;
    // Both values go to storage in one write, and only when they changed.
    if (state().skor > state().high) {
      state().high = state().skor;
      f.write("highscore", state().high);
    }
    f.write("tes", state().aaa);
    f.close();
    if (state().sound == 2) state().sound = 0;
    if (state().sound == 1) stopAll();
    else rt().platform().resumeAllSounds();
  }
  // A share text that went to the clipboard rather than a share sheet.
  void onShared(pf::ShareOutcome o) override {
    rt().showMessage(o == pf::ShareOutcome::Copied ? "Teks disalin. Tempel untuk membagikan." : "Teks tidak bisa disalin.",
                     false);
  }

 private:
  // Once a run, without stopping play; each later change tries again.
  void tellIfUnsaved() {
    bool ok = game().xyz->poll();
    ok = game().xyz1->poll() && ok;
    ok = !rt().platform().takeLostSave() && ok;
    if (ok || game().toldUnsaved) return;
    game().toldUnsaved = true;
    rt().showMessage(kUnsaved, false);
  }
  static constexpr const char* kUnsaved = "Progres tidak dapat disimpan";
};

// Keeps xyz1.ini.
class OSkor2 : public Kind {
 public:
  void onCreate() override {
    state().skor2 = 51;
    state().high2 = 0;
    state().skor3 = 1;
    state().high3 = 0;
    ProgressFile& f = *game().xyz1;
    f.open();
    state().high2 = f.read("highscore", 0);
    state().high3 = f.read("highscore3", 0);
    f.close();
  }
  void onStep() override {
    ProgressFile& f = *game().xyz1;
    f.open();
    if (state().skor2 > state().high2) {
      state().high2 = state().skor2;
      f.write("highscore", state().high2);
    }
    if (state().skor3 > state().high3) {
      state().high3 = state().skor3;
      f.write("highscore3", state().high3);
    }
    f.close();
  }
};

// First start-up screen: the jingle starts 10 frames before moving on.
class OInit : public Kind {
 public:
  void onCreate() override {
    timer[1] = 50;
    timer[0] = 60;
  }
  void onTimer(int t) override {
    if (t == 1) play(snmain);
    if (t == 0) rt().gotoScreen(arg());
  }
};

// Second start-up screen.
class ODetik : public Kind {
 public:
  void onCreate() override { timer[0] = 30; }
  void onStart() override { play(sn1); }
  void onTimer(int t) override {
    if (t == 0) rt().gotoScreen(arg());
  }
};

// Back key to a fixed screen; with `ad`, an interstitial first.
class OBackTo : public Kind {
 public:
  OBackTo(const eng::Named* dest, bool ad) : dest_(dest), ad_(ad) {}
  void onBack() override {
    if (ad_) rt().platform().adsShowInterstitial();
    rt().gotoScreen(dest_->id);
  }

 private:
  const eng::Named* dest_;
  bool ad_;
};

// The generic onward and back buttons: to the screen their placement names.
class OStep : public Kind {
 public:
  void onRelease() override { rt().gotoScreen(arg()); }
};

}  // namespace

void registerStateKinds(Game& game) {
  eng::Runtime& rt = *game.rt;
  reg<OSkor>(game, "oskor", nullptr);
  reg<OSkor2>(game, "oskor2", nullptr);
  rt.setKindTakes(reg<OInit>(game, "oInit", nullptr), eng::Takes::Screen);
  rt.setKindTakes(reg<ODetik>(game, "ODETIK", nullptr), eng::Takes::Screen);
  reg<OBackTo>(game, "oBack", nullptr, rt.screenNamed("rmmain"), true);
  reg<OBackTo>(game, "obmain", nullptr, rt.screenNamed("rmmain"), false);
  reg<OBackTo>(game, "oblv2", nullptr, rt.screenNamed("rmLevel2"), false);
  reg<OBackTo>(game, "oblv3", nullptr, rt.screenNamed("rmLevel3"), false);
  reg<OBackTo>(game, "oblv4", nullptr, rt.screenNamed("rmlevel4"), false);
  reg<OBackTo>(game, "oblv5", nullptr, rt.screenNamed("rmlevel5"), false);
  rt.setKindTakes(reg<OStep>(game, "oNext", "btn_onward"), eng::Takes::Screen);
  rt.setKindTakes(reg<OStep>(game, "oprev", "btn_back"), eng::Takes::Screen);
}

}  // namespace vk
