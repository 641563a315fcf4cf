// The popups that hide themselves: the notice and the level-up popup, on the
// engine's simulated clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/PopupScene.h"
#include "ui/ListView.h"

namespace {

engine::Vec3 Position(const engine::Component& popup) { return popup.gameObject().transform().localPosition; }
float Scale(const engine::Component& popup) { return popup.gameObject().transform().localScale.x; }

TEST(NoticeAutoHidePopupTest, ShowsForItsTimeThenFliesToItsPlaceAndHides) {
  PopupScene s;
  const engine::Vec3 target{-517, 733, 0};
  // The second argument is how long the notice stays and the third is where it flies. Opened at 0
  // s, it pops in until 0.2 s, leaves at 1.5 s and is gone at 2.0 s; the checks below fall inside
  // those phases.
  s.notice().OpenPopup("Gold +20%", 1.5f, target);
  EXPECT_EQ(s.notice().text_content_->GetText(), "Gold +20%");
  s.Run(0.25);
  EXPECT_FLOAT_EQ(Scale(s.notice()), 1) << "popped in after 0.2 s";
  s.Run(1.2);  // 1.45 s
  EXPECT_TRUE(s.notice().IsShown());
  EXPECT_EQ(Position(s.notice()), (engine::Vec3{0, 0, 0}));
  s.Run(0.3);  // 1.75 s: on its way
  EXPECT_TRUE(s.notice().IsShown());
  // At 1.75 s half of the flight time has passed. The bounds are loose, 50 of 517 and of 733, so
  // the test asks for movement the right way and not for one easing curve.
  EXPECT_LT(Position(s.notice()).x, -50);
  EXPECT_GT(Position(s.notice()).y, 50);
  EXPECT_LT(Scale(s.notice()), 1);
  s.Run(0.35);  // 2.1 s: the 0.5 s flight has landed
  EXPECT_FALSE(s.notice().gameObject().ActiveSelf());
  EXPECT_EQ(Position(s.notice()), (engine::Vec3{0, 0, 0})) << "reset for the next notice";
  EXPECT_FLOAT_EQ(Scale(s.notice()), 1);
}

TEST(NoticeAutoHidePopupTest, ANewNoticeReplacesTheOldOneAndKeepsOnlyItsOwnDelay) {
  struct Case {
    const char* name;
    double second_after;  // when the second notice opens, after the first
  };
  // The first hides after 3 s and is gone 0.5 s later.
  for (const Case& c : {Case{"while showing", 2.0}, Case{"while flying out", 3.3}}) {
    // 2.0 s falls in the first notice's stay, 3.3 s in its flight from 3.0 to 3.5 s. In both cases
    // a leftover timer or flight of the first would act on the second within a second of its
    // opening.
    SCOPED_TRACE(c.name);
    PopupScene s;
    s.notice().OpenPopup("first", 3.f, {300, 600, 0});
    s.Run(c.second_after);
    s.notice().OpenPopup("second", 3.f, {0, 0, 0});
    EXPECT_EQ(Position(s.notice()), (engine::Vec3{0, 0, 0})) << "back in place at once";
    EXPECT_EQ(s.notice().text_content_->GetText(), "second");
    s.Run(0.25);
    EXPECT_FLOAT_EQ(Scale(s.notice()), 1);
    s.Run(2.6);  // 2.85 s after the second open: the first's hide has long passed
    EXPECT_TRUE(s.notice().IsShown());
    EXPECT_FLOAT_EQ(Scale(s.notice()), 1);
    // The second's own times are 3 s of stay and 0.5 s of flight, so it is gone by 3.5 s.
    s.Run(0.75);  // 3.6 s
    EXPECT_FALSE(s.notice().IsShown());
  }
}

Level_Data Level(int32_t key, const char* title, float gold, int32_t gems, int32_t repair, int32_t charge) {
  Level_Data level;
  level.key_ = key;
  level.title_ = title;
  level.gold_ = gold;
  level.gem_reward_ = gems;
  level.repair_buff_ = repair;
  level.charge_buff_ = charge;
  return level;
}

std::vector<std::string> Lines(PopupScene& s) {
  std::vector<std::string> lines;
  // The list keeps rows it doesn't need as inactive objects, so only active ones count as lines on
  // screen.
  for (auto& row : s.levelup().list_view_->list_items_)
    if (row && row->ActiveSelf()) lines.push_back(row->Find("Title")->GetComponent<engine::Text>()->GetText());
  return lines;
}

TEST(LevelUpPopupTest, OneLineForEachThingTheNewLevelBrings) {
  struct Case {
    const char* name;
    Level_Data from, to;
    std::vector<std::string> lines;
  };
  // The starting level for the cases. The lines quote the new level's own numbers and not the gain
  // over this one: repair going from 5 to 10 reads 10%, charge going from 5 to 15 reads 15%.
  const Level_Data base = Level(4, "level_title_01", 10, 0, 5, 5);
  const Case cases[] = {
      {"nothing new", base, Level(5, "level_title_01", 10, 0, 5, 5), {}},
      {"everything",
       base,
       Level(5, "level_title_02", 12, 30, 10, 15),
       {"New title unlocked!", "Received 30 gems", "Offline earnings bonus up", "Self-repair time −10%",
        "Battery recharge +15%"}},
      {"gems only", base, Level(5, "level_title_01", 10, 3, 5, 5), {"Received 3 gems"}},
      // Smaller numbers on the new level bring no line.
      {"less is nothing", base, Level(5, "level_title_01", 9, 0, 4, 1), {}},
  };
  // One scene serves all the cases, so the two after "everything" also prove that its five rows
  // are put away again.
  PopupScene s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.levelup().OpenPopup(c.from, c.to);
    EXPECT_EQ(s.levelup().text_level_->GetText(), "5");
    EXPECT_EQ(Lines(s), c.lines);
    // The popup grows with its list: 520 with no line, 630 with one, 1070 with five.
    EXPECT_FLOAT_EQ(s.levelup().popup_guide_->Size().y, 520 + 110 * static_cast<float>(c.lines.size()));
  }
}

TEST(LevelUpPopupTest, ItsRowsAreReusedFromOneLevelUpToTheNext) {
  PopupScene s;
  const Level_Data from = Level(1, "level_title_01", 10, 0, 0, 0);
  s.levelup().OpenPopup(from, Level(2, "level_title_02", 12, 5, 5, 5));
  engine::GameObject* rows = s.levelup().list_view_->items_.Get();
  ASSERT_EQ(rows->ChildCount(), 5u);
  // The row pointers are kept to tell a reused row from a new one that merely looks the same.
  std::vector<engine::GameObject*> made(rows->Children().begin(), rows->Children().end());

  // Only the gems differ from the starting level here, so one of the five rows stays in use.
  s.levelup().OpenPopup(from, Level(2, "level_title_01", 10, 5, 0, 0));
  EXPECT_EQ(Lines(s), std::vector<std::string>{"Received 5 gems"});
  EXPECT_EQ(rows->ChildCount(), 5u) << "no new row for a shorter list";
  EXPECT_EQ(s.levelup().list_view_->list_items_[0].Get(), made[0]) << "the first row is taken again";

  s.levelup().OpenPopup(from, Level(2, "level_title_02", 12, 5, 5, 5));
  EXPECT_EQ(Lines(s).size(), 5u);
  EXPECT_EQ(rows->ChildCount(), 5u) << "as long as before: still no new row";
}

TEST(LevelUpPopupTest, HidesAfterThreeSecondsByFlyingToTheHud) {
  PopupScene s;
  // Unlike the notice, this popup takes its target from a field, which is set before opening.
  s.levelup().hide_target_point_ = {-400, 860, 0};
  s.levelup().OpenPopup(Level(1, "level_title_01", 10, 0, 0, 0), Level(2, "level_title_01", 10, 0, 0, 0));
  s.Run(2.9);
  EXPECT_TRUE(s.levelup().IsShown());
  EXPECT_FLOAT_EQ(Scale(s.levelup()), 1);
  // 3.25 s after opening: the 3 s stay is over and the flight towards the upper left is under way.
  // The last step reaches 3.6 s, when it has ended.
  s.Run(0.35);
  EXPECT_LT(Position(s.levelup()).x, 0);
  EXPECT_GT(Position(s.levelup()).y, 0);
  s.Run(0.35);
  EXPECT_FALSE(s.levelup().IsShown());
}

}  // namespace
