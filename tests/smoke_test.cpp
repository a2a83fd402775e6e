/*
 * Plays the start script and expects the menu at frame 90.
 */
#include <gtest/gtest.h>

#include "support.h"

TEST(Smoke, StartupReachesMenu) {
  t::Run r = t::play(t::kToMenu);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.screenFrame("rmmain"), 90);
}
