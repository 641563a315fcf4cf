// The heads-up display on the game's own board: the texts of every number it
// shows, the gold counting up, the TP gauge's flash, the banners' days, the
// gold loan, the level ring, a refused press, and that the display fits in
// Korean, English and Japanese with fingertip-sized touch areas, away from
// the screen's edges and from every generation's route.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/BoardScene.h"
#include "engine/TextFormat.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SceneView.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "services/Time_Manager.h"
#include "tests/board/BoardTestScene.h"
#include "ui/ServiceBoardPopup.h"
#include "ui/UI_Manager.h"
#include "ui/DisabledFeedback.h"
#include "ui/FitText.h"
#include "ui/LevelRing.h"
#include "ui/LocalizationManager.h"
#include "ui/NormalPopup.h"
#include "ui/NoticeAutoHidePopup.h"
#include "ui/UiHud.h"

namespace {

using namespace std::chrono;

const std::string kHud = "Canvas/UI/IngameUI/Hud/";

// A device clock on a chosen day (UTC, and the zone held at UTC).
struct FixedDay {
  explicit FixedDay(engine::Engine& engine, int year, int month, int day) : engine_(engine) {
    Time_Manager::SetZoneOffsetSource([](Time_Manager::DateTime) { return seconds(0); });
    Set(year, month, day);
  }
  ~FixedDay() {
    Time_Manager::SetZoneOffsetSource(nullptr);
    engine_.GetClocks().SetDeviceSource(nullptr);
  }
  void Set(int year, int month, int day) {
    const auto at = sys_days{std::chrono::year{year} / month / day} + hours(13);
    engine_.GetClocks().SetDeviceSource([at] { return at; });
  }
  engine::Engine& engine_;
};

struct HudScene : BoardTestScene {
  explicit HudScene(const std::string& language = "en") : BoardTestScene(1, true, language) {
    events = std::make_unique<engine::EventSystem>(*scene);
    // Laid out over the whole screen as in the game.
    for (const char* path : {"Canvas/UI", "Canvas/UI/IngameUI"}) engine::Ui::RectOf(*scene->Find(path)).Stretch();
  }
  ~HudScene() { events.reset(); }
  engine::GameObject* Find(const std::string& path) const { return scene->Find(kHud + path); }
  std::string Text(const std::string& path) const {
    engine::GameObject* o = Find(path);
    auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "<none>";
  }
  bool Shown(const std::string& path) const {
    engine::GameObject* o = Find(path);
    return o && o->ActiveInHierarchy();
  }
  // A finger on the middle of the HUD object; the object that took the click.
  engine::GameObject* Tap(const std::string& path) {
    engine::SceneView::UpdateLayout(*scene);
    engine::GameObject* target = Find(path);
    auto rect = target ? engine::SceneView::ScreenRect(*target) : std::nullopt;
    if (!rect) {
      ADD_FAILURE() << path << " is not on screen";
      return nullptr;
    }
    events->PointerDown(rect->Center());
    events->PointerUp(rect->Center());
    return events->LastOutcome().click.Get();
  }
  std::unique_ptr<engine::EventSystem> events;
};

TEST(UiHudTest, NumbersShowInTheirFormats) {
  HudScene s;
  s.Play();
  UiHud& hud = *s.hud;
  struct Gem {
    int64_t point;
    const char* text;
  } gems[] = {{-3, "0"}, {0, "0"}, {7, "7"}, {1'234'567, "1,234,567"}, {9'000'000'000'000, "9,000,000,000,000"}};
  for (const Gem& g : gems) {
    hud.UpdateGem(g.point);
    EXPECT_EQ(s.Text("Gem/Text"), g.text) << g.point;
  }
  struct Tp {
    int32_t tp, need;
    const char* amount;
    const char* percent;
  } tps[] = {
      {0, 150, "0 / 150", "0.0%"},
      {50, 150, "50 / 150", "33.3%"},
      {149, 150, "149 / 150", "99.3%"},
      {1'999, 2'000, "1,999 / 2,000", "99.9%"},  // not full yet
      {2'400, 2'000, "2,400 / 2,000", "100.0%"},
      {40, 0, "40", "0.0%"},
  };
  for (const Tp& t : tps) {
    SCOPED_TRACE(t.amount);
    s.board->next_board_need_tp_ = t.need;
    s.Game().have_technical_point_ = t.tp;
    s.board->UpdateTpText();
    EXPECT_EQ(s.Text("Tp/Amount"), t.amount);
    EXPECT_EQ(s.Text("Tp/Text"), t.percent);
  }
  hud.TpGage(0.3333f);
  EXPECT_EQ(s.Text("Tp/Text"), "33.3%");
  EXPECT_NEAR(hud.tp_gage_->Size(), 0.3333f, 1e-6);
  hud.UpdateLevel("Lv.12 Chief Engineer");
  EXPECT_EQ(s.Text("Level/Text"), "Lv.12 Chief Engineer");
}

TEST(UiHudTest, GoldCountsUpOverAThirdOfASecondAndFallsAtOnce) {
  HudScene s;
  s.Play();
  UiHud& hud = *s.hud;
  s.Run(0.5);
  hud.UpdateGold(1'000);
  s.Run(0.5);
  ASSERT_EQ(s.Text("Gold/Text"), "1,000");

  hud.UpdateGold(4'000);
  EXPECT_EQ(s.Text("Gold/Text"), "1,000") << "the count starts on the next frame";
  std::vector<int64_t> seen;
  for (int frame = 0; frame < 12; ++frame) {
    s.engine->Frame();
    seen.push_back(hud.ShownGold());
  }
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "it only counts up";
  const auto between = std::count_if(seen.begin(), seen.end(), [](int64_t g) { return g > 1'000 && g < 4'000; });
  EXPECT_GE(between, 6) << "0.3 s of frames in between";
  EXPECT_EQ(seen.back(), 4'000);
  EXPECT_EQ(s.Text("Gold/Text"), "4,000");

  // A payout landing mid-count goes on from where the count is.
  hud.UpdateGold(5'000);
  s.engine->Frame();
  s.engine->Frame();
  const int64_t mid = hud.ShownGold();
  EXPECT_GT(mid, 4'000);
  hud.UpdateGold(9'000);
  s.engine->Frame();
  EXPECT_GE(hud.ShownGold(), mid) << "never back down";
  s.Run(0.4);
  EXPECT_EQ(s.Text("Gold/Text"), "9,000");

  // Spending shows at once, even mid-count.
  hud.UpdateGold(20'000);
  s.engine->Frame();
  hud.UpdateGold(120);
  EXPECT_EQ(s.Text("Gold/Text"), "120");
  s.Run(0.4);
  EXPECT_EQ(s.Text("Gold/Text"), "120") << "the cut-short count does not come back";

  // A HUD that is hidden mid-count shows where the count was going.
  hud.UpdateGold(700);
  s.engine->Frame();
  hud.gameObject().SetActive(false);
  EXPECT_EQ(s.Text("Gold/Text"), "700");
  hud.UpdateGold(1'500'000'000'001);
  EXPECT_EQ(s.Text("Gold/Text"), "1,500,000M") << "no count while hidden";
}

TEST(UiHudTest, TheTpGaugeFlashesOnlyWhenItMoves) {
  HudScene s;
  s.Play();
  UiHud& hud = *s.hud;
  engine::UiImage& flash = *hud.tp_img_;
  hud.TpGage(0.25f);
  s.Run(1.1);
  EXPECT_NEAR(flash.GetColor().a, 0, 1e-3);
  hud.TpGage(0.25f);
  s.engine->Frame();
  EXPECT_NEAR(flash.GetColor().a, 0, 1e-3) << "the same value again: no flash";
  hud.TpGage(0.5f);
  EXPECT_FLOAT_EQ(flash.GetColor().a, 1) << "white at once";
  s.Run(0.5);
  EXPECT_GT(flash.GetColor().a, 0.05f);
  EXPECT_LT(flash.GetColor().a, 0.95f);
  s.Run(0.6);
  EXPECT_NEAR(flash.GetColor().a, 0, 1e-3) << "gone after a second";
  // While a development runs its display owns the gauge.
  hud.develop_board_state_ = true;
  hud.TpGage(0.9f);
  EXPECT_FLOAT_EQ(hud.tp_gage_->Size(), 0.5f);
  EXPECT_NEAR(flash.GetColor().a, 0, 1e-3);
}

// A returning player: no hint card comes up as play starts.
// A player past the first start: every hint seen, no tutorial.
void SawEveryHint(HudScene& s) {
  s.data->local_save_data_.help_view_ = ~0;
  s.data->local_save_data_.first_connect_ = false;
}

// A new player's first hint cards stand where the banners would: the banners
// wait until the last card is put away, then come in, one over the other.
TEST(UiHudTest, TheBannersWaitForTheHintCards) {
  HudScene s;
  FixedDay day(*s.engine, 2024, 3, 5);
  s.Play();
  s.Run(0.5);
  EXPECT_FALSE(s.Shown("EventBanner")) << "not over the tutorial";
  s.tutorial->OnClickClose(true);
  s.Run(0.5);
  ListViewHelpBoard* help = s.ui->help_board_.Get();
  ASSERT_TRUE(help->gameObject().ActiveInHierarchy()) << "a first game's hint";
  EXPECT_FALSE(s.Shown("EventBanner"));
  EXPECT_FALSE(s.Shown("BoostBanner"));
  help->ClearData();
  s.Run(0.5);
  EXPECT_TRUE(s.Shown("EventBanner"));
  EXPECT_TRUE(s.Shown("BoostBanner"));
}

TEST(UiHudTest, ABannerClosedForTheDayStaysAwayOnThatDayOfAnyMonthAndShowsOncePerRun) {
  struct Case {
    int close_day;  // 0: not closed
    int year, month, day;
    bool shown;
  } cases[] = {
      {0, 2024, 3, 5, true},  {5, 2024, 3, 5, false}, {5, 2024, 7, 5, false},
      {5, 2025, 1, 5, false}, {5, 2024, 3, 6, true},  {31, 2024, 4, 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.close_day) + " on " + std::to_string(c.month) + "/" + std::to_string(c.day));
    HudScene s;
    FixedDay day(*s.engine, c.year, c.month, c.day);
    s.data->local_save_data_.banner_close_day_ = c.close_day;
    s.data->local_save_data_.boost_banner_close_day_ = c.close_day;
    SawEveryHint(s);
    s.Play();  // the board shows both banners as play starts
    EXPECT_EQ(s.Shown("EventBanner"), c.shown);
    EXPECT_EQ(s.Shown("BoostBanner"), c.shown);
  }
}

TEST(UiHudTest, TheBannersCloseAndTheirTogglesKeepTheDay) {
  HudScene s;
  FixedDay day(*s.engine, 2024, 3, 5);
  SawEveryHint(s);
  s.Play();
  s.Run(0.5);  // slid in
  ASSERT_TRUE(s.Shown("EventBanner"));
  ASSERT_TRUE(s.Shown("BoostBanner"));

  // The event banner lies over the booster banner; its toggle keeps today.
  EXPECT_EQ(s.Tap("EventBanner/Body/Today/Hit"), s.Find("EventBanner/Body/Today"));
  EXPECT_EQ(s.data->local_save_data_.banner_close_day_, 5);
  EXPECT_EQ(s.data->local_save_data_.boost_banner_close_day_, 0) << "each banner its own day";
  s.Tap("EventBanner/Body/Today/Hit");
  EXPECT_EQ(s.data->local_save_data_.banner_close_day_, 0) << "unticked: no day";
  s.Tap("EventBanner/Body/Today/Hit");
  EXPECT_EQ(s.Tap("EventBanner/Body/Close"), s.Find("EventBanner/Body/Close"));
  EXPECT_FALSE(s.Shown("EventBanner"));
  EXPECT_TRUE(s.Shown("BoostBanner")) << "the booster banner under it now shows";
  s.Tap("BoostBanner/Body/Today/Hit");
  s.Tap("BoostBanner/Body/Close");
  EXPECT_FALSE(s.Shown("BoostBanner"));
  EXPECT_EQ(s.data->local_save_data_.boost_banner_close_day_, 5);

  // Once per run, however often the board asks again; a new run on that day: not at all.
  s.data->local_save_data_.banner_close_day_ = 0;
  s.hud->ShowEventBanner();
  EXPECT_FALSE(s.Shown("EventBanner"));
  day.Set(2024, 3, 6);
  s.hud->ShowBoostBanner();
  EXPECT_FALSE(s.Shown("BoostBanner"));
}

TEST(UiHudTest, TheGoldLoanLendsItsGenerationsSumOnceAtTenPercent) {
  struct Case {
    int32_t board;
    int64_t lent;
  } cases[] = {{1, 500'000}, {2, 10'000'000}, {3, 500'000'000}, {4, 10'000'000'000}, {5, 500'000'000'000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board);
    BoardTestScene s(c.board);
    s.Play();
    NormalPopup& popup = *s.normal;
    s.board->Current_Have_Gold(1'000);
    s.hud->OnClickLoanGold();
    ASSERT_TRUE(popup.IsShown());
    EXPECT_NE(popup.text_content_->GetText().find(Nix::ConvertGold(c.lent)), std::string::npos)
        << popup.text_content_->GetText();
    popup.OnClickOK();
    EXPECT_EQ(s.board->Current_Have_Gold(), 1'000 + c.lent);
    EXPECT_EQ(s.board->Current_Have_LoanGold(), c.lent + c.lent / 10);
    EXPECT_TRUE(s.board->IsPhoneState(Phone_State::Phone_Loan_State));

    // A second loan while the first is open is refused with its message.
    s.hud->OnClickLoanGold();
    ASSERT_TRUE(popup.IsShown());
    EXPECT_EQ(popup.text_content_->GetText(), LocalizationManager::Instance()->GetLocalizedValue("loan_fail_text"));
    popup.OnClickOK();
    s.hud->LoanGold(true);  // an answer that comes anyway changes nothing
    EXPECT_EQ(s.board->Current_Have_Gold(), 1'000 + c.lent);
    EXPECT_EQ(s.board->Current_Have_LoanGold(), c.lent + c.lent / 10);
    EXPECT_FALSE(s.hud->text_loan_gold_->gameObject().ActiveSelf()) << "the debt is never shown";
  }
  BoardTestScene s;
  s.Play();
  s.hud->OnClickLoanGold();
  s.normal->OnClickNo();
  EXPECT_EQ(s.board->Current_Have_LoanGold(), 0) << "no thanks";
  EXPECT_EQ(UiHud::LoanableGold(0), 0);
  EXPECT_EQ(UiHud::LoanableGold(6), 0);
}

TEST(UiHudTest, TheLevelRingLightsABeadPerTwentiethOfTheLevel) {
  HudScene s;
  s.Play();
  LevelRing& ring = *s.hud->level_ring_;
  ASSERT_EQ(ring.beads_.size(), 20u);
  struct Case {
    float fraction;
    int lit;
  } cases[] = {{0, 0}, {0.049f, 0}, {0.05f, 1}, {0.5f, 10}, {0.999f, 19}, {1, 20}, {7, 20}, {-1, 0}, {NAN, 0}};
  for (const Case& c : cases) {
    ring.Show(3, c.fraction);
    EXPECT_EQ(ring.LitCount(), c.lit) << c.fraction;
    EXPECT_EQ(ring.beads_[0]->GetColor().a, c.lit > 0 ? ring.lit_.a : ring.unlit_.a) << c.fraction;
  }
  // Level 1 runs to 30 experience: 15 of them is half the ring, and 31 is level 2.
  s.board->Current_Exp(15);
  EXPECT_EQ(ring.Level(), 1);
  EXPECT_EQ(ring.LitCount(), 10);
  EXPECT_EQ(s.Text("Level/Ring/Number"), "1");
  s.board->Current_Exp(31);
  EXPECT_EQ(ring.Level(), 2);
  EXPECT_EQ(ring.LitCount(), 3) << "1 of level 2's 6";
  EXPECT_EQ(s.Text("Level/Ring/Number"), "2");
}

TEST(UiHudTest, StartShowsWhatTheBoardIsInAndHidesTheRest) {
  HudScene s;
  s.Play();
  s.Run(0.2);
  EXPECT_FALSE(s.Shown("Loan"));
  EXPECT_FALSE(s.Shown("EventAlarm"));
  EXPECT_FALSE(s.Shown("DevelopBoard"));
  EXPECT_FALSE(s.Shown("DevelopComplete"));
  EXPECT_TRUE(s.Shown("Gem/Plus"));
  EXPECT_TRUE(s.Shown("BoardUpgradeOff"));
  EXPECT_FALSE(s.Shown("BoardUpgrade"));
  s.hud->ActiveBoardUpgrade(true);
  EXPECT_TRUE(s.hud->ActiveBoardUpgrade());
  EXPECT_FALSE(s.Shown("BoardUpgradeOff"));
  s.hud->ShowEventAlarm(true);
  EXPECT_TRUE(s.hud->ShowEventAlarm());
  EXPECT_TRUE(s.Shown("EventAlarm"));
  s.hud->OnClickEventAlarm();  // no happy hour on: nothing to tell
  EXPECT_FALSE(s.ui->popup_notice_->gameObject().ActiveSelf());
}

TEST(UiHudTest, ARefusedPressShakesAndSettlesWhereItWas) {
  HudScene s;
  s.Play();
  s.Run(0.2);
  engine::GameObject& menu = *s.Find("Menu");
  const engine::Vec3 rest = menu.transform().localPosition;
  auto* feedback = menu.GetComponent<DisabledFeedback>();
  ASSERT_TRUE(feedback);
  feedback->refuse_always_ = true;  // the menu's own handle comes with the main menu, not built here
  EXPECT_EQ(s.Tap("Menu"), &menu);
  EXPECT_EQ(feedback->RefusedCount(), 1);
  float widest = 0;
  for (int frame = 0; frame < 8; ++frame) {
    s.engine->Frame();
    widest = std::max(widest, std::abs(menu.transform().localPosition.x - rest.x));
  }
  EXPECT_GT(widest, 3.0f) << "it moves";
  EXPECT_LE(widest, DisabledFeedback::kShakeDistance);
  s.Run(0.3);
  EXPECT_EQ(menu.transform().localPosition.x, rest.x) << "back where it was";

  // A button that can be used does what it does, without a word of refusal.
  engine::GameObject& shop = *s.Find("Gem/Plus");
  s.Tap("Gem/Plus");
  EXPECT_EQ(shop.GetComponent<DisabledFeedback>()->RefusedCount(), 0);
  if (ServiceBoardPopup* page = UI_Manager::Instance()->popup_service_board_.Get()) page->ClosePopup();
  // ... and refuses once it cannot be.
  shop.GetComponent<engine::Button>()->SetInteractable(false);
  s.Tap("Gem/Plus");
  EXPECT_EQ(shop.GetComponent<DisabledFeedback>()->RefusedCount(), 1);
  EXPECT_FALSE(s.normal->IsShown());
}

// ---- layout ----

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.XMax() <= outer.XMax() + 0.5f &&
         inner.YMax() <= outer.YMax() + 0.5f;
}
// What a text really covers of its box: its laid-out size, placed by its alignment.
engine::Rect Ink(const engine::Text& text, const engine::Rect& box) {
  const float scale = box.width / std::max(1.0f, engine::Ui::RectOf(text).Size().x);
  const engine::Vec2 size = text.PreferredSize(engine::Ui::RectOf(text).Size().x) * scale;
  const float w = std::min(size.x, box.width), h = std::min(size.y, box.height);
  const int column = static_cast<int>(text.Alignment()) % 3;  // left, centre, right
  const float x = column == 0 ? box.x : column == 1 ? box.x + (box.width - w) / 2 : box.XMax() - w;
  return {x, box.y + (box.height - h) / 2, w, h};
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.XMax() - 0.5f && b.x < a.XMax() - 0.5f && a.y < b.YMax() - 0.5f && b.y < a.YMax() - 0.5f;
}

TEST(UiHudTest, TheHudFitsInEveryLanguageWithFingertipTouchAreasInsideTheSafeMargin) {
  const engine::Rect screen{0, 0, 540, 960};
  const engine::Rect safe{20, 20, 500, 920};  // 40 reference units in from every edge
  for (const char* language : {"ko", "en", "ja"}) {
    SCOPED_TRACE(language);
    HudScene s(language);
    s.Play();
    s.Run(0.5);
    UiHud& hud = *s.hud;
    hud.UpdateGold(1'000'000'000);  // the widest text a gold amount has ("1,000,000,000")
    hud.UpdateGem(999'999);
    hud.UpdateLevel(
        engine::FormatIndexed(LocalizationManager::Instance()->GetLocalizedValue("hud_level_title"),
                              {"60", LocalizationManager::Instance()->GetLocalizedValue("level_title_01")}));
    hud.UpdateTp(1'999, 2'000);  // the last board's need
    hud.TpGage(0.9995f);
    hud.ShowEventAlarm(true);
    s.Run(0.5);
    engine::SceneView::UpdateLayout(*s.scene);

    // Texts: each fits its box, none overlaps another; the event banner lies
    // over the booster banner, so only its own texts count.
    std::vector<std::pair<std::string, engine::Rect>> texts;
    for (engine::Text* text : hud.gameObject().GetComponentsInChildren<engine::Text>()) {
      engine::GameObject& o = text->gameObject();
      if (text->GetText().empty() || o.Name().ends_with("Shadow") || o.Path().find("BoostBanner") != std::string::npos)
        continue;
      SCOPED_TRACE(o.Path() + ": " + text->GetText());
      if (auto* fit = o.GetComponent<FitText>()) {
        EXPECT_TRUE(fit->Fits()) << "does not fit at " << text->FontSize() << " of " << fit->BaseSize() << ": "
                                 << text->PreferredSize().x << " in " << engine::Ui::RectOf(*text).Size().x;
      }
      auto rect = engine::SceneView::ScreenRect(o);
      ASSERT_TRUE(rect);
      EXPECT_TRUE(Inside(*rect, safe)) << "inside the safe margin: " << rect->x << "," << rect->y << " " << rect->width
                                       << "x" << rect->height;
      const engine::Rect ink = Ink(*text, *rect);
      for (const auto& [path, other] : texts) EXPECT_FALSE(Overlap(ink, other)) << "overlaps " << path;
      texts.emplace_back(o.Path(), ink);
    }
    // Every control a finger takes: a fingertip wide and high (132 reference
    // units, 66 pixels here), on the screen.
    int controls = 0;
    for (engine::Selectable* control : hud.gameObject().GetComponentsInChildren<engine::Selectable>()) {
      if (!control->IsInteractable() && control->gameObject().Name() == "TpGage") continue;  // shows only
      engine::GameObject& o = control->gameObject();
      auto rect = engine::SceneView::ScreenRect(o);
      ASSERT_TRUE(rect) << o.Path();
      if (o.Name() == "TpGage") continue;
      ++controls;
      EXPECT_GE(rect->width, 66 - 0.5f) << o.Path();
      EXPECT_GE(rect->height, 66 - 0.5f) << o.Path();
      EXPECT_TRUE(Inside(*rect, {12, 12, 516, 936})) << o.Path() << " reaches into the screen's edge";
      EXPECT_TRUE(Inside(*rect, screen)) << o.Path();
    }
    EXPECT_GE(controls, 12);
  }
}

TEST(UiHudTest, TheHudNeverCoversARoute) {
  HudScene s;
  s.Play();
  s.Run(0.5);
  s.hud->OnClickEventBannerClose();
  s.hud->OnClickBoostBannerClose();
  s.hud->ShowEventAlarm(true);
  engine::SceneView::UpdateLayout(*s.scene);
  // Everything the HUD draws in play, bars' glass included.
  std::vector<std::pair<std::string, engine::Rect>> drawn;
  for (engine::Graphic* graphic : s.hud->gameObject().GetComponentsInChildren<engine::Graphic>()) {
    engine::GameObject& o = graphic->gameObject();
    if (auto* image = o.GetComponent<engine::UiImage>(); image && image->GetColor().a == 0 && !image->GetSprite())
      continue;  // a touch area only
    if (auto rect = engine::SceneView::ScreenRect(o)) drawn.emplace_back(o.Path(), *rect);
  }
  ASSERT_FALSE(drawn.empty());
  // Board-local units to screen pixels (the modules' container has the board's own units).
  const engine::Affine2D toScreen = engine::SceneView::LocalToScreen(*s.board->game_modules_);
  for (int generation = 1; generation <= 5; ++generation) {
    const auto& route = s.Route(generation);
    ASSERT_FALSE(route.empty());
    // Points along the route, 21 to a leg.
    for (std::size_t i = 1; i < route.size(); ++i)
      for (int step = 0; step <= 20; ++step) {
        const engine::Vec3 p = route[i - 1] + (route[i] - route[i - 1]) * (step / 20.0f);
        const engine::Vec2 at = toScreen.Apply({p.x, p.y});
        for (const auto& [path, rect] : drawn)
          if (at.x >= rect.x && at.x <= rect.XMax() && at.y >= rect.y && at.y <= rect.YMax())
            ADD_FAILURE() << path << " covers route " << generation << " at (" << p.x << ", " << p.y << ")";
      }
  }
}

}  // namespace
