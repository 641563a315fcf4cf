// The achievements and leaderboard pages as the game draws them from the
// games service's answers, on the game's popup canvas in each language.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ui/UiImage.h"
#include "flow/Nix.h"
#include "tests/ui/PopupScene.h"
#include "ui/AchievementRow.h"
#include "ui/AchievementsScreen.h"
#include "ui/LeaderboardRow.h"
#include "ui/LeaderboardScreen.h"
#include "ui/RowList.h"
#include "ui/ServiceBoardPopup.h"

namespace {

using nlohmann::json;

// A missing reference and a text whose own object is switched off both read as "", so the row
// strings below hold only what the row itself has turned on. ActiveSelf ignores the parents: text
// under a hidden list still reads as shown.
std::string TextOf(const engine::Ref<engine::Text>& t) { return t && t->gameObject().ActiveSelf() ? t->GetText() : ""; }

// "name | text | progress | fill %" with a "done" mark, one per row shown.
std::vector<std::string> AchievementRows(ServiceBoardPopup& page) {
  std::vector<std::string> out;
  // Goes through the list in its own order, so comparing the result checks the order and number of
  // rows as well as their wording. Each item must carry an AchievementRow; the pointer is used
  // without a check.
  for (auto& object : page.achievement_list_->list_items_) {
    auto* row = object->GetComponent<AchievementRow>();
    // Adding 0.5 before the cast rounds the fill to the nearest whole percent: a fill of 0.037
    // gives 3.7, then 4.2, and reads "4%".
    out.push_back(TextOf(row->name_) + " | " + TextOf(row->text_) + " | " + TextOf(row->progress_) + " | " +
                  std::to_string(static_cast<int>(row->bar_->FillAmount() * 100 + 0.5f)) + "%" +
                  (row->check_->gameObject().ActiveSelf() ? " done" : ""));
  }
  return out;
}

// "# board | my rank", "rank name score" ("*" for the player's own), "…", or a note.
std::vector<std::string> LeaderboardRows(ServiceBoardPopup& page) {
  std::vector<std::string> out;
  for (auto& object : page.leaderboard_list_->list_items_) {
    auto* row = object->GetComponent<LeaderboardRow>();
    // The kind of row is told by which text is showing, and the order of the tests matters: a
    // heading first, then a ranked entry, and whatever is left is read from the note. The "…" of a
    // gap comes out through that last branch too.
    if (!TextOf(row->heading_).empty())
      out.push_back("# " + TextOf(row->heading_) + " | " + TextOf(row->heading_rank_));
    else if (!TextOf(row->rank_).empty())
      out.push_back(TextOf(row->rank_) + " " + TextOf(row->name_) + " " + TextOf(row->score_) +
                    (row->name_->GetColor() == engine::Color{1, 1, 1, 1} ? " *" : ""));
    else
      out.push_back(TextOf(row->note_));
  }
  return out;
}

// One achievement as the service answers it, with percent from 0 to 100. Completed is passed
// separately, so a case can come close to 100 without being complete.
json Held(const std::string& id, double percent, bool completed = false, bool hidden = false) {
  return {{"id", "zorvik_ach_" + id}, {"percent", percent}, {"completed", completed}, {"hidden", hidden}};
}

TEST(ServiceBoardPagesTest, AchievementsShowNameTextAndProgressHiddenOnesOnlyOnceComplete) {
  // The count and the bar round differently, and the cases pin both: 99.95 percent of 10 is 9.995,
  // which shows as "9 / 10" while the bar already reads 100%.
  const struct Case {
    const char* what;
    const char* language;
    json held;
    std::string row;
  } cases[] = {
      {"a count on its way", "en", Held("fast_charge_10", 30),
       "Fast Charger | Fast-charge the battery 10 times. | 3 / 10 | 30%"},
      {"not shown as reached before it is", "en", Held("fast_charge_10", 99.95),
       "Fast Charger | Fast-charge the battery 10 times. | 9 / 10 | 100%"},
      {"complete", "en", Held("fast_charge_10", 100, true),
       "Fast Charger | Fast-charge the battery 10 times. | 10 / 10 | 100% done"},
      {"hidden and open", "en", Held("lucky_777", 0, false, true),
       "??? | A hidden achievement. Keep playing to reveal it. |  | 0%"},
      {"hidden, held in part: still nothing of it", "en", Held("fast_charge_100", 23, false, true),
       "??? | A hidden achievement. Keep playing to reveal it. |  | 0%"},
      {"hidden and complete", "en", Held("lucky_777", 100, true, true),
       "Lucky Sevens | Have exactly 777 gold. | 1 / 1 | 100% done"},
      {"gold in the gold's figures", "en", Held("gold_1b", 3.7),
       "A Billion | Have 1,000,000,000 gold on hand. | 37,000,000 / 1,000,000,000 | 4%"},
      {"a board reached or not", "ja", Held("second_board", 0),
       "第2世代 | メインボードを第2世代に開発しよう。 | 0 / 1 | 0%"},
      {"Korean", "ko", Held("regular", 40), "단골 사용자 | 메인보드의 전원을 30번 켜세요. | 12 / 30 | 40%"},
      {"an id the table does not know",
       "en",
       {{"id", "zorvik_ach_retired"}, {"percent", 42.5}},
       "zorvik_ach_retired |  | 42 % | 43%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The language is chosen when the scene is built, so each case gets a scene of its own, and no
    // rows carry over from the case before.
    PopupScene s(c.language);
    AchievementsScreen::Show(json::array({c.held}));
    ServiceBoardPopup& page = *s.ui->popup_service_board_;
    ASSERT_TRUE(page.IsShown());
    // Comparing with a vector of one also fails if the page adds a second row or drops the only
    // one.
    EXPECT_EQ(AchievementRows(page), std::vector<std::string>{c.row});
  }
}

TEST(ServiceBoardPagesTest, AnAnswerOfTheWrongShapeLeavesOutWhatItCannotRead) {
  PopupScene s;
  // The number and the entry whose id is not a string give no row. The third has a usable id, so
  // its row stays, with the unreadable percent taken as 0 and the unreadable hidden flag as not
  // hidden.
  AchievementsScreen::Show(json::array({json(7), json{{"id", 5}, {"percent", 100}},
                                        json{{"id", "zorvik_ach_tp_500"}, {"percent", "half"}, {"hidden", "no"}}}));
  EXPECT_EQ(AchievementRows(*s.ui->popup_service_board_),
            std::vector<std::string>{"Technician | Gather 500 TP. | 0 / 500 | 0%"});
  // An object where an array of boards is expected counts as no board being readable: five
  // headings with one note each make the 10 rows.
  LeaderboardScreen::Show(json{{"top", "x"}});
  EXPECT_EQ(LeaderboardRows(*s.ui->popup_service_board_).size(), 10u) << "five headings, each with its note";
}

// The account id is derived from the name, so the same name in "top", "player" and "around" stands
// for the same account.
json Entry(int rank, const std::string& name, int64_t score) {
  return {{"rank", rank}, {"account_id", "id-" + name}, {"display_name", name}, {"score", score}};
}

TEST(ServiceBoardPagesTest, EachBoardShowsItsTopThePlayersRankAndTheNeighbours) {
  PopupScene s;
  // A board is known only by its place in this array, which must match the order of the headings
  // expected below; the null keeps the fourth place, so the last board still lands under
  // "Repairs".
  const json boards = json::array({
      // Seventh: the top three, a gap, the one above, the player, the one below.
      {{"top", {Entry(1, "A", 900), Entry(2, "B", 800), Entry(3, "C", 700), Entry(4, "D", 600)}},
       {"player", Entry(7, "Me", 300)},
       {"around",
        {Entry(4, "D", 600), Entry(5, "E", 500), Entry(6, "F", 400), Entry(8, "G", 200), Entry(9, "H", 100)}}},
      // First on the play-time board, which holds milliseconds.
      {{"top", {Entry(1, "Me", 7'200'000), Entry(2, "B", 3'600'000)}},
       {"player", Entry(1, "Me", 7'200'000)},
       {"around", {Entry(2, "B", 3'600'000)}}},
      // Not on it yet.
      {{"top", {Entry(1, "A", 5)}}, {"player", nullptr}, {"around", json::array()}},
      // Could not be read.
      nullptr,
      // Fourth, right under the top three: no gap, nobody twice.
      {{"top", {Entry(1, "A", 50), Entry(2, "B", 40), Entry(3, "C", 10)}},
       {"player", Entry(4, "Me", 9)},
       {"around", {Entry(3, "C", 10), Entry(5, "E", 2)}}},
  });
  LeaderboardScreen::Show(boards);
  ServiceBoardPopup& page = *s.ui->popup_service_board_;
  EXPECT_EQ(page.Title(), "Leaderboards");
  // The play-time scores are in milliseconds, so 7'200'000 must show as 7200 seconds. The expected
  // text comes from the same formatter, which keeps its wording out of this test.
  const std::string hours = Nix::ConvertTime(7200, Nix::ConvertTimeType::simple);
  const std::string hour = Nix::ConvertTime(3600, Nix::ConvertTimeType::simple);
  // On the first board D, fourth in "top", is left out, and of "around" only ranks 6 and 8 appear
  // beside the player's 7. On the last board C is in both lists yet is expected once.
  EXPECT_EQ(LeaderboardRows(page), (std::vector<std::string>{
                                       "# Total TP | Your rank: 7",
                                       "1 A 900",
                                       "2 B 800",
                                       "3 C 700",
                                       "\xE2\x80\xA6",
                                       "6 F 400",
                                       "7 Me 300 *",
                                       "8 G 200",
                                       "# Play time | Your rank: 1",
                                       "1 Me " + hours + " *",
                                       "2 B " + hour,
                                       "# Boosters used | ",
                                       "1 A 5",
                                       "No score yet",
                                       "# Battery boosts | ",
                                       "This cannot be loaded right now. Please try again later.",
                                       "# Repairs | Your rank: 4",
                                       "1 A 50",
                                       "2 B 40",
                                       "3 C 10",
                                       "4 Me 9 *",
                                       "5 E 2",
                                   }));

  // Opened again, the page holds only the new rows; the gem shop after it only its text.
  LeaderboardScreen::Show(json::array());
  // The page held 22 rows before; 10 means they were replaced and not added to.
  EXPECT_EQ(LeaderboardRows(page).size(), 10u);
  // The gem shop opens in the same popup, so the leaderboard's list must be switched off and the
  // body text switched on again.
  GemShopScreen::Open();
  EXPECT_FALSE(page.leaderboard_list_->gameObject().ActiveSelf());
  EXPECT_TRUE(page.body_->gameObject().ActiveSelf());
}

}  // namespace
