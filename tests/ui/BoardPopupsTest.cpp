// The board, module, battery and board information popups and the modules
// overview on the game's own board: what each shows in each state, that each
// action charges what the formulas say, the development's countdown and its
// shortening for gems or a video, and that every popup fits its texts in
// Korean, English and Japanese.

#include <gtest/gtest.h>

#include <chrono>

#include "board/SimpleModuleInfo.h"
#include "data/DateTimeText.h"
#include "engine/TextFormat.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneView.h"
#include "engine/ui/Text.h"
#include "services/AdvertManager.h"
#include "services/Time_Manager.h"
#include "tests/board/BoardTestScene.h"
#include "tests/support/HouseAdsScene.h"
#include "ui/BatteryInfoPopup.h"
#include "ui/BoardInfoPopup.h"
#include "ui/BoardPopup.h"
#include "ui/FitText.h"
#include "ui/GemShopScreen.h"
#include "ui/ListViewItem.h"
#include "ui/ModuleInfoPopup.h"
#include "ui/ModulesInfoView.h"

namespace {

using namespace std::chrono;

// Test scene with working ads and a server clock. The tests follow one order: put the game into a
// state, open the popup or call its refresh, then read its texts and buttons. The popups take
// their numbers from the game as it stands when they open or refresh.
struct PopupsScene : BoardTestScene {
  Time_Manager* time = nullptr;
  AdvertManager* ads = nullptr;

  explicit PopupsScene(int32_t board_key = 1, const std::string& language = "en")
      : BoardTestScene(board_key, true, language) {
    // The override is set on the Device class, not on this scene, so it would outlast the scene.
    // The destructor clears it to keep it out of the next test.
    engine::Device::OverrideReachability(engine::NetworkReachability::ViaLocalAreaNetwork);
    // The shop's open count is shared between scenes. Starting from zero lets a test expect
    // exactly 1 after one opening.
    GemShopScreen::ResetCount();
    platform::HouseAdsConfig config = test_ads::Closable();
    // The simulated viewer watches, so a video started by a click can play through to its reward
    // just by running the scene.
    config.viewer = platform::HouseAdsConfig::Viewer::Watches;
    test_ads::Add(*scene, config);
    ads = scene->CreateObject("AdvertManager")->AddComponent<AdvertManager>();
    time = Time_Manager::Instance();
    ads->LoadAd();
    engine->Frame();
    // With this gap, code that compared an end time with the device's clock would be 30 minutes
    // out, and every countdown checked below would fail.
    time->time_gap_ = minutes(30);  // the server's clock is not the device's
    Play();
  }
  ~PopupsScene() {
    engine::Device::OverrideReachability(std::nullopt);
    engine::Device::OverrideDevelopmentBuild(std::nullopt);
  }
  BoardPopup& Board() { return *ui->popup_board; }
  ModuleInfoPopup& ModuleInfo() { return *ui->popup_module_info; }
  BatteryInfoPopup& BatteryInfo() { return *ui->popup_battery_; }
  BoardInfoPopup& BoardInfo() { return *scene->FindObjectOfType<BoardInfoPopup>(true); }
  // The true flag matters: the overview is inactive until opened, and the search still has to find
  // it.
  ModulesInfoView& Overview() { return *scene->FindObjectOfType<ModulesInfoView>(true); }

  // Gives exactly the price of the next board plus gold_extra. Afford(-1) is thus one gold short
  // with enough TP, and Afford(500) leaves 500 after paying.
  void Afford(int64_t gold_extra = 0) {
    Game().have_technical_point_ = board->next_board_need_tp_;
    board->Current_Have_Gold(board->next_board_need_gold_ + gold_extra);
  }
  // A development with `left` to go by the server's clock.
  void Developing(duration<double> left) {
    // The save keeps the end as text, so the moment is computed on the server's clock and then
    // formatted. A negative `left` puts the end in the past, which the game reads as a completed
    // development.
    Game().board_upgrade_end_time_ =
        DateTimeText::Format(time->GetRealTime() + duration_cast<engine::DeviceTime::duration>(left));
  }
  // Reads the remaining time back from the saved text, so it sees what the game stored and not
  // what a popup displays. It goes negative once the end has passed, and it needs a parsable end
  // time in the save, since the result of Parse is dereferenced unchecked.
  duration<double> Left() {
    auto end = DateTimeText::Parse(Game().board_upgrade_end_time_);
    return *end - time->GetRealTime();
  }
  static bool Shown(const engine::Ref<engine::Button>& button) { return button->gameObject().ActiveSelf(); }
  // Relies on the button having a child named "Text" with a Text component. Renaming that child in
  // the scene breaks this lookup.
  static std::string Caption(const engine::Ref<engine::Button>& button) {
    return button->gameObject().Find("Text")->GetComponent<engine::Text>()->GetText();
  }
  static std::string TextOf(const engine::Ref<engine::Text>& text) { return text->GetText(); }
};

// ---- the board popup ----

TEST(BoardPopupTest, EachStateShowsItsTextsAndButtons) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything and have to
    // work through the scene they are given.
    void (*set)(PopupsScene&);
    bool ok, gem_ad;
    const char* ad_text;  // nullptr: hidden
    const char* caption;
    const char* next_text;
    // Last and with a default, so that only the two rows short of the price have to spell out
    // false. It is compared only where the OK button is shown.
    bool ok_usable = true;
  } cases[] = {
      {"changeable", [](PopupsScene& s) { s.Afford(); }, true, false, nullptr, "Start Development",
       "Next board slots: 8\nGold needed: 150,000\nTP needed: 200\nDevelopment time: 01h 00m 00s"},
      // Short of the price, the button shows what it would do but refuses, and the popup says what is missing.
      {"gold short", [](PopupsScene& s) { s.Afford(-1); }, true, false, "<color=red>Still needed: 1 more gold</color>",
       "Start Development",
       "Next board slots: 8\nGold needed: <color=red>150,000</color>\nTP needed: 200\nDevelopment time: 01h 00m 00s",
       false},
      {"gold and TP short", [](PopupsScene& s) { s.board->Current_Have_Gold(0); }, true, false,
       "<color=red>Still needed: 150,000 more gold and 200 more TP</color>", "Start Development",
       "Next board slots: 8\nGold needed: <color=red>150,000</color>\nTP needed: 200\nDevelopment time: 01h 00m 00s",
       false},
      {"developing", [](PopupsScene& s) { s.Developing(minutes(42)); }, false, true, "2 hours faster for 300 gems",
       nullptr, "Next board slots: 8\nDeveloping the next board. Time left:\n42m 00s"},
      // Finished: nothing left to make faster.
      {"complete", [](PopupsScene& s) { s.Developing(seconds(-5)); }, true, false, nullptr, "Switch Board",
       "Next board slots: 8\nDevelopment complete! You can switch to the new board."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case, so gold or an end time from one row can't reach the next.
    PopupsScene s;
    // The state has to be set before opening, because the popup builds its texts from it at that
    // moment.
    c.set(s);
    s.Board().OpenPopup();
    EXPECT_TRUE(s.Board().IsShown());
    EXPECT_EQ(s.TextOf(s.Board().text_generation_), "Generation 1 Main Board");
    EXPECT_EQ(s.TextOf(s.Board().text_next_content_), c.next_text);
    EXPECT_EQ(s.Shown(s.Board().ok_button_), c.ok);
    EXPECT_EQ(s.Shown(s.Board().gem_button_), c.gem_ad);
    // The gem and video buttons share one expectation: both offer to shorten a running
    // development, so they appear and disappear together.
    EXPECT_EQ(s.Shown(s.Board().ad_button_), c.gem_ad);
    EXPECT_EQ(s.Board().text_ad_->gameObject().ActiveSelf(), c.ad_text != nullptr);
    if (c.ad_text) {
      EXPECT_EQ(s.TextOf(s.Board().text_ad_), c.ad_text);
    }
    if (c.caption) {
      EXPECT_EQ(s.Caption(s.Board().ok_button_), c.caption);
    }
    if (c.ok) {
      EXPECT_EQ(s.Board().ok_button_->IsInteractable(), c.ok_usable);
    }
  }
}

TEST(BoardPopupTest, NoTpShowsZeroAndTheLastBoardLeavesTheButtonsAlone) {
  {
    PopupsScene s;
    s.Board().OpenPopup();
    EXPECT_EQ(s.TextOf(s.Board().text_current_content_), "Module slots: 6\nTP held: 0");
    s.Game().have_technical_point_ = 12'345;
    // The popup is already open and no frame runs here, so the refresh is called by hand. The
    // five-digit amount also checks the thousands separator.
    s.Board().UpdatePopupText();
    EXPECT_EQ(s.TextOf(s.Board().text_current_content_), "Module slots: 6\nTP held: 12,345");
  }
  PopupsScene last(5);
  // Switched on by hand before opening. If the popup hid its buttons on the last board, this one
  // would be off afterwards, so the check can tell "left alone" from "hidden".
  last.Board().gem_button_->gameObject().SetActive(true);
  last.Board().OpenPopup();
  EXPECT_EQ(last.TextOf(last.Board().text_next_content_), "");
  EXPECT_TRUE(last.Shown(last.Board().gem_button_)) << "as it was";
}

TEST(BoardPopupTest, TheOkButtonStartsTheDevelopmentChargingItsPriceAndLaterUpgrades) {
  PopupsScene s;
  // The 500 on top of the price makes the charge exact: any other amount taken would leave a
  // different remainder.
  s.Afford(500);
  s.Board().OpenPopup();
  // One handler serves both steps. With no development running it pays and starts one, and once
  // the development is complete, as further down, it asks for the switch to the new board.
  s.Board().OnClickButton();
  EXPECT_EQ(s.board->Current_Have_Gold(), 500);
  EXPECT_EQ(s.board->Current_Have_Tp(), 0);
  EXPECT_TRUE(s.Board().IsShown()) << "it stays to count down";
  EXPECT_FALSE(s.Shown(s.Board().ok_button_));
  // The first board's development takes 01h 00m 00s, which is 3600 seconds. The tolerance leaves
  // room for the end time's passage through text.
  EXPECT_NEAR(s.Left().count(), 3600, 0.01);
  // A second tap on the spot where OK was does nothing more.
  s.Board().OnClickDevelopmentBoard();
  EXPECT_EQ(s.board->Current_Have_Gold(), 500);

  // Moves the end one second into the past instead of running an hour of game time. The refresh
  // that follows brings the popup to its completed state before the click.
  s.Developing(seconds(-1));
  s.Board().UpdatePopupText();
  s.Board().OnClickButton();
  // Comparing the whole list proves that the upgrade state was asked for once and that no other
  // state was requested during the test.
  EXPECT_EQ(s.state->asked_, std::vector<Game_State>{Game_State::InGame_Board_Upgrade});
  EXPECT_EQ(s.Game().board_key_, 2);
  EXPECT_FALSE(s.Board().IsShown());
}

TEST(BoardPopupTest, WithoutThePriceOkOnlyCloses) {
  PopupsScene poor;
  poor.Board().OpenPopup();
  poor.Board().OnClickButton();
  EXPECT_FALSE(poor.Board().IsShown()) << "OK only closes";
  // Closing alone would not prove the refusal, so this also checks that no development was
  // started.
  EXPECT_FALSE(poor.boards->IsProcessBoardDevelopment());
}

TEST(BoardPopupTest, TheCountdownTicksEverySecondWhileOpen) {
  PopupsScene s;
  s.Developing(seconds(90));
  s.Board().OpenPopup();
  EXPECT_EQ(s.TextOf(s.Board().text_next_content_),
            "Next board slots: 8\nDeveloping the next board. Time left:\n01m 30s");
  s.Run(1.0);
  EXPECT_EQ(s.TextOf(s.Board().text_next_content_),
            "Next board slots: 8\nDeveloping the next board. Time left:\n01m 29s");
  // Together with the first second this makes 91.5 seconds against a development of 90, so the end
  // is passed while the popup is open and it must switch over by itself.
  s.Run(90.5);
  EXPECT_TRUE(s.Shown(s.Board().ok_button_)) << "complete: the change is offered";
  EXPECT_EQ(s.Caption(s.Board().ok_button_), "Switch Board");
  s.Board().HidePopup();
  // Taken after hiding. A new end time is then saved, so a refresh that still ran during the next
  // 3 seconds would replace this text with a countdown.
  const std::string shown = s.TextOf(s.Board().text_next_content_);
  s.Developing(seconds(50));
  s.Run(3);
  EXPECT_EQ(s.TextOf(s.Board().text_next_content_), shown) << "no refresh once hidden";
}

TEST(BoardPopupTest, AVideoOrGemsTakeTwoHoursOffOrFinishTheRest) {
  // Both ways take 120 minutes off and stop at zero: 180 leaves 60, 121 leaves 1, and 60 or
  // exactly 120 completes the development. The 121-minute row guards the edge just above
  // completion.
  struct Case {
    const char* name;
    double left_minutes;
    bool gems;
    double left_after;  // minutes; 0: complete
  } cases[] = {
      {"3 hours, video", 180, false, 60},
      {"1 hour, video", 60, false, 0},
      {"exactly 120 minutes, video", 120, false, 0},
      {"121 minutes, gems", 121, true, 1},
      {"8 hours, gems", 480, true, 360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PopupsScene s;
    s.board->Current_Have_Gem(1'000);
    s.Developing(duration<double>(c.left_minutes * 60));
    s.Board().OpenPopup();
    // A video pays when it has played (a few seconds of game), gems at once.
    double played = 0;
    if (c.gems) {
      s.Board().OnClickUseGem();
    } else {
      s.Board().OnClickAd();
      // Runs just past the video's countdown, as the reward only comes then. The development's own
      // clock goes on during that time, so `played` is taken off the expected remainder below.
      played = platform::HouseAdsConfig().countdown_seconds + 0.1;
      s.Run(played);
    }
    // Gems cost 300 whatever time is left, so 1,000 becomes 700. The video leaves them untouched.
    EXPECT_EQ(s.board->Current_Have_Gem(), c.gems ? 700 : 1'000);
    if (c.left_after == 0) {  // ended when the answer came, no later
      EXPECT_LE(s.Left().count(), 0);
      // Bounds the end from below. Taking two hours off the one-hour row without a limit would
      // leave about -3600 seconds, while an end set to the moment of the reward lies at most
      // `played` seconds back.
      EXPECT_GE(s.Left().count(), -played - 0.05);
    } else {
      EXPECT_NEAR(s.Left().count(), c.left_after * 60 - played, 0.05);
    }
    EXPECT_EQ(s.boards->IsBoardDevelopmentComplete(), c.left_after == 0);
    // No refresh is called here, so using the video or the gems must itself have updated the open
    // popup.
    EXPECT_EQ(s.Shown(s.Board().ok_button_), c.left_after == 0) << "the popup shows the new state";
  }
}

TEST(BoardPopupTest, TooFewGemsOrNothingLeftChargesNothing) {
  PopupsScene s;
  // One gem below the price of 300, the closest amount that must be refused. The refusal opens the
  // gem shop and leaves the time as it was.
  s.board->Current_Have_Gem(299);
  s.Developing(hours(3));
  s.Board().OpenPopup();
  s.Board().OnClickUseGem();
  EXPECT_EQ(GemShopScreen::OpenCount(), 1);
  EXPECT_EQ(s.board->Current_Have_Gem(), 299);
  EXPECT_NEAR(s.Left().count(), 3 * 3600, 0.01);

  // The gem button still on screen a moment after the end.
  s.board->Current_Have_Gem(300);
  s.Developing(seconds(-1));
  // The gems now suffice, so only the finished development can be the reason that nothing is
  // charged.
  s.Board().OnClickUseGem();
  EXPECT_EQ(s.board->Current_Have_Gem(), 300);
}

TEST(BoardPopupTest, AVideoNotWatchedToTheEndShortensNothingAndSaysWhy) {
  struct Case {
    RewardedVideoCloseType type;
    const char* title;
  } cases[] = {{RewardedVideoCloseType::close, "popup_ad_force_close"},
               {RewardedVideoCloseType::load_fail, "popup_ad_error_title"},
               {RewardedVideoCloseType::requesting, "ad_video_request_title"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    PopupsScene s;
    s.Developing(hours(3));
    s.Board().OpenPopup();
    s.Board().OnClickAd();
    // Ends the request with the given result directly instead of playing the video. The click has
    // to come first, since it starts the request that is being answered.
    test_ads::Finish(*s.ads, c.type);
    EXPECT_NEAR(s.Left().count(), 3 * 3600, 0.01);
    EXPECT_TRUE(s.normal->IsShown());
    // The expected title is looked up by its key, so the test checks which message was chosen and
    // doesn't depend on its wording.
    EXPECT_EQ(s.normal->text_title_->GetText(), LocalizationManager::Instance()->GetLocalizedValue(c.title));
  }
}

// ---- the module popup ----

struct ModuleCase {
  const char* name;
  const char* slot;
  // Gets the module as well as the scene, because the maximum-level row has to change that
  // module's saved level.
  void (*set)(PopupsScene&, Module&);
  const char* shown_button;  // LevelUp, Change, Buy or none
  const char* heading;
  const char* need;
  // nullptr only leaves this text unchecked. It doesn't claim that the text is empty or hidden.
  const char* reward;
  const char* tp;
  const char* description_key;
};

TEST(ModuleInfoPopupTest, EachSlotShowsItsActionAndPrices) {
  // The rows show a difference worth keeping: a level-up that can't be paid hides its button (149
  // gold against 150), while an empty slot keeps Buy on screen with its price in red (100 against
  // 900).
  const ModuleCase cases[] = {
      {"affordable level-up", "cpu", [](PopupsScene& s, Module&) { s.board->Current_Have_Gold(1'000); }, "LevelUp",
       "Level Up", "Cost: 150", "Next income: 50", "TP gained: 1", "module_popup_tip01"},
      {"unaffordable level-up", "cpu", [](PopupsScene& s, Module&) { s.board->Current_Have_Gold(149); }, nullptr,
       "Level Up", "Cost: <color=red>150</color>", "Next income: 50", "TP gained: 1", "module_popup_tip01"},
      {"maximum level, successor affordable", "cpu",
       [](PopupsScene& s, Module& m) {
         // Level 10 is the top for this module, so the popup offers its successor instead of
         // another level. The gold matches the price of 2,700 exactly.
         m.Save_module_Data()->current_level_ = 10;
         s.board->Current_Have_Gold(2'700);
       },
       "Change", "Upgrade", "Cost: 2,700", nullptr, "TP gained: 10", "module_popup_tip01"},
      {"empty slot", "camera", [](PopupsScene& s, Module&) { s.board->Current_Have_Gold(100); }, "Buy", "Buy",
       "Cost: <color=red>900</color>", nullptr, "TP gained: 5", "module_popup_tip03"},
  };
  for (const ModuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    PopupsScene s;
    Module* module = s.ModuleIn(c.slot);
    ASSERT_NE(module, nullptr);
    // Runs before OpenPopup, so the popup already sees the changed gold and level.
    c.set(s, *module);
    ModuleInfoPopup& popup = s.ModuleInfo();
    popup.OpenPopup(module);
    EXPECT_TRUE(popup.IsShown());
    EXPECT_TRUE(popup.module_image_->GetSprite()) << "the chip's picture";
    // Checks all three buttons in each case, so a second one left on would fail too. The null test
    // on shown_button comes first because a std::string must not be built from nullptr.
    for (auto [button, name] : {std::pair{&popup.upgrade_button_, "LevelUp"},
                                std::pair{&popup.change_button_, "Change"}, std::pair{&popup.buy_button_, "Buy"}})
      EXPECT_EQ(s.Shown(*button), c.shown_button && std::string(c.shown_button) == name) << name;
    EXPECT_EQ(s.TextOf(popup.upgrade_text), c.heading);
    EXPECT_EQ(s.TextOf(popup.need_gold_text_), c.need);
    if (c.reward) {
      EXPECT_EQ(s.TextOf(popup.reward_gold_text_), c.reward);
    }
    EXPECT_EQ(s.TextOf(popup.reward_tp_text_), c.tp);
    EXPECT_EQ(s.TextOf(popup.description_text_), LocalizationManager::Instance()->GetLocalizedValue(c.description_key));
  }
}

// Not a bare "0" and a level it does not have: what buying it costs and would pay.
TEST(ModuleInfoPopupTest, AnEmptySlotShowsItsPriceAndWhatItWouldPay) {
  PopupsScene s;
  s.board->Current_Have_Gold(100);
  Module* module = s.ModuleIn("camera");
  ASSERT_NE(module, nullptr);
  s.ModuleInfo().OpenPopup(module);
  int64_t lost = 0;
  // Asks for level 1, the level a bought module starts with, and not the empty slot's saved level.
  // The last argument receives the income lost to a generation gap, which is not used here.
  const int64_t pays = s.modules->GetRewardGold(module->Save_module_Data()->module_key_, 1, lost);
  EXPECT_EQ(s.TextOf(s.ModuleInfo().module_level_text), "Empty slot");
  EXPECT_EQ(s.TextOf(s.ModuleInfo().current_reward_gold_text_),
            "Costs <color=red>" + engine::GroupThousands(module->init_module_info_->purchase_price_) +
                "</color> gold, earns " + engine::GroupThousands(pays) + " gold per fill");
}

TEST(ModuleInfoPopupTest, TheLastModuleOfALineShowsNoPricesAndAnIncomeLoss) {
  PopupsScene s(1);
  // The line's last module on a first-generation board.
  std::shared_ptr<const Module_Info> last;
  ASSERT_TRUE(s.modules->GetModuleInfo(5012, last));
  const int level = last->lv_max_;
  // Edits the save in place. The board standing at this point was built from the old values, so it
  // is cleared, loaded and played again before the module is looked up.
  Save_Module_Data& saved = **s.Game().save_module_map_.Find("cpu");
  saved.module_key_ = 5012;
  saved.current_level_ = level;
  s.board->ClearBoard();
  s.Load();
  s.Play();
  Module* module = s.ModuleIn("cpu");
  ASSERT_NE(module, nullptr);
  s.ModuleInfo().OpenPopup(module);
  EXPECT_FALSE(s.Shown(s.ModuleInfo().change_button_));
  // There is no next level and no successor, so cost and next income read 0 and the TP line shows
  // a dash.
  EXPECT_EQ(s.TextOf(s.ModuleInfo().need_gold_text_), "Cost: 0");
  EXPECT_EQ(s.TextOf(s.ModuleInfo().reward_gold_text_), "Next income: 0");
  EXPECT_EQ(s.TextOf(s.ModuleInfo().reward_tp_text_), "TP gained: -");
  int64_t lost = 0;
  const int64_t reward = s.modules->GetRewardGold(5012, level, lost);
  // Makes sure there is a loss to show. Without one, the text expected below would not exercise
  // the generation gap.
  ASSERT_GT(lost, 0) << "another generation's module earns less here";
  // What it earns now, and how much less than on its own board: not a sum that
  // reads as if the next level paid less.
  EXPECT_EQ(s.TextOf(s.ModuleInfo().current_reward_gold_text_), "Income: " + engine::GroupThousands(reward) +
                                                                    " gold per fill (" + engine::GroupThousands(lost) +
                                                                    " less for the generation gap)");
  // Shows the level counted over the generation, not the module's own. For the same reason the
  // starting cpu, whose own top level is 10, reads "Lv. 2/20" in the next test.
  EXPECT_EQ(s.TextOf(s.ModuleInfo().module_level_text), "Lv. " + std::to_string(s.modules->TotalLevel(5012, level)) +
                                                            "/" +
                                                            std::to_string(s.modules->GenerationTotalLevel(5012)));
}

TEST(ModuleInfoPopupTest, ALevelUpRefreshesInPlaceAndChargesItsPrice) {
  PopupsScene s;
  s.board->Current_Have_Gold(10'000);
  Module* cpu = s.ModuleIn("cpu");
  ModuleInfoPopup& popup = s.ModuleInfo();
  popup.OpenPopup(cpu);
  s.Run(1.1);  // the pop-in ends
  // The price of going from level 1 to 2. After the upgrade the popup must show the next one,
  // asked for with level 2.
  const int64_t price = s.modules->GetNeedLevelUpGold(1011, 1);
  popup.OnClickUpgrade();
  EXPECT_EQ(s.board->Current_Have_Gold(), 10'000 - price);
  EXPECT_EQ(s.board->Current_Have_Tp(), 1);
  EXPECT_TRUE(popup.IsShown());
  EXPECT_EQ(s.TextOf(popup.module_level_text), "Lv. 2/20");
  EXPECT_EQ(s.TextOf(popup.need_gold_text_), "Cost: " + Nix::ConvertGold(s.modules->GetNeedLevelUpGold(1011, 2)));
  // The pop-in had ended at full size, so a restarted one would show here as a smaller scale.
  EXPECT_FLOAT_EQ(popup.gameObject().transform().localScale.x, 1) << "no second pop-in";
  // Hidden and opened again, it pops in once more.
  popup.HidePopup();
  EXPECT_FALSE(popup.IsShown());
  // IsShown turns false at once, but the object stays active until it has shrunk away. Only after
  // that time may it be inactive.
  s.Run(0.8);
  EXPECT_FALSE(popup.gameObject().ActiveSelf());
  popup.OpenPopup(cpu);
  // Read before any frame has run: a scale near zero means that the pop-in has started from its
  // beginning.
  EXPECT_LT(popup.gameObject().transform().localScale.x, 0.01f);
}

TEST(ModuleInfoPopupTest, OpenedAgainWhileItShrinksAwayAfterALevelUpItPopsInAgain) {
  PopupsScene s;
  s.board->Current_Have_Gold(10'000);
  Module* cpu = s.ModuleIn("cpu");
  ModuleInfoPopup& popup = s.ModuleInfo();
  popup.OpenPopup(cpu);
  s.Run(1.1);
  popup.OnClickUpgrade();
  popup.HidePopup();
  // Stops inside the shrinking, which the test above gives 0.8 seconds to finish. Opening now must
  // take over from the half-done animation, and this time for another module.
  s.Run(0.3);  // still shrinking
  popup.OpenPopup(s.ModuleIn("rom"));
  s.Run(1.1);
  EXPECT_TRUE(popup.IsShown());
  EXPECT_FLOAT_EQ(popup.gameObject().transform().localScale.x, 1) << "not left at the size it shrank to";
}

TEST(ModuleInfoPopupTest, BuyingAndChangingChargeTheirPricesAndClose) {
  {
    SCOPED_TRACE("buy");
    PopupsScene s;
    s.board->Current_Have_Gold(3'000);
    Module* camera = s.ModuleIn("camera");
    s.ModuleInfo().OpenPopup(camera);
    // The same handler buys, changes or levels up, depending on the slot: empty here, at its top
    // level in the next block, and below it in the level-up test. Buying and changing close the
    // popup, while a level-up keeps it open.
    s.ModuleInfo().OnClickUpgrade();
    EXPECT_EQ(s.board->Current_Have_Gold(), 3'000 - 900);
    EXPECT_EQ(camera->Save_module_Data()->active_module_slot_, 1);
    EXPECT_EQ(s.board->Current_Have_Tp(), 5);
    EXPECT_FALSE(s.ModuleInfo().IsShown());
  }
  {
    SCOPED_TRACE("change");
    PopupsScene s;
    Module* cpu = s.ModuleIn("cpu");
    cpu->Save_module_Data()->current_level_ = 10;
    s.board->Current_Have_Gold(3'000);
    s.ModuleInfo().OpenPopup(cpu);
    s.ModuleInfo().OnClickUpgrade();
    // The successor costs 2,700, so 300 of the 3,000 remain. The slot then holds the new module at
    // level 1, not at the old one's level.
    EXPECT_EQ(s.board->Current_Have_Gold(), 3'000 - s.modules->GetNeedBuyGold(1012));
    EXPECT_EQ(cpu->Save_module_Data()->module_key_, 1012);
    EXPECT_EQ(cpu->Save_module_Data()->current_level_, 1);
    EXPECT_EQ(s.board->Current_Have_Tp(), 10);
    EXPECT_FALSE(s.ModuleInfo().IsShown());
  }
}

TEST(ModuleInfoPopupTest, TheBackKeyClosesIt) {
  PopupsScene s;
  s.ModuleInfo().OpenPopup(s.ModuleIn("cpu"));
  EXPECT_TRUE(s.ui->ClosePopup());
  EXPECT_FALSE(s.ModuleInfo().IsShown());
  // Checked without running a frame, while the popup may still be visible. Counting it as open
  // would make a second press of the back key close it twice.
  EXPECT_FALSE(s.ui->ClosePopup()) << "on its way out it is closed already";
}

// ---- the battery popup ----

TEST(BatteryInfoPopupTest, TheUpgradeShowsWhenAffordableAndIsOffOnTheLastBattery) {
  // With exactly 1,200 gold the upgrade shows, and with 1,199 it is hidden but keeps its
  // interactable flag. On battery 15, the last, it is the other way round: visible but disabled,
  // with no next values, however much gold there is.
  struct Case {
    int32_t key;
    int64_t gold;
    bool button, interactable, next;
    const char* cost;
  } cases[] = {
      {1, 1'200, true, true, true, "1,200"},
      {1, 1'199, false, true, true, "<color=red>1,200</color>"},
      {15, 1'000'000, true, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    PopupsScene s;
    s.board->Current_Have_Gold(c.gold);
    BatteryInfoPopup& popup = s.BatteryInfo();
    popup.OpenPopup(c.key);
    ASSERT_TRUE(popup.IsShown());
    EXPECT_EQ(s.Shown(popup.upgrade_button_), c.button);
    EXPECT_EQ(popup.upgrade_button_->Interactable(), c.interactable);
    EXPECT_EQ(popup.next_text_obj_->ActiveSelf(), c.next);
    EXPECT_EQ(s.TextOf(popup.text_next_need_gold_), c.cost);
  }
  PopupsScene s;
  s.BatteryInfo().OpenPopup(99);
  EXPECT_FALSE(s.BatteryInfo().IsShown()) << "an unknown battery opens nothing";
}

TEST(BatteryInfoPopupTest, UpgradingChargesItsCostAndCloses) {
  PopupsScene s;
  s.board->Current_Have_Gold(3'000);
  s.BatteryInfo().OpenPopup(1);
  EXPECT_EQ(s.TextOf(s.BatteryInfo().text_grade_), "1");
  EXPECT_EQ(s.TextOf(s.BatteryInfo().text_capacity_), "300");
  EXPECT_EQ(s.TextOf(s.BatteryInfo().text_next_capacity_), "380");
  s.BatteryInfo().OnClickUpgrade();
  // The cost of 1,200 comes off 3,000, and the battery key moves from 1 to 2.
  EXPECT_EQ(s.board->Current_Have_Gold(), 1'800);
  EXPECT_EQ(s.Game().battery_key_, 2);
  EXPECT_FALSE(s.BatteryInfo().IsShown());
}

// ---- board information and the overview ----

TEST(BoardInfoPopupTest, OneRowPerSlotWithItsIncome) {
  PopupsScene s;
  (*s.Game().save_module_map_.Find("cpu"))->current_level_ = 4;
  s.BoardInfo().ShowPopup();
  EXPECT_EQ(s.TextOf(s.BoardInfo().sub_text_), "Holds up to 6 modules");
  // A reference to the popup's own list, so the size checked after the second opening is the
  // current one and not that of a copy.
  auto& rows = s.BoardInfo().list_view_->list_items_;
  ASSERT_EQ(rows.size(), 6u);
  auto row = [&](std::size_t i) { return rows[i]->GetComponent<ListViewItem>(); };
  int64_t lost = 0;
  EXPECT_EQ(row(0)->name_->GetText(), "Basic CPU (Gen 1) +4");
  EXPECT_EQ(row(0)->gold_->GetText(), Nix::ConvertGold(s.modules->GetRewardGold(1011, 4, lost)));
  EXPECT_TRUE(row(0)->icon_->GetSprite()) << "the chip's picture";
  // An empty slot still gets its row, with the module's name marked as not installed and a dash in
  // place of an income.
  EXPECT_EQ(row(2)->name_->GetText(), "Basic Storage (not installed)");
  EXPECT_EQ(row(2)->gold_->GetText(), "<color=grey>$  -</color>");
  // Shown again, the rows are the same, not twice as many.
  s.BoardInfo().ClosePopup();
  s.BoardInfo().ShowPopup();
  EXPECT_EQ(rows.size(), 6u);

  // A board key without data: loading must log the failure and return instead of using a board
  // that wasn't found.
  s.Game().board_key_ = 99;
  s.BoardInfo().LoadData();
  EXPECT_TRUE(engine::Log::Contains("BoardInfoPopup find fail current board"));
}

TEST(ModulesInfoViewTest, EachBoughtModuleShowsItsGoldPerSignal) {
  PopupsScene s;
  (*s.Game().save_module_map_.Find("ram"))->current_level_ = 5;
  ModulesInfoView& view = s.Overview();
  EXPECT_FALSE(view.gameObject().ActiveSelf()) << "hidden until opened";
  view.Open();
  EXPECT_TRUE(view.IsOpen());
  ASSERT_EQ(view.make_object_keys_.size(), 2u) << "cpu and ram are bought";
  for (int32_t key : view.make_object_keys_) {
    Phone_Object* object = s.pool->FindObject(key);
    ASSERT_NE(object, nullptr);
    const engine::Vec3 at = object->gameObject().transform().localPosition;
    // A pool key doesn't tell which module its label belongs to, so the label is matched by its x
    // position. This works only while the cpu and ram slots stand at different x positions.
    Module* module = at.x == s.ModuleIn("cpu")->gameObject().Parent()->transform().localPosition.x ? s.ModuleIn("cpu")
                                                                                                   : s.ModuleIn("ram");
    const Save_Module_Data& saved = *module->Save_module_Data();
    int64_t lost = 0;
    // Income per fill divided by the signals a fill takes. This is integer division, so fractions
    // of a gold are dropped, as they must be in the label.
    const int64_t per_signal = s.modules->GetRewardGold(saved.module_key_, saved.current_level_, lost) /
                               module->init_module_info_->supply_gauge_;
    EXPECT_EQ(object->gameObject().GetComponent<SimpleModuleInfo>()->gold_->GetText(), Nix::ConvertGold(per_signal));
    EXPECT_FLOAT_EQ(at.y, module->gameObject().Parent()->transform().localPosition.y + 30);
  }
  // Copied before closing because Close empties the view's list, and the keys are still needed to
  // ask the pool whether the labels were given back.
  const std::vector<int32_t> keys = view.make_object_keys_;
  view.Close();
  EXPECT_FALSE(view.IsOpen());
  EXPECT_TRUE(view.make_object_keys_.empty());
  for (int32_t key : keys) EXPECT_EQ(s.pool->FindObject(key), nullptr) << "back in the pool";
}

// ---- the look ----

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  engine::Rect i = a.Intersect(b);
  // Both sides must exceed one unit, so texts that merely touch or share a rounded edge don't
  // count as overlapping.
  return i.width > 1 && i.height > 1;
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
  // Allows one unit of overhang on each side, for rounding in the layout.
  return inner.x >= outer.x - 1 && inner.y >= outer.y - 1 && inner.XMax() <= outer.XMax() + 1 &&
         inner.YMax() <= outer.YMax() + 1;
}

// Checks one popup as it stands: on the screen, with no text cut, no two texts overlapping and
// every button large enough. A failed ASSERT in here ends only this function, and the calling test
// goes on.
void CheckFits(engine::GameObject& panel) {
  SCOPED_TRACE(panel.Name());
  // Rectangles are only valid after a layout pass, and the texts may just have changed.
  engine::SceneView::UpdateLayout(panel.scene());
  const engine::Rect bounds = *engine::SceneView::ScreenRect(panel);
  EXPECT_TRUE(Inside(bounds, {0, 0, 540, 960}));
  std::vector<std::pair<std::string, engine::Rect>> texts;
  for (engine::Text* text : panel.GetComponentsInChildren<engine::Text>()) {
    engine::GameObject& o = text->gameObject();
    // Empty texts have nothing to overlap. Texts whose names end in "Shadow" are left out of all
    // the checks, so the name matters when one is added.
    if (text->GetText().empty() || o.Name().ends_with("Shadow")) continue;
    SCOPED_TRACE(o.Path() + ": " + text->GetText());
    if (auto* fit = o.GetComponent<FitText>()) {
      EXPECT_TRUE(fit->Fits()) << "cut at " << text->FontSize();
    }
    auto rect = engine::SceneView::ScreenRect(o);
    ASSERT_TRUE(rect);
    // Rows of the list may scroll out of its view, which clips them.
    if (o.Path().find("/List/") == std::string::npos) {
      EXPECT_TRUE(Inside(*rect, bounds)) << "leaves its popup";
    }
    // Each text is compared with those collected before it, so every pair is tested once and no
    // text is tested against itself.
    for (auto& [path, other] : texts) EXPECT_FALSE(Overlap(*rect, other)) << "overlaps " << path;
    texts.emplace_back(o.Path(), *rect);
  }
  for (engine::Button* button : panel.GetComponentsInChildren<engine::Button>()) {
    auto rect = engine::SceneView::ScreenRect(button->gameObject());
    ASSERT_TRUE(rect);
    // At least 66 units each way, so that a finger can hit the button. Half a unit is allowed for
    // rounding.
    EXPECT_GE(rect->width, 66 - 0.5f) << button->gameObject().Path();
    EXPECT_GE(rect->height, 66 - 0.5f) << button->gameObject().Path();
  }
}

TEST(BoardPopupsLookTest, EveryPopupFitsInEveryLanguage) {
  for (const char* language : {"ko", "en", "ja"}) {
    SCOPED_TRACE(language);
    for (int32_t board_key : {1, 4}) {
      SCOPED_TRACE(board_key);
      PopupsScene s(board_key, language);
      // One gold is below the prices, so the popups show their shortage texts, whose added words
      // make them longer and harder to fit.
      s.board->Current_Have_Gold(1);
      s.Game().have_technical_point_ = 12'345;
      // Lets the pop-in finish first. Measured halfway, the panel would be scaled down and the
      // sizes would mean nothing.
      auto settle = [&] { s.Run(1.1); };
      s.Board().OpenPopup();
      settle();
      CheckFits(s.Board().gameObject());
      s.Developing(hours(7) + minutes(59) + seconds(59));
      // Switches the open popup from the price list to the countdown, so both layouts are measured
      // in the same scene.
      s.Board().UpdatePopupText();
      settle();
      CheckFits(s.Board().gameObject());
      s.Board().HidePopup();
      for (const char* slot : {"cpu", "camera"}) {
        Module* module = s.ModuleIn(slot);
        ASSERT_NE(module, nullptr);
        // The second slot opens over the first without hiding it, so this also measures a popup
        // that has been refilled for another module.
        s.ModuleInfo().OpenPopup(module);
        settle();
        CheckFits(s.ModuleInfo().gameObject());
      }
      s.ModuleInfo().HidePopup();
      s.BatteryInfo().OpenPopup(s.Game().battery_key_);
      settle();
      CheckFits(s.BatteryInfo().gameObject());
      s.BatteryInfo().HidePopup();
      s.BoardInfo().ShowPopup();
      settle();
      CheckFits(s.BoardInfo().gameObject());
    }
  }
}

}  // namespace
