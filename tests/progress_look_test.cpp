// What a player sees of their progress and of where a button leads: ticks on
// solved levels and a ring on the one to play now, each open group's count,
// what opens a locked one, and button pictures that name their destination.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inprocess.h"

namespace {

// Everything a frame draws, the look's art included.
struct Frame : pf::Painter {
  struct Op {
    int sprite, frame;
    std::string text;
    double x, y;
  };
  std::vector<Op> ops;
  void beginFrame(int) override { ops.clear(); }
  void drawSprite(int sprite, int frame, double x, double y, double, uint32_t, double) override {
    ops.push_back({sprite, frame, "", x, y});
  }
  void drawText(int, std::string_view s, double x, double y, uint32_t, pf::Align, double) override {
    ops.push_back({-1, -1, std::string(s), x, y});
  }
  void fillRect(double, double, double, double, uint32_t, double) override {}
  void endFrame() override {}
  bool savePng(int, std::string&) override { return true; }
};

struct Seen {
  t::Game g;
  Frame frame;
  Seen(double high) {
    EXPECT_EQ(g.error, "");
    g.platform.setPainter(&frame);
    g.frames(91);
    g.state().high = high;
  }
  void show(const std::string& screen) {
    g.rt->queueHandler([this, screen] { g.rt->gotoScreen(screen); });
    g.frames(2);
    std::string err;
    EXPECT_TRUE(g.platform.shot(-1, err)) << err;
  }
  int sprite(const char* name) const { return g.rt->assets().sprite(name); }
  eng::Box box(const std::string& kind) const {
    eng::Box b;
    const eng::Element* e = g.rt->find(std::string_view(kind));
    EXPECT_TRUE(e && e->box(b)) << kind;
    return b;
  }
  // The frame of the mark drawn over the middle of a box, or -1.
  int markOver(const eng::Box& b) const {
    for (const Frame::Op& o : frame.ops)
      if (o.sprite == sprite("tile_marks") && o.x == (b.l + b.r) / 2 && o.y == (b.t + b.b) / 2) return o.frame;
    return -1;
  }
  bool wrote(const std::string& s, const eng::Box* in = nullptr) const {
    for (const Frame::Op& o : frame.ops)
      if (o.text == s && (!in || (o.x >= in->l && o.x <= in->r && o.y >= in->t - 10 && o.y <= in->b))) return true;
    return false;
  }
};

TEST(ProgressLook, SolvedLevelsAreTickedAndTheNextOneRinged) {
  struct Case {
    double high;
    int group;
    int firstSolvedOnScreen;  // levels below high are solved; high is the one to play
  } cases[] = {{1, 1, 0}, {13, 2, 0}, {13, 1, 0}, {57, 6, 0}, {230, 23, 0}, {231, 23, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "high " << c.high << ", group " << c.group);
    Seen s(c.high);
    s.show((c.group <= 3 ? "rmLevel" : "rmlevel") + std::to_string(c.group));
    for (int L = 10 * (c.group - 1) + 1; L <= 10 * c.group; ++L) {
      SCOPED_TRACE(L);
      const std::string kind = vk::levelTileName(L);
      eng::Box b = s.box(kind);
      const int want = L < c.high ? 0 : L == c.high ? 1 : -1;
      EXPECT_EQ(s.markOver(b), want);
      // A locked tile still names its level; an open one draws its own number.
      EXPECT_EQ(s.wrote(std::to_string(L), &b), true);
    }
  }
}

TEST(ProgressLook, EachOpenGroupCountsItsSolvedLevels) {
  struct Case {
    double high;
    const char* kind;
    const char* count;  // "" for a locked group: no count
  } cases[] = {
      {1, "OLV1", "0/10"},    {1, "olv2", ""},           {13, "OLV1", "10/10"}, {13, "olv2", "2/10"},
      {13, "OLV3", ""},        {13, "olvllebaran", "0/10"}, {57, "olvllebaran", "6/10"}, {57, "oblv6", "6/10"},
      {221, "olv23", "0/10"}, {231, "olv23", "10/10"},    {231, "OLV1", "10/10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "high " << c.high << ", " << c.kind);
    Seen s(c.high);
    s.show("rmain");
    eng::Box b = s.box(c.kind);
    bool any = false;
    for (int n = 0; n <= 10; ++n) any |= s.wrote(std::to_string(n) + "/10", &b);
    if (*c.count) EXPECT_TRUE(s.wrote(c.count, &b));
    else EXPECT_FALSE(any);
  }
}

TEST(ProgressLook, TheLockedMessageSaysWhatOpensIt) {
  struct Case {
    const char* screen;
    const char* kind;
    const char* says;
  } cases[] = {
      {"rmain", "olv5", "Selesaikan level 40#untuk membukanya"},
      {"rmain", "olv23", "Selesaikan level 220#untuk membukanya"},
      {"rmLevel2", "orm15", "Selesaikan level 14#untuk membukanya"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Seen s(13);
    s.show(c.screen);
    s.g.press(c.kind);
    s.g.frames(1);
    ASSERT_EQ(s.g.rt->modalText(), "Terkunci");
    std::string err;
    ASSERT_TRUE(s.g.platform.shot(-1, err)) << err;
    EXPECT_TRUE(s.wrote(c.says));
  }
  // An open button's box says nothing of the kind.
  Seen s(13);
  s.show("rmain");
  s.g.press("olv2");
  EXPECT_FALSE(s.g.rt->modalOpen());
}

TEST(ProgressLook, ButtonPicturesNameWhereTheyLead) {
  // Each button whose picture carries words, and the screen a press or release leads to.
  struct Case {
    const char* screen;
    const char* kind;
    const char* picture;
    const char* leadsTo;
  } cases[] = {
      {"rmmain", "olinkmap", "btn_map", "rmain"},       {"rmmain", "oplay", "btn_play", "rmain"},
      {"rmmain", "olinkmore", "btn_more", "rmmore"},    {"rmmain", "olinkshare", "btn_share_small", "rmshare"},
      {"rmmore", "olinkquiz", "btn_quiz", "rmteaser"},  {"rmmore", "oNext", "btn_onward", "rmpromo"},
      {"rmLevel2", "object588", "group_button", "rmLevel1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Seen s(13);
    s.show(c.screen);
    const eng::KindId k = s.g.rt->kindId(c.kind);
    EXPECT_EQ(s.g.rt->kindSprite(k), s.sprite(c.picture));
    eng::Box b = s.box(c.kind);
    const double x = (b.l + b.r) / 2, y = (b.t + b.b) / 2;
    s.g.frames(1, {{pf::Input::Press, x, y, 0}});
    s.g.frames(2, {{pf::Input::Release, x, y, 0}});
    EXPECT_EQ(s.g.rt->currentScreenName(), c.leadsTo);
  }
  // The second S waits for HAPUS in a look of its own, not a spent tile's.
  Seen s(13);
  EXPECT_EQ(s.g.rt->kindSprite(s.g.rt->kindId("S2")), s.sprite("tile_S2"));
  EXPECT_NE(s.sprite("tile_S2"), s.sprite("tile_S"));
}

}  // namespace

namespace {

// The game's own pages say what they are and what a tap does; the festive
// group says when its levels open, until they do.
TEST(ProgressLook, PagesSayWhatTheyAreAndWhatATapDoes) {
  struct Case {
    const char* screen;
    double high;
    const char* caption;
    bool shown;
  } cases[] = {
      {"rmmore", 1, "GAME LAIN DARI KAMI", true},
      {"rmmore", 1, "Ketuk untuk membuka tokonya", true},
      {"rmteaser", 1, "Ketuk ikonnya untuk memasang kuisnya.", true},
      {"rmshare", 1, "lewat aplikasi#di ponselmu", true},
      {"rmshare", 1, "di Facebook,#ajak teman", true},
      {"rmlevel6", 13, "Level Lebaran terbuka satu per satu#setelah level 50 selesai", true},
      {"rmlevel6", 51, "Level Lebaran terbuka satu per satu#setelah level 50 selesai", false},
      {"rmlevel7", 13, "Level Lebaran terbuka satu per satu#setelah level 50 selesai", false},
      {"rmmain", 1, "GAME LAIN DARI KAMI", false},
      {"rmmore", 1, "ajak teman#di Facebook", true},
      {"rmmore", 1, "tautan game#di Facebook", true},
      {"rmshare", 1, "ajak teman#di Facebook", false},
      {"rmteaser", 1, "Pertanyaannya muncul setelah jawaban...", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen << ", high " << c.high << ": " << c.caption);
    Seen s(c.high);
    s.show(c.screen);
    EXPECT_EQ(s.wrote(c.caption), c.shown);
  }
}

}  // namespace

namespace {

const char kClueComes[] = "Buntu? Tekan PETUNJUK";

// Where the first hint will come, until it comes, on a riddle whose card
// leaves the room (a riddle of seven lines, the most a riddle has, does not).
TEST(ProgressLook, TheLevelScreenSaysWhereAHintComesUntilItDoes) {
  struct Case {
    int level;
    const char* riddle;  // in place of the level's own, or null
    bool saysBefore;
  } cases[] = {
      {1, nullptr, true},
      {150, nullptr, true},
      {150, "Satu#dua#tiga#empat#lima#Apakah aku?", true},
      {150, "Satu#dua#tiga#empat#lima#enam#Apakah aku?", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << ": " << (c.riddle ? c.riddle : "its own riddle"));
    Seen s(230);
    if (c.riddle) s.g.velkaro.content.levels[c.level].riddle = c.riddle;
    s.g.level(c.level);
    s.g.frames(2);
    std::string err;
    ASSERT_TRUE(s.g.platform.shot(-1, err)) << err;
    EXPECT_EQ(s.wrote(kClueComes), c.saysBefore);
    eng::Box b = s.box("op1a");
    s.g.frames(1, {{pf::Input::Press, (b.l + b.r) / 2, (b.t + b.b) / 2, 0}});
    s.g.frames(3, {{pf::Input::Release, (b.l + b.r) / 2, (b.t + b.b) / 2, 0}});
    ASSERT_EQ(s.g.rt->find(s.g.rt->kindId("op1a"))->frame, 1u);  // the first hint is out
    ASSERT_TRUE(s.g.platform.shot(-1, err)) << err;
    EXPECT_FALSE(s.wrote(kClueComes));
  }
}

// The card after a level names the level just solved: the one before the level to play.
TEST(ProgressLook, TheCardNamesTheLevelJustSolved) {
  struct Case {
    double next;
    const char* says;
  } cases[] = {{2, "LEVEL 1 SELESAI!"}, {51, "LEVEL 50 SELESAI!"}, {230, "LEVEL 229 SELESAI!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Seen s(c.next);
    s.g.state().skor = c.next;
    s.show("r1");
    EXPECT_TRUE(s.wrote(c.says));
    EXPECT_TRUE(s.wrote("Bagikan"));
  }
}

}  // namespace
