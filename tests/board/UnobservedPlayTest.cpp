// Play that nobody looks at leaves out what only the eyes need; the game
// must keep exactly the same state as play that is looked at.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/FullBoard.h"
#include "engine/Engine.h"
#include "events/Event_Manager.h"

namespace {

// The first line where two digests part, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string lx, ly;
  while (std::getline(x, lx) && std::getline(y, ly))
    if (lx != ly) return "looked at:   " + lx + "\nnobody looks: " + ly;
  return "one is longer";
}

// An hour of the full board with its breakdowns and bonus switch (every
// switch caught), looked at and not, and the picture changed midway: looked
// at for a while and left again.
TEST(UnobservedPlayTest, AnHourOfTheFullBoardKeepsTheSameStateWhetherLookedAtOrNot) {
  std::string digests[3];
  for (int run = 0; run < 3; ++run) {
    FullBoard full({.events = true, .catches = true, .observed = run == 0, .warmup = 0});
    if (run == 2) {
      full.RunFor(1200);
      full.engine->SetObserved(true);
      full.RunFor(600);
      full.engine->SetObserved(false);
      full.RunFor(1800);
    } else {
      full.RunFor(3600);
    }
    EXPECT_GE(full.events->check_count_, 100) << "the breakdown checks ran";
    digests[run] = full.Digest();
  }
  EXPECT_EQ(digests[0], digests[1]) << FirstDifference(digests[0], digests[1]);
  EXPECT_EQ(digests[0], digests[2]) << FirstDifference(digests[0], digests[2]);
}

}  // namespace
