#include "app/HudScene.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "app/BoardScene.h"
#include "app/BoosterScene.h"
#include "app/ScenePicture.h"
#include "board/MainBoard.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "ui/DisabledFeedback.h"
#include "ui/FitText.h"
#include "ui/LevelRing.h"
#include "ui/ListView.h"
#include "ui/ListViewTextItem.h"
#include "ui/LocalizedText.h"
#include "ui/ModulesInfoView.h"
#include "ui/PressShrink.h"
#include "ui/UiHud.h"

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Ui;
using engine::UiImage;
using engine::Vec2;

namespace {

using namespace HudScene;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kClear{1, 1, 1, 0};
constexpr Color kGlass{0.05f, 0.1f, 0.16f, 0.8f};
// The house colours of the three currencies.
constexpr Color kGoldText{0xFF / 255.f, 0xC8 / 255.f, 0x3D / 255.f, 1};
constexpr Color kGemText{0x4F / 255.f, 0xD1 / 255.f, 0xFF / 255.f, 1};
constexpr Color kTpText{0xA9 / 255.f, 0x8B / 255.f, 0xFF / 255.f, 1};
constexpr Color kSoftText{0.85f, 0.92f, 1, 1};
constexpr Color kShadow{0, 0, 0, 0.45f};
// Twenty beads stand 18 degrees apart on the level ring.
constexpr int kRingBeads = 20;

// A nine-sliced glass plate, its top-left corner at (x, y) from the parent's top-left.
UiImage* Plate(GameObject* parent, const char* name, const char* picture, float border, float x, float y, Vec2 size) {
  // The sprite may be null. White leaves a loaded picture's own colours alone; without one the
  // flat glass tint is used instead. The plate takes no touches, so it can't block what lies
  // behind it.
  engine::SpritePtr sprite = ScenePicture(picture, border);
  UiImage* plate = Ui::CreateImage(parent, name, sprite ? kWhite : kGlass, sprite);
  plate->SetType(engine::ImageType::Sliced);
  plate->SetRaycastTarget(false);
  Ui::RectOf(*plate).Place({0, 1}, {x, -y}, size);
  return plate;
}

// Starts empty: the caller, the HUD or a LocalizedText fills it in later. It is set to one line,
// so callers that need wrapping turn it on again afterwards. With fit false, no FitText is added,
// which the banner shadows rely on.
engine::Text* Label(GameObject* parent, const char* name, float size, Color color, TextAnchor alignment,
                    bool fit = true) {
  engine::Text* text = Ui::CreateText(parent, name, "", size, color, alignment);
  text->SetRaycastTarget(false);
  text->SetWrap(false);
  if (fit) text->gameObject().AddComponent<FitText>();
  return text;
}

// A button drawn `size` large with a touch area of `touch` (at least a fingertip)
// round its middle; it shrinks while held and shakes when refused.
engine::Button* IconButton(GameObject* parent, const char* name, const std::string& icon, float size, Vec2 touch,
                           std::function<void()> click) {
  // The object carrying the button is the invisible touch area; the visible icon is its child.
  // Callers therefore move the button to place the touch area, and look up the child "Icon" to
  // shift or animate the drawing alone.
  UiImage* hit = Ui::CreateImage(parent, name, kClear);
  Ui::RectOf(*hit).SetSizeDelta(touch);
  UiImage* picture = SceneImage(&hit->gameObject(), "Icon", icon, {size, size}, {0.3f, 0.6f, 0.9f, 1});
  auto* button = hit->gameObject().AddComponent<engine::Button>();
  // The button's state shows on the icon, since the touch area itself is transparent.
  button->SetTargetGraphic(picture);
  // An empty function adds no listener; the menu button is built that way.
  if (click) button->OnClick().AddListener(std::move(click));
  hit->gameObject().AddComponent<PressShrink>();
  hit->gameObject().AddComponent<DisabledFeedback>();
  return button;
}

// Places a button's touch area with its top-left corner at (x, y) from the HUD's top-left.
void TopLeft(engine::Button* button, float x, float y) {
  // Place needs a size, so the present one is passed back in. The touch area must have been sized
  // before this call, as IconButton does.
  auto& rect = Ui::RectOf(*button);
  rect.Place({0, 1}, {x, -y}, rect.SizeDelta());
}

// Wraps an action on the HUD as a click handler. The handler keeps a Ref instead of a bare pointer
// and does nothing when the HUD is gone by the time of the click.
template <class F>
std::function<void()> Call(UiHud* hud, F f) {
  return [self = engine::Ref<UiHud>(hud), f] {
    if (UiHud* h = self.Get()) f(*h);
  };
}

// ---- the top bar ----

// A number on a plate: the icon on the left, the number right-aligned beside
// it, a plus at the right end that gets more.
struct NumberPlate {
  // Both pointers belong to objects in the scene; the struct just carries them back to
  // BuildTopBar.
  engine::Text* text;
  engine::Button* plus;
};

// plus_reach is how far the plus's touch area sticks out past the plate's right end.
NumberPlate Numbers(GameObject* root, const char* name, const char* icon, float x, float width, Color color,
                    float plus_reach, std::function<void()> plus) {
  UiImage* plate = Plate(root, name, "UI/hud_plate", 30, x, kTopRow, {width, kTopRowHeight});
  GameObject* p = &plate->gameObject();
  UiImage* picture = SceneImage(p, "Icon", icon, {70, 70}, {1, 0.8f, 0.2f, 1});
  Ui::RectOf(*picture).Place({0, 0.5f}, {10, 0}, {70, 70});
  engine::Text* text = Label(p, "Text", 48, color, TextAnchor::MiddleRight);
  // Keeps 84 free on the left for the icon, which spans 10 to 80, and 78 on the right for the
  // plus. A plate 486 wide leaves 324 for the number.
  Ui::RectOf(*text).Place({1, 0.5f}, {-78, 0}, {width - 78 - 84, 80});
  // The plus is drawn 60 wide at the plate's right end; its touch area reaches past the end.
  engine::Button* button = IconButton(p, "Plus", "UI/icon_plus", 60, {kTouch, kTouch}, std::move(plus));
  Ui::RectOf(*button).Place({1, 0.5f}, {plus_reach, 0}, {kTouch, kTouch});
  // Cancels the touch area's offset so the icon stays put whatever plus_reach is. Its centre lands
  // 40 inside the plate's right end, so it covers 70 to 10 from that end, 8 clear of the number.
  if (GameObject* drawn = button->gameObject().Find("Icon"))
    Ui::RectOf(*drawn).SetAnchoredPosition({-plus_reach - 10 - 30 + kTouch / 2, 0});
  return {text, button};
}

void BuildTopBar(GameObject* root, UiHud& hud) {
  UiImage* glass = Ui::CreateImage(root, "TopBar", kWhite, ScenePicture("UI/hud_bar", 24));
  if (!glass->GetSprite()) glass->SetColor(kGlass);
  glass->SetType(engine::ImageType::Sliced);
  glass->SetRaycastTarget(false);
  Ui::RectOf(*glass).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({0, kTopBarHeight});
  Ui::RectOf(*glass).SetAnchoredPosition({0, 0});

  // Row one: gold (its plus lends gold), gems (its plus opens the shop), the menu.
  NumberPlate gold = Numbers(root, "Gold", "Effects/coin", kMargin, 486, kGoldText, 6,
                             Call(&hud, [](UiHud& h) { h.OnClickLoanGold(); }));
  hud.text_gold_ = gold.text;
  NumberPlate gem = Numbers(root, "Gem", "UI/icon_gem", kMargin + 486 + 12, 376, kGemText, 0,
                            Call(&hud, [](UiHud& h) { h.OnClickGemShop(); }));
  hud.text_point_ = gem.text;
  hud.inapp_purchasing_btn_ = &gem.plus->gameObject();
  // The main menu's handle; the menu puts itself on it.
  engine::Button* menu = IconButton(root, "Menu", "UI/icon_menu", 104, {kTouch, kTouch}, nullptr);
  TopLeft(menu, 1080 - kMargin - 57 - kTouch / 2, kTopRow - 11);

  // Row two: the level ring and title, the TP gauge, the board's button.
  UiImage* levelPlate = Plate(root, "Level", "UI/hud_plate", 30, kMargin, kSecondRow, {384, kSecondRowHeight});
  GameObject* level = &levelPlate->gameObject();
  UiImage* disc = SceneImage(level, "Ring", "UI/level_disc", {96, 96}, {0.1f, 0.16f, 0.25f, 1});
  Ui::RectOf(*disc).Place({0, 0.5f}, {4, 0}, {96, 96});
  auto* ring = disc->gameObject().AddComponent<LevelRing>();
  for (int i = 0; i < kRingBeads; ++i) {
    const double a = 2 * std::numbers::pi * i / kRingBeads;
    UiImage* bead =
        SceneImage(&disc->gameObject(), ("Bead" + std::to_string(i)).c_str(), "UI/ring_bead", {11, 11}, kWhite);
    Ui::RectOf(*bead).SetAnchoredPosition({static_cast<float>(37 * std::sin(a)), static_cast<float>(37 * std::cos(a))});
    bead->SetColor(ring->unlit_);
    ring->beads_.emplace_back(bead);
  }
  engine::Text* number = Label(&disc->gameObject(), "Number", 40, kWhite, TextAnchor::MiddleCenter);
  Ui::RectOf(*number).SetSizeDelta({64, 62});
  ring->number_ = number;
  hud.level_ring_ = ring;
  engine::Text* title = Label(level, "Text", 32, {1, 0.95f, 0.75f, 1}, TextAnchor::MiddleLeft);
  title->SetWrap(true);
  Ui::RectOf(*title).Stretch(110, 8, 14, 8);
  hud.text_level_ = title;

  UiImage* tpPlate = Plate(root, "Tp", "UI/hud_plate", 30, 436, kSecondRow, {460, kSecondRowHeight});
  GameObject* tp = &tpPlate->gameObject();
  UiImage* tpIcon = SceneImage(tp, "Icon", "UI/icon_tp", {76, 76}, {0.66f, 0.55f, 1, 1});
  Ui::RectOf(*tpIcon).Place({0, 0.5f}, {10, 0}, {76, 76});
  engine::Scrollbar* gage = Ui::CreateScrollbar(tp, "TpGage", false);
  Ui::RectOf(*gage).Place({0, 1}, {98, -22}, {340, 20});
  for (auto* image : gage->gameObject().GetComponentsInChildren<UiImage>(true)) image->SetRaycastTarget(false);
  gage->gameObject().GetComponent<UiImage>()->SetColor({0.02f, 0.05f, 0.1f, 1});
  if (auto* handle = gage->gameObject().Find("Sliding Area/Handle"))
    handle->GetComponent<UiImage>()->SetColor({0.66f, 0.55f, 1, 1});
  gage->SetInteractable(false);
  gage->SetSize(0);
  hud.tp_gage_ = gage;
  UiImage* flash = SceneImage(tp, "Flash", "", {0, 0}, {1, 1, 1, 0});
  Ui::RectOf(*flash).Place({0, 1}, {98, -22}, {340, 20});
  hud.tp_img_ = flash;
  engine::Text* amount = Label(tp, "Amount", 32, kTpText, TextAnchor::MiddleLeft);
  Ui::RectOf(*amount).Place({0, 0}, {98, 8}, {230, 52});
  hud.text_tp_ = amount;
  // The percentage, or while a development runs its time left (longer: the
  // amount beside it is hidden then).
  engine::Text* percent = Label(tp, "Text", 32, kWhite, TextAnchor::MiddleRight);
  Ui::RectOf(*percent).Place({1, 0}, {-22, 8}, {340, 52});
  hud.tp_percent_text_ = percent;
}

// The board's button right of the TP gauge, in its looks: unusable, usable,
// developing, developed. Each opens the board popup, which tells what is
// still missing or offers the next step.
void BuildBoardButton(GameObject* root, UiHud& hud, MainBoard& board) {
  // The four buttons each get a copy of this handler. Through the Ref, a click after the board is
  // gone does nothing.
  auto open = [boardRef = engine::Ref<MainBoard>(&board)] {
    if (MainBoard* b = boardRef.Get()) b->OnClickMainBoardUpgrade();
  };
  // Every look is built at the same spot and hidden. Showing one means hiding the one before it,
  // or they overlap.
  auto button = [&](const char* name, const char* icon, float size) {
    engine::Button* b = IconButton(root, name, icon, size, {kTouch, kTouch}, open);
    TopLeft(b, 1080 - kMargin - kTouch, kSecondRow - 15);
    b->gameObject().SetActive(false);
    return &b->gameObject();
  };
  hud.button_upgrade_disable_ = button("BoardUpgradeOff", "UI/icon_board_off", 112);
  hud.button_upgrade_ = button("BoardUpgrade", "UI/icon_board", 112);
  hud.button_dev_board_ = button("DevelopBoard", "UI/icon_develop", 116);
  hud.button_dev_compleat_board_ = button("DevelopComplete", "UI/icon_develop_done", 116);
  // A finished development wants to be seen.
  if (GameObject* icon = hud.button_dev_compleat_board_->Find("Icon"))
    engine::Tweens::Scale(icon, {1.12f, 1.12f, 1}, 0.5).SetLoops(-1, engine::LoopType::Yoyo);
  // The unusable look is the starting state, so the spot isn't blank before the HUD first chooses
  // one.
  hud.button_upgrade_disable_->SetActive(true);
}

}  // namespace

// One row of the buff list: a small title over the buff.
GameObject* HudScene::BuildBuffRow(engine::Scene& scene, GameObject* parent) {
  GameObject* root = scene.CreateObject("BuffRow", parent);
  Ui::RectOf(*root).SetSizeDelta({340, 104});
  engine::SpritePtr glass = ScenePicture("UI/hud_plate", 30);
  UiImage* back = Ui::CreateImage(root, "Plate", glass ? kWhite : kGlass, glass);
  back->SetType(engine::ImageType::Sliced);
  back->SetRaycastTarget(false);
  Ui::RectOf(*back).Stretch();
  auto* row = root->AddComponent<ListViewTextItem>();
  engine::Text* title = Label(root, "Title", 30, kSoftText, TextAnchor::MiddleLeft, false);
  Ui::RectOf(*title).Place({0, 1}, {22, -6}, {300, 34});
  row->title_text_ = title;
  engine::Text* value = Label(root, "Value", 44, kWhite, TextAnchor::MiddleLeft, false);
  Ui::RectOf(*value).Place({0, 0}, {22, 2}, {310, 72});
  row->value_text_ = value;
  return root;
}

namespace {

void BuildBuffsAndAlarm(GameObject* root, UiHud& hud) {
  // The bonus-switch buffs, left under the bars, clear of the routes' corners.
  GameObject* buffs = Ui::CreateObject(root, "Buffs");
  // The height of 0 is a start value: the layout group fits it to the rows, and the upper pivot
  // makes the column grow downwards. Three rows of 104 with gaps of 8 take 328.
  Ui::RectOf(*buffs).Place({0, 1}, {kMargin, -292}, {340, 0});
  auto* stack = buffs->AddComponent<engine::VerticalLayoutGroup>();
  stack->SetSpacing(8);
  stack->SetFitHeight(true);
  auto* list = buffs->AddComponent<ListView>();
  // The list's container is its own object, the one with the layout group, so rows placed in it
  // are stacked.
  list->items_ = buffs;
  list->item_template_ = BoardScene::kBuffRowTemplate;
  buffs->SetActive(false);
  hud.list_view_ = list;

  // The happy-hour alarm, right under the board's button (hidden until a happy hour).
  engine::Button* alarm = IconButton(root, "EventAlarm", "UI/icon_alarm", 104, {kTouch, kTouch},
                                     Call(&hud, [](UiHud& h) { h.OnClickEventAlarm(); }));
  TopLeft(alarm, 1080 - kMargin - kTouch, 300);
  // Swings the icon 12 degrees and back, a quarter second each way, while the touch area stays
  // still.
  if (GameObject* icon = alarm->gameObject().Find("Icon"))
    engine::Tweens::Rotate(icon, 12, 0.25).SetLoops(-1, engine::LoopType::Yoyo);
  alarm->gameObject().SetActive(false);
  hud.event_alarm_ = &alarm->gameObject();

  // The debt: kept up to date, never shown by the HUD.
  engine::Text* loan = Label(root, "Loan", 34, {1, 0.5f, 0.5f, 1}, TextAnchor::MiddleLeft);
  Ui::RectOf(*loan).Place({0, 1}, {kMargin, -292}, {340, 50});
  loan->gameObject().SetActive(false);
  hud.text_loan_gold_ = loan;
}

// ---- banners ----

struct BannerLook {
  // What differs between the two banners. The HUD's handlers are member function pointers, so one
  // builder serves both; day_close receives the toggle's new state.
  const char* name;
  const char* plate;
  const char* icon;
  const char* title_key;
  const char* text_key;
  void (UiHud::*close)();
  void (UiHud::*day_close)(bool);
};

GameObject* BuildBanner(GameObject* root, UiHud& hud, const BannerLook& look) {
  GameObject* banner = Ui::CreateObject(root, look.name);
  Ui::RectOf(*banner).Place({0, 1}, {kMargin, -kBannerTop}, {1080 - 2 * kMargin, kBannerHeight});
  // The content hangs under Body, while the outer object, which is returned, is the one switched
  // on and off.
  GameObject* body = Ui::CreateObject(banner, "Body");
  Ui::RectOf(*body).Stretch();
  engine::SpritePtr sprite = ScenePicture(look.plate, 40);
  UiImage* plate = Ui::CreateImage(body, "Plate", sprite ? kWhite : Color{0.88f, 0.5f, 0.23f, 1}, sprite);
  plate->SetType(engine::ImageType::Sliced);
  Ui::RectOf(*plate).Stretch();
  // A tap anywhere else on the banner puts it away too.
  plate->gameObject().AddComponent<engine::Button>()->OnClick().AddListener(
      [self = engine::Ref<UiHud>(&hud), f = look.close] {
        if (UiHud* h = self.Get()) (h->*f)();
      });
  UiImage* icon = SceneImage(body, "Icon", look.icon, {100, 100}, kWhite);
  Ui::RectOf(*icon).Place({0, 0.5f}, {12, 2}, {100, 100});

  auto text = [&](const char* name, const char* key, float size, float top, float height, bool wrap) {
    // Counts down so the shadow is made first: it then lies under the text, and the lookup by name
    // below finds it. The shadow sits 2 to the right and 3 down; for the title that is (122, 9)
    // against (120, 6).
    for (int shadow = 1; shadow >= 0; --shadow) {
      engine::Text* t = Label(body, shadow ? (std::string(name) + "Shadow").c_str() : name, size,
                              shadow ? kShadow : kWhite, TextAnchor::MiddleLeft, shadow == 0);
      t->SetWrap(wrap);
      Ui::RectOf(*t).Place({0, 1}, {120 + (shadow ? 2.f : 0.f), -top - (shadow ? 3.f : 0.f)}, {422, height});
      // Text and shadow get the same key, so both show the same words in any language.
      t->gameObject().AddComponent<LocalizedText>()->key = key;
      if (!shadow) {
        // The shadow has no FitText of its own; the main text's FitText is given the shadow to
        // keep the pair together.
        if (auto* fit = t->gameObject().GetComponent<FitText>())
          fit->shadow_ = body->Find(std::string(name) + "Shadow")->GetComponent<engine::Text>();
      }
    }
  };
  text("Title", look.title_key, 40, 6, 58, false);
  text("Text", look.text_key, 28, 62, 84, true);

  // Closed for the day: a box and its caption, the whole height a touch area.
  engine::Toggle* today = Ui::CreateToggle(body, "Today", "", false);
  // Ends 4 before the close button, whose touch area fills the last kTouch of the banner.
  Ui::RectOf(*today).Place({1, 0.5f}, {-kTouch - 4, 0}, {312, kBannerHeight});
  if (GameObject* box = today->gameObject().Find("Background")) {
    auto* image = box->GetComponent<UiImage>();
    // The comma joins both calls under the if: without a picture, the toggle keeps its default
    // sprite and colour.
    if (engine::SpritePtr s = ScenePicture("UI/check_box")) image->SetSprite(s), image->SetColor(kWhite);
    Ui::RectOf(*box).Place({0, 0.5f}, {0, 0}, {52, 52});
    if (GameObject* mark = box->Find("Checkmark")) {
      auto* check = mark->GetComponent<UiImage>();
      if (engine::SpritePtr s = ScenePicture("UI/check_mark")) check->SetSprite(s), check->SetColor(kWhite);
      // Negative insets let the mark stick out 6 on each side of the box, making it 64 across.
      Ui::RectOf(*mark).Stretch(-6, -6, -6, -6);
    }
  }
  // The toggle's whole box takes the touch; its parts only show.
  UiImage* todayHit = Ui::CreateImage(&today->gameObject(), "Hit", kClear);
  Ui::RectOf(*todayHit).Stretch();
  if (GameObject* label = today->gameObject().Find("Label")) {
    auto* caption = label->GetComponent<engine::Text>();
    caption->SetFontSize(24);
    caption->SetColor(kWhite);
    caption->SetWrap(true);
    // The box is 52 wide, so the caption starts 10 after it.
    Ui::RectOf(*label).Stretch(62, 0, 0, 0);
    label->AddComponent<LocalizedText>()->key = "ui_banner_hide_today";
    label->AddComponent<FitText>();
  }
  // Fires for switching on and off alike, so the handler must deal with a choice taken back.
  today->OnValueChanged().AddListener([self = engine::Ref<UiHud>(&hud), f = look.day_close](bool on) {
    if (UiHud* h = self.Get()) (h->*f)(on);
  });

  engine::Button* close = IconButton(body, "Close", "UI/button_close", 64, {kTouch, kBannerHeight},
                                     [self = engine::Ref<UiHud>(&hud), f = look.close] {
                                       if (UiHud* h = self.Get()) (h->*f)();
                                     });
  Ui::RectOf(*close).Place({1, 0.5f}, {0, 0}, {kTouch, kBannerHeight});
  banner->SetActive(false);
  return banner;
}

// ---- the bottom bar ----

void BuildBottomBar(GameObject* root, UiHud& hud, MainBoard& board) {
  UiImage* glass = Ui::CreateImage(root, "BottomBar", kWhite, ScenePicture("UI/hud_bar", 24));
  if (!glass->GetSprite()) glass->SetColor(kGlass);
  glass->SetType(engine::ImageType::Sliced);
  glass->SetRaycastTarget(false);
  // Pinned to the lower edge. kBottomBarGlass is counted from the top of a 1920 high layout, so
  // the difference is the bar's height.
  Ui::RectOf(*glass).SetAnchors({0, 0}, {1, 0}).SetPivot({0.5f, 0}).SetSizeDelta({0, 1920 - kBottomBarGlass});
  Ui::RectOf(*glass).SetAnchoredPosition({0, 0});

  // Comes after the glass so the boosters are drawn over it.
  BoosterScene::Build(root, hud);

  // On the right: the modules' incomes, or in their place the board's breakdown or its repair.
  engine::Ref<MainBoard> boardRef(&board);
  // The three buttons share one place and start hidden, as the board's looks do above, so one
  // should be active at a time.
  auto button = [&](const char* name, const char* icon, std::function<void()> click) {
    engine::Button* b = IconButton(root, name, icon, 120, {150, 150}, std::move(click));
    TopLeft(b, 1080 - kMargin - 150, kBottomBar);
    b->gameObject().SetActive(false);
    return b;
  };
  // Hangs on the board's object, not under the HUD, which is why the button below holds it through
  // a Ref and checks it.
  GameObject* view = Ui::CreateObject(&board.gameObject(), "ModulesInfoView");
  Ui::RectOf(*view).SetSizeDelta({0, 0});
  auto* modules_info = view->AddComponent<ModulesInfoView>();
  hud.button_modules_info_ = &button("ModulesInfo", "UI/icon_info", [v = engine::Ref<ModulesInfoView>(modules_info)] {
                                // One button both opens and closes the view, depending on its
                                // state at the click.
                                if (ModulesInfoView* m = v.Get()) m->IsOpen() ? m->Close() : m->Open();
                              })->gameObject();
  hud.button_modules_info_->SetActive(true);  // until the board has something else to show there
  engine::Button* breakdown = button("Breakdown", "UI/icon_warning", [boardRef] {
    if (MainBoard* b = boardRef.Get()) b->OnClickRepairButton();
  });
  // The board's breakdown calls: its icon beats.
  if (GameObject* icon = breakdown->gameObject().Find("Icon"))
    engine::Tweens::Scale(icon, {1.15f, 1.15f, 1}, 0.4).SetLoops(-1, engine::LoopType::Yoyo);
  hud.button_breakdown_ = &breakdown->gameObject();
  engine::Button* repairing = button("Repairing", "UI/icon_repair", [boardRef] {
    if (MainBoard* b = boardRef.Get()) b->OnClickRepairTimeClearButton();
  });
  UiImage* spinner = SceneImage(&repairing->gameObject(), "Spinner", "Effects/spinner", {150, 150}, {0.6f, 0.8f, 1, 1});
  // A full turn ends at the angle it began with, and linear easing keeps the speed even, so the
  // endless loop shows no jump or pause between turns.
  engine::Tweens::Rotate(&spinner->gameObject(), -360, 1.2).SetEase(engine::Ease::Linear).SetLoops(-1);
  hud.repair_obj_ = &repairing->gameObject();
}

}  // namespace

namespace HudScene {

UiHud* Build(GameObject* ingame_ui, MainBoard& board) {
  GameObject* root = Ui::CreateObject(ingame_ui, "Hud");
  Ui::RectOf(*root).Stretch();
  // Must exist before the helpers run, because they store their objects in its fields and bind
  // clicks to it.
  auto* hud = root->AddComponent<UiHud>();

  BuildTopBar(root, *hud);
  BuildBoardButton(root, *hud, board);
  BuildBuffsAndAlarm(root, *hud);
  BuildBottomBar(root, *hud, board);
  // Both banners in one place: the event banner on top, the booster banner
  // under it shows once the first is closed.
  hud->boost_banner_ =
      BuildBanner(root, *hud,
                  {"BoostBanner", "UI/banner_boost", "UI/icon_boosters", "ui_boost_banner_title",
                   "ui_boost_banner_text", &UiHud::OnClickBoostBannerClose, &UiHud::OnClickBoostBannerDayClose});
  hud->event_banner_ =
      BuildBanner(root, *hud,
                  {"EventBanner", "UI/banner_event", "UI/icon_happy_hour", "ui_event_banner_title",
                   "ui_event_banner_text", &UiHud::OnClickEventBannerClose, &UiHud::OnClickEventBannerDayClose});

  // The link back: the board reaches the HUD and the in-game object through these, so they are set
  // once the HUD's fields are filled.
  board.ui_hud_ = hud;
  board.ingame_ui_ = ingame_ui;
  return hud;
}

}  // namespace HudScene
