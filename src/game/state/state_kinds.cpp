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
    g.skor = 1;
    g.high = 0;
    g.skor3 = 0;
    g.aaa = 0;
    g.sound = 0;
    // A missing file reads as empty; it is made by the first write.
    ProgressFile& f = *G().xyz;
    f.open();
    g.high = f.read("highscore", 0);
    g.aaa = f.read("tes", 0);
    f.close();
  }
  void onStep() override {
    ProgressFile& f = *G().xyz;
    tellIfUnsaved();
    // A better best level on disk (another game's, or one this game could
    // not read at start) is taken in: high only rises.
    f.open();
    if (double stored = f.read("highscore", 0); stored > g.high) g.high = stored;
    // Both values go to storage in one write, and only when they changed.
    if (g.skor > g.high) {
      g.high = g.skor;
      f.write("highscore", g.high);
    }
    f.write("tes", g.aaa);
    f.close();
    if (g.sound == 2) g.sound = 0;
    if (g.sound == 1) stopAll();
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
    bool ok = G().xyz->poll();
    ok = G().xyz1->poll() && ok;
    ok = !rt().platform().takeLostSave() && ok;
    if (ok || G().toldUnsaved) return;
    G().toldUnsaved = true;
    rt().showMessage(kUnsaved, false);
  }
  static constexpr const char* kUnsaved = "Progres tidak dapat disimpan";
};

// Keeps xyz1.ini.
class OSkor2 : public Kind {
 public:
  void onCreate() override {
    g.skor2 = 51;
    g.high2 = 0;
    g.skor3 = 1;
    g.high3 = 0;
    ProgressFile& f = *G().xyz1;
    f.open();
    g.high2 = f.read("highscore", 0);
    g.high3 = f.read("highscore3", 0);
    f.close();
  }
  void onStep() override {
    ProgressFile& f = *G().xyz1;
    f.open();
    if (g.skor2 > g.high2) {
      g.high2 = g.skor2;
      f.write("highscore", g.high2);
    }
    if (g.skor3 > g.high3) {
      g.high3 = g.skor3;
      f.write("highscore3", g.high3);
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
    if (t == 0) rt().gotoNext();
  }
};

// Second start-up screen.
class ODetik : public Kind {
 public:
  void onCreate() override { timer[0] = 30; }
  void onStart() override { play(sn1); }
  void onTimer(int t) override {
    if (t == 0) rt().gotoNext();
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

// The generic buttons that move one step along the screen order.
class OStep : public Kind {
 public:
  explicit OStep(int dir) : dir_(dir) {}
  void onRelease() override {
    if (dir_ > 0) rt().gotoNext();
    else rt().gotoPrev();
  }

 private:
  int dir_;
};

}  // namespace

void registerStateKinds(eng::Runtime& rt) {
  reg<OSkor>(rt, "oskor", nullptr);
  reg<OSkor2>(rt, "oskor2", nullptr);
  reg<OInit>(rt, "oInit", nullptr);
  reg<ODetik>(rt, "ODETIK", nullptr);
  reg<OBackTo>(rt, "oBack", nullptr, rt.screenNamed("rmmain"), true);
  reg<OBackTo>(rt, "obmain", nullptr, rt.screenNamed("rmmain"), false);
  reg<OBackTo>(rt, "oblv2", nullptr, rt.screenNamed("rmLevel2"), false);
  reg<OBackTo>(rt, "oblv3", nullptr, rt.screenNamed("rmLevel3"), false);
  reg<OBackTo>(rt, "oblv4", nullptr, rt.screenNamed("rmlevel4"), false);
  reg<OBackTo>(rt, "oblv5", nullptr, rt.screenNamed("rmlevel5"), false);
  reg<OStep>(rt, "oNext", "btn_onward", 1);
  reg<OStep>(rt, "oprev", "btn_back", -1);
}

}  // namespace vk
