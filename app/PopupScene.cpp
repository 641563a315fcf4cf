/*
 * Builds the popup canvas at start-up and hands UI_Manager a pointer to each window it drives.
 * BuildPopupScene registers the list row builders first, then calls one builder per popup; each
 * creates its objects from the small helpers at the top, stores the parts in the popup component's
 * fields and leaves the popup hidden. Clicks travel back through Call, which ties a button to a
 * popup method by a checked reference. Lists get a template name instead of rows, so the names
 * here and the registered builders have to agree. Sibling order on the canvas decides what draws
 * over what until a popup is opened.
 */
#include "app/PopupScene.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/PopupGallery.h"
#include "app/ScenePicture.h"
#include "app/SceneText.h"
#include "board/GenerationImage.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "ui/AchievementRow.h"
#include "ui/BatteryInfoPopup.h"
#include "ui/BesideText.h"
#include "ui/BoardInfoPopup.h"
#include "ui/BoardPopup.h"
#include "ui/DisabledFeedback.h"
#include "ui/FitText.h"
#include "ui/LeaderboardRow.h"
#include "ui/LevelUpPopup.h"
#include "ui/ListView.h"
#include "ui/ListViewHelpBoard.h"
#include "ui/ListViewItem.h"
#include "ui/ListViewTextHelpItem.h"
#include "ui/ListViewTextItem.h"
#include "ui/LocalizedText.h"
#include "ui/ModuleInfoPopup.h"
#include "ui/NormalPopup.h"
#include "ui/NoticeAutoHidePopup.h"
#include "ui/PlateForText.h"
#include "ui/PressShrink.h"
#include "ui/ReassemblePopup.h"
#include "ui/RewardPopup.h"
#include "ui/RowList.h"
#include "ui/SaveFailureNotice.h"
#include "ui/ServiceBoardPopup.h"
#include "ui/TutorialWindow.h"
#include "ui/UI_Manager.h"
#include "ui/WarningPopup.h"

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Ui;
using engine::UiImage;
using engine::Vec2;

namespace {

// Sizes in the 1080 × 1920 canvas. A popup is 900 wide with a 110 high title
// band; buttons are 320 × 130 with 40 between them, the positive one on the
// left; every button takes touches over at least 132 × 132.
constexpr float kWide = 900;
// The help board stands on the HUD's bottom bar (its glass starts 208 above the screen's bottom).
constexpr float kHelpBoardBottom = 1920 - 1712;
// Together with kBandTop this fixes where content may begin: the band ends 8 + 110 = 118 below the
// panel's top edge, and the popups' body texts start at 140 or lower.
constexpr float kBand = 110;
constexpr float kBandTop = 8;  // the frame's rim above the band
constexpr Vec2 kButton{320, 130};
constexpr float kButtonGap = 40;
// Centres for a pair of buttons: -(320 + 40) / 2 = -180 and 180. The plates then run from -340 to
// -20 and from 20 to 340, which leaves the 40 gap in the middle.
constexpr float kLeft = -(kButton.x + kButtonGap) / 2;
constexpr float kRight = (kButton.x + kButtonGap) / 2;
constexpr float kMargin = 50;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0x3A / 255.f, 0x2E / 255.f, 0x1F / 255.f, 1};
constexpr Color kSoftInk{0x6B / 255.f, 0x55 / 255.f, 0x3A / 255.f, 1};
constexpr Color kDim{0, 0, 0, 0.55f};
constexpr Color kLevelInk{0x8A / 255.f, 0x4A / 255.f, 0, 1};  // the gold's outline colour
// Stands in for a frame whose picture can't be loaded, so that dark ink stays readable on the
// panel.
constexpr Color kCream{0xF7 / 255.f, 0xEF / 255.f, 0xD9 / 255.f, 1};
constexpr float kShadowDepth = 4;

// Each name is used twice: as a list's item_template_ and as the key in RegisterRowTemplates.
// Sharing the constant keeps the two the same; a list whose name isn't registered has no builder
// for its rows.
const char* const kHelpCardTemplate = "Prefabs/UI/HelpCard";
const char* const kLevelUpRowTemplate = "Prefabs/UI/LevelUpRow";
const char* const kModuleRowTemplate = "Prefabs/UI/ModuleRow";
const char* const kAchievementRowTemplate = "Prefabs/UI/AchievementRow";
const char* const kLeaderboardRowTemplate = "Prefabs/UI/LeaderboardRow";

// A picture, or the fallback colour when it is missing; never takes touches.
UiImage* Picture(GameObject* parent, const std::string& name, const std::string& path, Color fallback) {
  // A null sprite is an expected result here. The image is still created, tinted with the
  // fallback, so callers get a usable pointer and needn't check for a missing picture.
  engine::SpritePtr sprite = ScenePicture(path);
  UiImage* image = Ui::CreateImage(parent, name, sprite ? kWhite : fallback, sprite);
  image->SetPreserveAspect(true);
  image->SetRaycastTarget(false);
  return image;
}

// A nine-sliced plate.
UiImage* Plate(GameObject* parent, const std::string& name, const std::string& path, const float (&border)[4],
               Color fallback) {
  // The border is a reference to an array of exactly four floats, so a border with another count
  // doesn't compile. The values go on in the order they are written.
  engine::SpritePtr sprite = ScenePicture(path, border[0], border[1], border[2], border[3]);
  UiImage* image = Ui::CreateImage(parent, name, sprite ? kWhite : fallback, sprite);
  image->SetType(engine::ImageType::Sliced);
  image->SetRaycastTarget(false);
  return image;
}

// One border per picture family, shared by each plate cut from it. The last value of the frame
// border is much larger than the others because the title band must keep its height while the
// cream part stretches.
constexpr float kFrameBorder[4] = {40, 54, 40, 130};
constexpr float kButtonBorder[4] = {36, 42, 36, 34};
constexpr float kCardBorder[4] = {36, 40, 36, 36};
constexpr float kRowBorder[4] = {30, 30, 30, 30};
constexpr float kNoticeBorder[4] = {40, 40, 40, 40};

// A label that wraps, shrinks to fit (down to 85 %) and never takes touches;
// with a key it shows that key's text in the run's language.
engine::Text* Label(GameObject* parent, const std::string& name, const std::string& key, float size, Color color,
                    TextAnchor alignment, const SceneText::Place& place) {
  // Several callers pass a `place` lambda that captures their own parameters or locals by
  // reference (BodyText's `top` and `height`, for example), so it may be run during this call but
  // must not be kept for later.
  return SceneText::Label(parent, name, key, size, color, alignment, place);
}

// White text on a coloured plate, with a dark drop shadow beneath.
engine::Text* PlateLabel(GameObject* parent, const std::string& name, const std::string& key, float size,
                         TextAnchor alignment, const SceneText::Place& place) {
  // The shadow falls 2 to the right and 4 down, taken from kShadowDepth.
  return SceneText::Shadowed(parent, name, key, size, alignment, place, true, {kShadowDepth / 2, -kShadowDepth});
}

// The title in a popup's band.
engine::Text* BandTitle(GameObject* panel, const std::string& key = "") {
  // For popups without a close cross. The title starts 12 below the panel's top edge, is 102 high
  // and leaves 50 free on each side; a popup with a cross needs CrossBandTitle, which leaves more.
  return PlateLabel(panel, "Title", key, 48, TextAnchor::MiddleCenter, [](engine::RectTransform& r) {
    r.SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-2 * kMargin, kBand - 8});
    r.SetAnchoredPosition({0, -kBandTop - 4});
  });
}

// Body text on the cream, between `top` and `bottom` below the panel's top edge.
engine::Text* BodyText(GameObject* panel, const std::string& name, const std::string& key, float size, float top,
                       float height, Color color = kInk) {
  // The box hangs from the top edge and follows the panel's width, so a 900 wide panel gives 800
  // of text. With top 140 and height 250 it covers 140 to 390 below the edge; the next part has to
  // start after that.
  return Label(panel, name, key, size, color, TextAnchor::MiddleCenter, [&](engine::RectTransform& r) {
    r.SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-2 * kMargin, height});
    r.SetAnchoredPosition({0, -top});
  });
}

// A button: a touch area of at least 132 × 132 holding the plate and a
// caption (the caption's parent is the button, as the popups expect).
// `position` is the button's centre from the panel's bottom centre.
struct ButtonParts {
  // The touch area carries this component; its target graphic is the plate inside.
  engine::Button* button = nullptr;
  GameObject* object = nullptr;
  // The localized side of the caption. The engine::Text that draws it is on the same object and
  // can be reached with GetComponent, as the battery popup does.
  LocalizedText* caption = nullptr;
};

ButtonParts MakeButton(GameObject* panel, const std::string& name, const std::string& picture, const std::string& key,
                       Vec2 position, std::function<void()> click, Vec2 size = kButton) {
  // Alpha 0 keeps the area unseen while it still takes the touches, so the place that can be
  // pressed may be larger than the plate that is drawn.
  UiImage* area = Ui::CreateImage(panel, name, {1, 1, 1, 0});
  // The default 320 × 130 plate gets a 336 × 142 area. A lower plate such as the 104 high board
  // information button would give 116, so the minimum of 142 applies instead.
  Ui::RectOf(*area).Place({0.5f, 0}, {position.x, position.y}, {size.x + 16, std::max(size.y + 12, 142.f)});
  // With the pivot in the middle, `position` is the button's centre. The popups count on this: a
  // centre at 40 + 130 / 2 = 105 puts the plate's lower edge 40 above the panel's bottom.
  Ui::RectOf(*area).SetPivot({0.5f, 0.5f});
  GameObject* object = &area->gameObject();
  UiImage* plate = Plate(object, "Plate", picture, kButtonBorder, {0.3f, 0.6f, 0.9f, 1});
  Ui::RectOf(*plate).Place({0.5f, 0.5f}, {0, 0}, size);
  // The caption keeps clear of a badge at the top-left corner.
  engine::Text* caption = PlateLabel(object, "Text", key, 40, TextAnchor::MiddleCenter, [&](engine::RectTransform& r) {
    // Leaves 44 on each side of the plate: a 320 wide button has 232 for its words. The shift of 4
    // upwards balances the plate's thicker lower rim and the shadow.
    r.Place({0.5f, 0.5f}, {0, 4}, {size.x - 88, size.y - 30});
  });
  // One line: a caption too long shrinks rather than breaking a word.
  caption->SetWrap(false);
  auto* button = object->AddComponent<engine::Button>();
  // The area itself is transparent, so the button's visible states have to act on the plate.
  button->SetTargetGraphic(plate);
  object->AddComponent<PressShrink>();
  object->AddComponent<DisabledFeedback>();  // the battery's last upgrade, for one
  button->OnClick().AddListener(std::move(click));
  return {button, object, caption->gameObject().GetComponent<LocalizedText>()};
}

// A picture badge over the plate's top-left corner.
GameObject* CornerBadge(GameObject* button, const std::string& name) {
  // The badge becomes a child of the plate, not of the touch area, so it follows whatever happens
  // to the plate and draws over the looks that BuildNormal inserts there. A button without a plate
  // carries the badge itself.
  GameObject* plate = button->Find("Plate");
  GameObject* badge = Ui::CreateObject(plate ? plate : button, name);
  Ui::RectOf(*badge).Place({0, 1}, {-20, 20}, {70, 70});
  return badge;
}

// A fixed badge, visible from the start. Buttons whose action can change between advertisement and
// gem use IconSwitcher instead.
void CornerIcon(GameObject* button, const std::string& picture) {
  UiImage* icon = Picture(CornerBadge(button, "Icon"), "Image", picture, {1, 1, 1, 1});
  Ui::RectOf(*icon).Stretch();
}

// The advertisement / gem switcher of a normal-popup button (picture 0 the
// advertisement, 1 the gem), hidden until a popup type asks for it.
GenerationImage* IconSwitcher(GameObject* button) {
  GameObject* badge = CornerBadge(button, "Icon");
  auto* switcher = badge->AddComponent<GenerationImage>();
  // The order is the meaning: GenerationImage finds a picture by its index in images_, so swapping
  // these two would show the gem for an advertisement.
  for (const char* picture : {"UI/icon_ad", "UI/icon_gem"}) {
    // Skips the three characters of "UI/", so "UI/icon_ad" becomes an object called "icon_ad". A
    // path with another prefix would need another offset.
    UiImage* image = Picture(badge, picture + 3, picture, {1, 1, 1, 1});
    Ui::RectOf(*image).Stretch();
    switcher->images_.push_back(&image->gameObject());
  }
  // Hides the badge as a whole; the two pictures inside stay active, and choosing between them is
  // left to the switcher.
  badge->SetActive(false);
  return switcher;
}

// A popup panel: the framed plate at the centre, its canvas group for the
// fade, and a full-screen dim just before it among the canvas' children.
struct Panel {
  GameObject* object = nullptr;
  // Null when MakePanel is called with `dim` false, so code that uses it must allow for a panel
  // without a backdrop.
  GameObject* back = nullptr;
};

// The backdrop is a sibling of the panel and not its child, so hiding the panel doesn't hide it.
// It starts hidden here, and the popup has to switch it along with itself through popup_back_.
GameObject* Dim(GameObject* canvas, const std::string& name) {
  UiImage* dim = Ui::CreateImage(canvas, name, kDim);
  Ui::RectOf(*dim).Stretch();
  dim->gameObject().SetActive(false);
  return &dim->gameObject();
}

Panel MakePanel(GameObject* canvas, const std::string& name, const std::string& frame, float height, bool dim = true) {
  Panel panel;
  // Has to come before the plate: later children draw on top, and a dim created afterwards would
  // darken the popup too.
  if (dim) panel.back = Dim(canvas, name + "Back");
  UiImage* plate = Plate(canvas, name, frame, kFrameBorder, kCream);
  // Plate turns touches off, which suits decoration. A panel must take them, or a touch between
  // two buttons would reach what lies behind the popup.
  plate->SetRaycastTarget(true);
  Ui::RectOf(*plate).Place({0.5f, 0.5f}, {0, 0}, {kWide, height});
  panel.object = &plate->gameObject();
  panel.object->AddComponent<engine::CanvasGroup>();
  return panel;
}

// A popup of kind T on its panel (framed, `height` high, over its dimming
// backdrop, which T shows and hides). The builder fills the panel and ends
// with Hidden.
template <class T>
struct Popup {
  // Neither pointer owns anything; the objects belong to the scene. The builders unpack the pair
  // with a structured binding, so the order of these two fields matters.
  T* popup;
  GameObject* panel;
};
template <class T>
Popup<T> MakePopup(GameObject* canvas, const std::string& name, const std::string& frame, float height) {
  // T needs a popup_back_ field that accepts a GameObject pointer. The component is added after
  // the panel has its canvas group, and the backdrop is handed over before the builder adds any
  // content.
  Panel panel = MakePanel(canvas, name, frame, height);
  auto* popup = panel.object->AddComponent<T>();
  popup->popup_back_ = panel.back;
  return {popup, panel.object};
}
template <class T>
T* Hidden(T* popup) {
  // The panel is filled while active and switched off as the last step. Returning the argument
  // lets a builder end with this call; the backdrop is already off from Dim.
  popup->gameObject().SetActive(false);
  return popup;
}

template <class T, class Method>
std::function<void()> Call(T* popup, Method method) {
  // The listener keeps an engine::Ref and asks it for the popup at each click instead of holding a
  // bare pointer. When Get returns null the click does nothing.
  return [target = engine::Ref<T>(popup), method] {
    if (T* p = target.Get()) (p->*method)();
  };
}

// Declared ahead because the first popups use both functions and their bodies stand further down.
// The default key may be given in one declaration only, so the definition below leaves it out.
engine::Text* CrossBandTitle(GameObject* panel, const std::string& key = "");
engine::Button* CloseCross(GameObject* panel, std::function<void()> click);

// ---- the popups ----

NormalPopup* BuildNormal(GameObject* canvas) {
  constexpr float kHeight = 640;
  auto [normal, p] = MakePopup<NormalPopup>(canvas, "NormalPopup", "UI/popup_frame", kHeight);
  normal->text_title_ = CrossBandTitle(p);
  engine::Button* close = CloseCross(p, Call(normal, &NormalPopup::HidePopup));
  // The cross exists from the start but stays hidden; NormalPopup gets its object and decides when
  // this type of popup may be closed with it.
  close->gameObject().SetActive(false);
  normal->close_button_ = &close->gameObject();
  normal->text_content_ = BodyText(p, "Content", "", 40, 140, 250);
  normal->text_ad_ = BodyText(p, "AdText", "", 32, 400, 56, kSoftInk);

  const float row = 40 + kButton.y / 2;
  // Makes one button in the shared row and hides it. Yes and YesBlue stand in the same place, as
  // do No and NoBlue, and Ok in the middle overlaps both places, so the popup has to show a set
  // that doesn't collide.
  auto button = [&](const char* name, const char* picture, const char* key, float x, void (NormalPopup::*click)()) {
    ButtonParts b = MakeButton(p, name, picture, key, {x, row}, Call(normal, click));
    b.object->SetActive(false);
    return b;
  };
  ButtonParts yes = button("Yes", "UI/button_green", "popup_yes", kLeft, &NormalPopup::OnClickOK);
  ButtonParts yesBlue = button("YesBlue", "UI/button_blue", "popup_yes", kLeft, &NormalPopup::OnClickBlueOK);
  ButtonParts no = button("No", "UI/button_gray", "popup_no", kRight, &NormalPopup::OnClickNo);
  ButtonParts noBlue = button("NoBlue", "UI/button_blue", "popup_no", kRight, &NormalPopup::OnClickBlueNo);
  ButtonParts ok = button("Ok", "UI/button_green", "popup_ok", 0, &NormalPopup::OnOk);
  // The popup sets captions per question, so it gets the LocalizedText of each button rather than
  // the button itself; a caption's parent is the button to show or hide.
  normal->text_yes_ = yes.caption;
  normal->text_yes_blue_ = yesBlue.caption;
  normal->text_no_ = no.caption;
  normal->text_no_blue_ = noBlue.caption;
  normal->text_ok_ = ok.caption;
  // The same action keeps its colour: a video is orange, gems are blue, on any button.
  auto look = [](GameObject* button, const char* name, const char* picture, Color fallback) {
    // Under the plate's corner badge, over the plate itself.
    GameObject* plate = button->Find("Plate");
    // A second plate laid over the first, stretched to the same size and hidden. Showing it
    // recolours the button without changing its caption, its listener or its touch area.
    UiImage* over = Plate(plate, name, picture, kButtonBorder, fallback);
    Ui::RectOf(*over).Stretch();
    // Index 0 puts the look below the other children of the plate, so the corner badge stays
    // visible on top of it.
    over->gameObject().SetSiblingIndex(0);
    over->gameObject().SetActive(false);
    return &over->gameObject();
  };
  normal->yes_ad_look_ = look(yes.object, "AdLook", "UI/button_orange", {0.95f, 0.55f, 0.2f, 1});
  normal->yes_gem_look_ = look(yes.object, "GemLook", "UI/button_blue", {0.3f, 0.6f, 0.9f, 1});
  normal->no_ad_look_ = look(no.object, "AdLook", "UI/button_orange", {0.95f, 0.55f, 0.2f, 1});
  // Each of the four answer buttons gets a switcher of its own, since the price may stand on
  // either answer. Ok has none.
  normal->image_yes_ad_ = IconSwitcher(yes.object);
  normal->image_yes_blue_ad_ = IconSwitcher(yesBlue.object);
  normal->image_no_ad_ = IconSwitcher(no.object);
  normal->image_no_blue_ad_ = IconSwitcher(noBlue.object);
  return Hidden(normal);
}

WarningPopup* BuildWarning(GameObject* canvas) {
  // Tall enough for a breakdown's eight lines in any language.
  constexpr float kHeight = 1000;
  auto [warning, p] = MakePopup<WarningPopup>(canvas, "WarningPopup", "UI/popup_frame_red", kHeight);
  warning->text_title_ = CrossBandTitle(p);
  // The cross hides the popup directly, while the wide button at the bottom goes through
  // OnClickNormal, so that the popup can act on that choice.
  CloseCross(p, Call(warning, &WarningPopup::HidePopup));
  warning->text_content_ = BodyText(p, "Content", "", 38, 140, 440);
  warning->text_ad_ = BodyText(p, "AdText", "", 32, 590, 56, kSoftInk);

  // Two rows of buttons: centres at 40 + 65 = 105 and 105 + 130 + 30 = 265 above the bottom. In
  // the 1000 high panel the upper plates begin 670 below the top, 24 under the advertisement line
  // that ends at 646.
  const float lower = 40 + kButton.y / 2, upper = lower + kButton.y + 30;
  ButtonParts gem =
      MakeButton(p, "Gem", "UI/button_blue", "point_use", {kLeft, upper}, Call(warning, &WarningPopup::OnClickUseGem));
  CornerIcon(gem.object, "UI/icon_gem");
  ButtonParts ad = MakeButton(p, "Ad", "UI/button_orange", "watch_ad", {kRight, upper},
                              Call(warning, &WarningPopup::OnClickWatchAd));
  CornerIcon(ad.object, "UI/icon_ad");
  // The width is 320 × 2 + 40 = 680, so its ends line up with the outer edges of the two buttons
  // above.
  ButtonParts normal = MakeButton(p, "Normal", "UI/button_gray", "popup_button_close", {0, lower},
                                  Call(warning, &WarningPopup::OnClickNormal), {kButton.x * 2 + kButtonGap, kButton.y});
  warning->normal_text_ = normal.caption;
  return Hidden(warning);
}

NoticeAutoHidePopup* BuildNotice(GameObject* canvas) {
  // Built without MakePopup, because a notice has neither frame nor backdrop nor buttons. The
  // plate and its label both leave touches off, so the game beneath can still be used while the
  // notice shows.
  UiImage* plate = Plate(canvas, "NoticeAutoHidePopup", "UI/notice_plate", kNoticeBorder, {0.05f, 0.1f, 0.16f, 0.9f});
  // Three lines of the longest notices at full size.
  Ui::RectOf(*plate).Place({0.5f, 0.5f}, {0, 0}, {760, 240});
  GameObject* p = &plate->gameObject();
  p->AddComponent<engine::CanvasGroup>();
  auto* notice = p->AddComponent<NoticeAutoHidePopup>();
  // The insets leave 672 × 180 of the 760 × 240 plate for the words.
  notice->text_content_ = Label(p, "Text", "", 38, kWhite, TextAnchor::MiddleCenter,
                                [](engine::RectTransform& r) { r.Stretch(44, 30, 44, 30); });
  p->SetActive(false);
  return notice;
}

RewardPopup* BuildReward(GameObject* canvas) {
  constexpr float kHeight = 940;
  auto [reward, p] = MakePopup<RewardPopup>(canvas, "RewardPopup", "UI/popup_frame_gold", kHeight);
  CrossBandTitle(p, "ui_reward_title");
  // Leaving takes the plain reward: the gold is never lost by closing.
  CloseCross(p, Call(reward, &RewardPopup::OnClickNormalReward));
  UiImage* coin = Picture(p, "Coin", "Effects/coin", {1, 0.8f, 0.2f, 1});
  Ui::RectOf(*coin).Place({0.5f, 1}, {0, -132}, {80, 80});
  reward->content_text_ = BodyText(p, "Content", "", 40, 218, 130);
  UiImage* bonus = Plate(p, "Bonus", "UI/list_row", kRowBorder, kWhite);
  Ui::RectOf(*bonus).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-2 * kMargin, 180});
  Ui::RectOf(*bonus).SetAnchoredPosition({0, -360});
  reward->add_gold_text_ = Label(&bonus->gameObject(), "Text", "", 32, kInk, TextAnchor::MiddleCenter,
                                 [](engine::RectTransform& r) { r.Stretch(24, 10, 24, 10); });
  // The component sits on the plate and is pointed at the text inside it, so that the plate can be
  // matched to whether there is a text. The label has to exist before this line.
  bonus->gameObject().AddComponent<PlateForText>()->text_ = reward->add_gold_text_;
  reward->ad_text_ = BodyText(p, "AdText", "", 32, 550, 50, kSoftInk);

  const float lower = 40 + kButton.y / 2, upper = lower + kButton.y + 30;
  ButtonParts gem = MakeButton(p, "Gem", "UI/button_blue", "point_use", {kLeft, upper},
                               Call(reward, &RewardPopup::OnClickDoubleRewardGem));
  CornerIcon(gem.object, "UI/icon_gem");
  ButtonParts ad = MakeButton(p, "Ad", "UI/button_orange", "watch_ad", {kRight, upper},
                              Call(reward, &RewardPopup::OnClickDoubleRewardAd));
  CornerIcon(ad.object, "UI/icon_ad");
  // Uses the same method as the cross, so both ways out give the same result.
  MakeButton(p, "Normal", "UI/button_green", "ui_reward_take", {0, lower},
             Call(reward, &RewardPopup::OnClickNormalReward), {kButton.x * 2 + kButtonGap, kButton.y});
  return Hidden(reward);
}

// One line of the level-up list.
GameObject* BuildLevelUpRow(engine::Scene& scene, GameObject* parent) {
  // Called through the template registry, with the list's container as `parent`, once for each
  // line that is needed; nothing here may depend on a particular popup instance.
  GameObject* root = scene.CreateObject("LevelUpRow", parent);
  // The 10 taken off the height comes back as the spacing of the stack in BuildLevelUp, so lines
  // repeat at exactly kRowHeight. Three lines take 3 × kRowHeight - 10, and LevelUpPopup can
  // reckon the frame's height with that constant.
  Ui::RectOf(*root).SetSizeDelta({kWide - 2 * kMargin, LevelUpPopup::kRowHeight - 10});
  UiImage* plate = Plate(root, "Plate", "UI/list_row", kRowBorder, kWhite);
  Ui::RectOf(*plate).Stretch();
  auto* row = root->AddComponent<ListViewTextItem>();
  row->title_text_ = Label(root, "Title", "", 36, kInk, TextAnchor::MiddleCenter,
                           [](engine::RectTransform& r) { r.Stretch(30, 8, 30, 8); });
  row->value_text_ = Label(root, "Value", "", 36, kSoftInk, TextAnchor::MiddleRight,
                           [](engine::RectTransform& r) { r.Stretch(30, 8, 30, 8); });
  return root;
}

LevelUpPopup* BuildLevelUp(GameObject* canvas) {
  // The panel itself only carries the group and the pop-in; the frame inside
  // grows with the lines.
  GameObject* p = Ui::CreateObject(canvas, "LevelUpPopup");
  // Set up by hand instead of with MakePopup: there is no backdrop, and the frame is a child so
  // that it can be resized without touching the object that is scaled and faded.
  Ui::RectOf(*p).Place({0.5f, 0.5f}, {0, 0}, {kWide, LevelUpPopup::kBaseHeight});
  p->AddComponent<engine::CanvasGroup>();
  auto* levelup = p->AddComponent<LevelUpPopup>();
  // The level ring of the heads-up display, top left.
  levelup->hide_target_point_ = {-400, 860, 0};
  UiImage* frame = Plate(p, "Frame", "UI/popup_frame_gold", kFrameBorder, kCream);
  Ui::RectOf(*frame).Place({0.5f, 0.5f}, {0, 0}, {kWide, LevelUpPopup::kBaseHeight});
  GameObject* f = &frame->gameObject();
  // The popup gets the frame's rectangle, not the panel's. Star, title and rows hang from the
  // frame's top edge, so they keep their places below it when its height changes.
  levelup->popup_guide_ = &Ui::RectOf(*frame);
  levelup->text_content_ = BandTitle(f, "ui_levelup_title");
  UiImage* star = Picture(f, "Star", "UI/level_star", {1, 0.8f, 0.2f, 1});
  Ui::RectOf(*star).Place({0.5f, 1}, {0, -kBand - 24}, {250, 250});
  levelup->text_level_ =
      Label(&star->gameObject(), "Level", "", 76, kLevelInk, TextAnchor::MiddleCenter, [](engine::RectTransform& r) {
        r.Place({0.5f, 0.5f}, {0, -8}, {170, 130});
      });
  // The number stays on one line inside the star; a long one has to shrink instead of breaking.
  levelup->text_level_->SetWrap(false);

  GameObject* rows = Ui::CreateObject(f, "Rows");
  // Starts with no height. The layout group below fits the height to the lines it holds, and the
  // pivot at the top makes it grow downwards.
  Ui::RectOf(*rows).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-2 * kMargin, 0});
  // The lines begin 110 + 290 = 400 below the frame's top, under the star.
  Ui::RectOf(*rows).SetAnchoredPosition({0, -kBand - 290});
  auto* stack = rows->AddComponent<engine::VerticalLayoutGroup>();
  stack->SetSpacing(10);
  stack->SetFitHeight(true);
  // No scroll view is set here, unlike in the board information: the frame grows with the lines,
  // so there is nothing to scroll.
  auto* list = f->AddComponent<ListView>();
  list->items_ = rows;
  list->item_template_ = kLevelUpRowTemplate;
  levelup->list_view_ = list;
  p->SetActive(false);
  return levelup;
}

ReassemblePopup* BuildReassemble(GameObject* canvas) {
  // The description covers 146 to 396, the bonus plate 416 to 606, and the buttons begin at 820 -
  // 170 = 650.
  constexpr float kHeight = 820;
  auto [reassemble, p] = MakePopup<ReassemblePopup>(canvas, "ReassemblePopup", "UI/popup_frame_green", kHeight);
  // The plain band title is enough, as this popup has no cross; its gray button is the way to
  // leave it.
  BandTitle(p, "ui_menu_reassemble");
  BodyText(p, "Description", "ui_reassemble_desc", 36, 146, 250);
  UiImage* bonus = Plate(p, "Bonus", "UI/list_row", kRowBorder, kWhite);
  Ui::RectOf(*bonus).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-2 * kMargin, 190});
  Ui::RectOf(*bonus).SetAnchoredPosition({0, -416});
  GameObject* b = &bonus->gameObject();
  reassemble->text_bonus_ =
      Label(b, "Bonus", "", 42, {0.18f, 0.55f, 0.24f, 1}, TextAnchor::MiddleCenter, [](engine::RectTransform& r) {
        // The plate is split at half its height, the bonus above and the total below. Each half is
        // 95 high, less 16, so 79 remain for a line.
        r.SetAnchors({0, 0.5f}, {1, 1}).SetPivot({0.5f, 0.5f}).SetSizeDelta({-40, -16});
        r.SetAnchoredPosition({0, -4});
      });
  reassemble->text_total_bonus_ =
      Label(b, "Total", "", 34, kInk, TextAnchor::MiddleCenter, [](engine::RectTransform& r) {
        r.SetAnchors({0, 0}, {1, 0.5f}).SetPivot({0.5f, 0.5f}).SetSizeDelta({-40, -16});
        r.SetAnchoredPosition({0, 6});
      });
  const float row = 40 + kButton.y / 2;
  MakeButton(p, "Ok", "UI/button_green", "ui_reassemble_ok", {kLeft, row},
             Call(reassemble, &ReassemblePopup::OnClickOK));
  MakeButton(p, "Close", "UI/button_gray", "popup_close", {kRight, row}, Call(reassemble, &ReassemblePopup::HidePopup));
  return Hidden(reassemble);
}

// One hint card: the kind's icon, the title, the text and a close button.
// Cards are low and wide, so that one fits over the board's lower band.
constexpr float kCardWidth = 1080 - 2 * 40 - 40;
// With the list's padding of 12 above and below, a card fills the 240 high window exactly.
// BuildHelpBoard derives the window from this constant; a fixed number there would let the next
// card peep in or cut this one.
constexpr float kCardHeight = 216;

GameObject* BuildHelpCard(engine::Scene& scene, GameObject* parent) {
  GameObject* root = scene.CreateObject("HelpCard", parent);
  Ui::RectOf(*root).SetSizeDelta({kCardWidth, kCardHeight});
  UiImage* plate = Plate(root, "Plate", "UI/help_card", kCardBorder, kWhite);
  Ui::RectOf(*plate).Stretch();
  // Plate made the picture ignore touches. The card takes them again, so that a touch on it
  // doesn't go through to the board behind.
  plate->SetRaycastTarget(true);
  auto* card = root->AddComponent<ListViewTextHelpItem>();

  GameObject* badge = Ui::CreateObject(root, "Icon");
  Ui::RectOf(*badge).Place({0, 0.5f}, {24, 4}, {92, 92});
  auto* icons = badge->AddComponent<GenerationImage>();
  // The kind is the index into images_, so picture 0 to 4 must be added in this order. A new kind
  // needs both a picture and a higher bound here.
  for (int kind = 0; kind < 5; ++kind) {
    UiImage* icon = Picture(badge, "Kind" + std::to_string(kind), "UI/help_icon_" + std::to_string(kind), kWhite);
    Ui::RectOf(*icon).Stretch();
    icons->images_.push_back(&icon->gameObject());
  }
  card->img_ = icons;
  // Starts at 140, right of the icon, and keeps 130 free on the right for the cross: 960 - 270 =
  // 690 wide. It ends 16 + 56 = 72 below the top, which is the inset at which the description
  // starts.
  card->title_text_ = Label(root, "Title", "", 38, kInk, TextAnchor::MiddleLeft, [](engine::RectTransform& r) {
    r.SetAnchors({0, 1}, {1, 1}).SetPivot({0, 1}).SetSizeDelta({-140 - 130, 56});
    r.SetAnchoredPosition({140, -16});
  });
  card->description_text_ = Label(root, "Description", "", 28, kSoftInk, TextAnchor::UpperLeft,
                                  [](engine::RectTransform& r) { r.Stretch(140, 12, 40, 72); });

  // The close cross: 64 drawn, 132 taken.
  UiImage* area = Ui::CreateImage(root, "Close", {1, 1, 1, 0});
  // Its cross sits in the title row, above the text.
  Ui::RectOf(*area).Place({1, 1}, {14, 20}, {132, 132});
  UiImage* cross = Picture(&area->gameObject(), "Image", "UI/button_close", {0.9f, 0.35f, 0.3f, 1});
  Ui::RectOf(*cross).Place({0.5f, 0.5f}, {0, 0}, {64, 64});
  auto* close = area->gameObject().AddComponent<engine::Button>();
  close->SetTargetGraphic(cross);
  // The click goes to the card itself, not to the board, so each card reports its own closing.
  close->OnClick().AddListener(Call(card, &ListViewTextHelpItem::onClickClose));
  card->close_ = close;
  return root;
}

ListViewHelpBoard* BuildHelpBoard(GameObject* canvas) {
  // Right above the HUD's bottom bar, clear of the board's middle: one card
  // shows, the next comes up when it is closed (or with a drag).
  engine::ScrollRect* scroll = Ui::CreateScrollList(canvas, "HelpBoard", 16);
  // The window is 1000 × 240 with its lower edge 208 above the canvas' bottom. The pivot at the
  // bottom centre makes that offset the position of the lower edge.
  Ui::RectOf(*scroll).Place({0.5f, 0}, {0, kHelpBoardBottom}, {kCardWidth + 40, kCardHeight + 24}).SetPivot({0.5f, 0});
  // The list keeps its image but is made fully transparent, so the cards seem to stand directly on
  // the game.
  scroll->gameObject().GetComponent<UiImage>()->SetColor({0, 0, 0, 0});
  GameObject* content = Ui::ContentOf(*scroll);
  // 20 on each side turns the 1000 wide window into the card's 960, and 12 above and below matches
  // the extra 24 in the window's height.
  content->GetComponent<engine::VerticalLayoutGroup>()->SetPadding({20, 20, 12, 12});
  auto* board = scroll->gameObject().AddComponent<ListViewHelpBoard>();
  board->scroll_view_ = scroll;
  board->items_ = content;
  // The board makes its cards from this name when it needs them, so no card is built here.
  board->item_template_ = kHelpCardTemplate;
  scroll->gameObject().SetActive(false);
  return board;
}

// ---- the board, module and battery popups ----

// A text box whose top-left corner is `at` below and right of the panel's top-left corner.
engine::Text* BoxText(GameObject* parent, const std::string& name, const std::string& key, float size, Color color,
                      TextAnchor alignment, Vec2 at, Vec2 box) {
  // `at` counts downwards while the canvas counts upwards, hence the changed sign: {280, 150}
  // becomes an anchored position of 280, -150.
  return Label(parent, name, key, size, color, alignment, [&](engine::RectTransform& r) {
    r.SetAnchors({0, 1}, {0, 1}).SetPivot({0, 1}).SetSizeDelta(box);
    r.SetAnchoredPosition({at.x, -at.y});
  });
}

// The title in the band of a popup with a close cross, kept clear of the cross on both sides.
engine::Text* CrossBandTitle(GameObject* panel, const std::string& key) {
  // 140 free on both sides keeps the title centred on the panel and clear of the cross drawn on
  // the right. A 900 wide popup leaves 620 for the words, the 760 wide battery popup 480.
  return PlateLabel(panel, "Title", key, 48, TextAnchor::MiddleCenter, [](engine::RectTransform& r) {
    r.SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-2 * 140, kBand - 8});
    r.SetAnchoredPosition({0, -kBandTop - 4});
  });
}

// The close cross in the band's right end: 64 drawn, 132 taken.
engine::Button* CloseCross(GameObject* panel, std::function<void()> click) {
  UiImage* area = Ui::CreateImage(panel, "Close", {1, 1, 1, 0});
  // The centre lies 76 in from the right edge and 8 + 55 = 63 down, the middle of the band. The
  // 132 area reaches past the band above and below, so content just under the band near the right
  // edge would share its touches.
  Ui::RectOf(*area).Place({1, 1}, {-76, -kBandTop - kBand / 2}, {132, 132}).SetPivot({0.5f, 0.5f});
  UiImage* cross = Picture(&area->gameObject(), "Image", "UI/button_close", {0.9f, 0.35f, 0.3f, 1});
  Ui::RectOf(*cross).Place({0.5f, 0.5f}, {0, 0}, {70, 70});
  auto* button = area->gameObject().AddComponent<engine::Button>();
  button->SetTargetGraphic(cross);
  button->OnClick().AddListener(std::move(click));
  return button;
}

// A picture switcher: one picture per path, all in one box.
GenerationImage* Pictures(GameObject* parent, const std::string& name, const std::vector<std::string>& pictures,
                          Vec2 at, Vec2 box) {
  // A switcher for pictures that stand for a number. The position in `pictures` is the index, so
  // with Numbered the generation 1 picture is at index 0.
  GameObject* holder = Ui::CreateObject(parent, name);
  Ui::RectOf(*holder).SetAnchors({0, 1}, {0, 1}).SetPivot({0, 1}).SetSizeDelta(box);
  Ui::RectOf(*holder).SetAnchoredPosition({at.x, -at.y});
  auto* switcher = holder->AddComponent<GenerationImage>();
  for (const std::string& picture : pictures) {
    // Names the object after the last part of the path: "UI/generation_3" becomes "generation_3".
    // Without a slash, rfind gives npos, adding 1 wraps to 0, and the whole path is kept.
    UiImage* image = Picture(holder, picture.substr(picture.rfind('/') + 1), picture, {0.3f, 0.5f, 0.4f, 1});
    Ui::RectOf(*image).Stretch();
    // Each picture starts hidden, so nothing shows until the popup picks one; otherwise all of
    // them would lie on top of each other.
    image->gameObject().SetActive(false);
    switcher->images_.push_back(&image->gameObject());
  }
  return switcher;
}

std::vector<std::string> Numbered(const std::string& prefix, const std::string& suffix = "") {
  std::vector<std::string> out;
  // Five generations, counted from 1 in the file names: "Modules/board_" gives "Modules/board_1"
  // to "Modules/board_5".
  for (int g = 1; g <= 5; ++g) out.push_back(prefix + std::to_string(g) + suffix);
  return out;
}

// A cream-on-white plate inside a popup, `top` below the panel's top edge.
UiImage* InnerPlate(GameObject* panel, const std::string& name, float top, float height, float inset = kMargin) {
  UiImage* plate = Plate(panel, name, "UI/list_row", kRowBorder, kWhite);
  Ui::RectOf(*plate).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-2 * inset, height});
  Ui::RectOf(*plate).SetAnchoredPosition({0, -top});
  return plate;
}

BoardPopup* BuildBoardPopup(GameObject* canvas, std::function<void()> open_board_info) {
  // From the top: the board's picture 146 to 435, the next-board plate 470 to 830, the
  // advertisement text 846 to 950, the buttons from 1130 - 170 = 960.
  constexpr float kHeight = 1130;
  auto [board, p] = MakePopup<BoardPopup>(canvas, "BoardPopup", "UI/popup_frame", kHeight);
  board->text_generation_ = CrossBandTitle(p);
  CloseCross(p, Call(board, &BoardPopup::HidePopup));

  // The board now: its picture, its slots and the TP held.
  board->img_ = Pictures(p, "Board", Numbered("Modules/board_"), {70, 146}, {170, 289});
  board->text_current_content_ =
      BoxText(p, "Current", "", 38, kInk, TextAnchor::MiddleLeft, {280, 150}, {kWide - 280 - kMargin, 130});
  // The click comes in from outside because another popup has to open. The position given here is
  // a placeholder, since MakeButton measures from the bottom centre and the next line moves the
  // button.
  ButtonParts info = MakeButton(p, "BoardInfo", "UI/button_gray", "ui_menu_board_info", {0, 0},
                                std::move(open_board_info), {360, 104});
  // Anchored to the top left like the text above it. The centre is at 280 + 180 + 8 = 468, so the
  // 360 wide plate runs from 288 to 648; the pivot stays in the middle as MakeButton set it.
  Ui::RectOf(*info.object).SetAnchors({0, 1}, {0, 1}).SetAnchoredPosition({280 + 360 / 2.f + 8, -370});
  CornerIcon(info.object, "UI/icon_info");

  // The next board and what it asks for, or how its development goes.
  UiImage* next = InnerPlate(p, "Next", 470, 360);
  board->text_next_content_ = Label(&next->gameObject(), "Text", "", 36, kInk, TextAnchor::MiddleLeft,
                                    [](engine::RectTransform& r) { r.Stretch(36, 20, 36, 20); });
  board->text_ad_ = BodyText(p, "AdText", "", 32, 846, 104, kSoftInk);

  const float row = 40 + kButton.y / 2;
  // Stands in the middle of the row that the gem and advertisement buttons share, and overlaps
  // both. It starts visible and the other two hidden; the popup has to swap the one for the pair.
  ButtonParts ok = MakeButton(p, "Ok", "UI/button_green", "popup_ok", {0, row}, Call(board, &BoardPopup::OnClickButton),
                              {480, kButton.y});
  board->ok_button_ = ok.button;
  ButtonParts gem =
      MakeButton(p, "Gem", "UI/button_blue", "point_use", {kLeft, row}, Call(board, &BoardPopup::OnClickUseGem));
  CornerIcon(gem.object, "UI/icon_gem");
  board->gem_button_ = gem.button;
  ButtonParts ad =
      MakeButton(p, "Ad", "UI/button_orange", "watch_ad", {kRight, row}, Call(board, &BoardPopup::OnClickAd));
  CornerIcon(ad.object, "UI/icon_ad");
  board->ad_button_ = ad.button;
  gem.object->SetActive(false);
  ad.object->SetActive(false);
  return Hidden(board);
}

ModuleInfoPopup* BuildModuleInfo(GameObject* canvas) {
  constexpr float kHeight = 1060;
  auto [info, p] = MakePopup<ModuleInfoPopup>(canvas, "ModuleInfoPopup", "UI/popup_frame_green", kHeight);
  info->module_name_text_ = CrossBandTitle(p);
  CloseCross(p, Call(info, &ModuleInfoPopup::HidePopup));

  // The chip, its generation and its level.
  UiImage* chip = Ui::CreateImage(p, "Image", kWhite);
  // The chip's sprite depends on the module, so the image is created empty and set by the popup.
  // It doesn't come from Picture, so keeping the proportions and ignoring touches are set by hand.
  chip->SetPreserveAspect(true);
  chip->SetRaycastTarget(false);
  Ui::RectOf(*chip).SetAnchors({0, 1}, {0, 1}).SetPivot({0, 1}).SetSizeDelta({230, 230});
  Ui::RectOf(*chip).SetAnchoredPosition({70, -150});
  info->module_image_ = chip;
  // Lies over the lower right corner of the chip, which covers 70 to 300 across and 150 to 380
  // down. It has to be created after the chip to draw above it.
  info->imgs_ = Pictures(p, "Generation", Numbered("UI/generation_"), {230, 300}, {84, 84});
  info->module_level_text = BoxText(p, "Level", "", 42, kLevelInk, TextAnchor::MiddleCenter, {50, 392}, {270, 62});

  // What it earns, and a hint.
  info->current_reward_gold_text_ =
      BoxText(p, "Income", "", 36, kInk, TextAnchor::MiddleLeft, {350, 150}, {kWide - 350 - kMargin, 120});
  info->description_text_ =
      BoxText(p, "Description", "", 30, kSoftInk, TextAnchor::UpperLeft, {350, 286}, {kWide - 350 - kMargin, 170});

  // The action: its name, its price, what it brings.
  UiImage* action = InnerPlate(p, "Action", 480, 360);
  GameObject* a = &action->gameObject();
  // One centred line of the action plate, 70 high. The tops 20, 104, 184 and 264 keep the lines
  // apart, and the last ends at 334 within the plate's 360.
  auto line = [&](const char* name, float size, Color color, float top) {
    return Label(a, name, "", size, color, TextAnchor::MiddleCenter, [&](engine::RectTransform& r) {
      r.SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-60, 70});
      r.SetAnchoredPosition({0, -top});
    });
  };
  info->upgrade_text = line("Heading", 44, kLevelInk, 20);
  info->need_gold_text_ = line("Need", 38, kInk, 104);
  info->reward_gold_text_ = line("Reward", 36, kInk, 184);
  info->reward_tp_text_ = line("Tp", 36, kInk, 264);

  const float row = 40 + kButton.y / 2;
  // The three action buttons share one place and one method, OnClickUpgrade; they differ in
  // caption, colour and icon. All start hidden, so the popup shows the one that fits the module's
  // state.
  auto action_button = [&](const char* name, const char* picture, const char* key, const char* icon) {
    ButtonParts b =
        MakeButton(p, name, picture, key, {0, row}, Call(info, &ModuleInfoPopup::OnClickUpgrade), {480, kButton.y});
    CornerIcon(b.object, icon);
    b.object->SetActive(false);
    return b.button;
  };
  info->upgrade_button_ = action_button("LevelUp", "UI/button_green", "module_upgrade", "UI/icon_levelup");
  info->change_button_ = action_button("Change", "UI/button_orange", "module_change", "UI/icon_upgrade");
  info->buy_button_ = action_button("Buy", "UI/button_blue", "module_buy", "UI/icon_buy");
  return Hidden(info);
}

BatteryInfoPopup* BuildBatteryInfo(GameObject* canvas) {
  constexpr float kSmall = 760;
  constexpr float kHeight = 900;
  auto [battery, p] = MakePopup<BatteryInfoPopup>(canvas, "BatteryInfoPopup", "UI/popup_frame", kHeight);
  // MakePopup makes each panel 900 wide, so this one is narrowed at once. Parts anchored to both
  // sides follow the new width, but boxes with a fixed width have to be reckoned from kSmall, not
  // kWide.
  Ui::RectOf(*p).SetSizeDelta({kSmall, kHeight});
  battery->text_name_ = CrossBandTitle(p, "battery");
  CloseCross(p, Call(battery, &BatteryInfoPopup::HidePopup));

  UiImage* picture = Ui::CreateImage(p, "Image", kWhite);
  picture->SetPreserveAspect(true);
  picture->SetRaycastTarget(false);
  Ui::RectOf(*picture).SetAnchors({0, 1}, {0, 1}).SetPivot({0, 1}).SetSizeDelta({150, 218});
  Ui::RectOf(*picture).SetAnchoredPosition({60, -150});
  battery->battery_image_ = picture;
  battery->imgs_ = Pictures(p, "Generation", Numbered("UI/generation_"), {170, 310}, {72, 72});

  // Label on the left, value on the right.
  auto pair = [&](GameObject* parent, const char* name, const char* key, float left, float top, float width) {
    // The label gets 55 % of the width and the value the remaining 45 %, so the two boxes meet
    // without overlapping. The value's text is returned for the popup to fill; the label stays as
    // its key says.
    BoxText(parent, std::string(name) + "Label", key, 36, kSoftInk, TextAnchor::MiddleLeft, {left, top},
            {width * 0.55f, 64});
    return BoxText(parent, name, "", 40, kInk, TextAnchor::MiddleRight, {left + width * 0.55f, top},
                   {width * 0.45f, 64});
  };
  // 760 - 270 - 50 = 440 beside the picture, which pair divides into 242 for the label and 198 for
  // the value.
  const float column = 270, width = kSmall - column - kMargin;
  battery->text_grade_ = pair(p, "Grade", "ui_battery_grade", column, 170, width);
  battery->text_capacity_ = pair(p, "Capacity", "ui_battery_capacity", column, 260, width);

  UiImage* next = InnerPlate(p, "Next", 410, 260);
  GameObject* n = &next->gameObject();
  // The popup gets the whole plate, so hiding this one object takes the heading and both pairs
  // with it.
  battery->next_text_obj_ = n;
  battery->text_next_ = Label(n, "Heading", "", 42, kLevelInk, TextAnchor::MiddleCenter, [](engine::RectTransform& r) {
    r.SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-60, 70});
    r.SetAnchoredPosition({0, -18});
  });
  // The plate is 760 - 100 = 660 wide; 30 free on each side leaves 600.
  const float inner = kSmall - 2 * kMargin - 60;
  battery->text_next_capacity_ = pair(n, "NextCapacity", "ui_battery_capacity", 30, 100, inner);
  battery->text_next_need_gold_ = pair(n, "NextCost", "ui_battery_upgrade_cost", 30, 176, inner);

  const float row = 40 + kButton.y / 2;
  ButtonParts upgrade = MakeButton(p, "Upgrade", "UI/button_green", "module_change", {0, row},
                                   Call(battery, &BatteryInfoPopup::OnClickUpgrade), {440, kButton.y});
  CornerIcon(upgrade.object, "UI/icon_upgrade");
  battery->upgrade_button_ = upgrade.button;
  // The popup wants the drawn text here, while MakeButton returns the localized component, so the
  // Text is fetched from the same object.
  battery->upgrade_button_Text_ = upgrade.caption->gameObject().GetComponent<engine::Text>();
  return Hidden(battery);
}

// One module slot of the board information list.
GameObject* BuildModuleRow(engine::Scene& scene, GameObject* parent) {
  constexpr float kRowHeight = 124;
  GameObject* root = scene.CreateObject("ModuleRow", parent);
  // 900 - 100 - 20 = 780, narrower than the 820 wide list that BuildBoardInfo makes, so a row fits
  // inside it.
  Ui::RectOf(*root).SetSizeDelta({kWide - 2 * kMargin - 20, kRowHeight});
  UiImage* plate = Plate(root, "Plate", "UI/list_row", kRowBorder, kWhite);
  Ui::RectOf(*plate).Stretch();
  auto* row = root->AddComponent<ListViewItem>();
  UiImage* icon = Ui::CreateImage(root, "Icon", kWhite);
  icon->SetPreserveAspect(true);
  icon->SetRaycastTarget(false);
  Ui::RectOf(*icon).Place({0, 0.5f}, {24, 0}, {96, 96});
  row->icon_ = icon;
  // These insets are used for the first placement and again for BesideText below. Sharing the
  // constants keeps both in step; a changed number in one place would make the name jump or run
  // into the value.
  constexpr float kNameLeft = 140, kInset = 10, kGoldRight = 26, kGoldWidth = 220;
  engine::Text* name = Label(root, "Name", "", 32, kInk, TextAnchor::MiddleLeft, [&](engine::RectTransform& r) {
    r.Stretch(kNameLeft, kInset, kGoldRight + kGoldWidth, kInset);
  });
  engine::Text* gold = Label(root, "Gold", "", 34, kLevelInk, TextAnchor::MiddleRight, [&](engine::RectTransform& r) {
    r.SetAnchors({1, 0}, {1, 1}).SetPivot({1, 0.5f}).SetSizeDelta({kGoldWidth, -2 * kInset});
    r.SetAnchoredPosition({-kGoldRight, 0});
  });
  row->name_ = name;
  row->gold_ = gold;
  // The name takes the room a short value leaves.
  auto* beside = name->gameObject().AddComponent<BesideText>();
  beside->text_ = gold;
  // At most 26 + 220 = 246 is kept free on the right, the value's full box and its margin. With a
  // shorter value, the name may run further right.
  beside->left_ = kNameLeft, beside->bottom_ = beside->top_ = kInset;
  beside->max_right_ = kGoldRight + kGoldWidth, beside->value_right_ = kGoldRight, beside->value_width_ = kGoldWidth;
  return root;
}

BoardInfoPopup* BuildBoardInfo(GameObject* canvas) {
  constexpr float kHeight = 1420;
  auto [info, p] = MakePopup<BoardInfoPopup>(canvas, "BoardInfoPopup", "UI/popup_frame_green", kHeight);
  info->name_text_ = CrossBandTitle(p);
  CloseCross(p, Call(info, &BoardInfoPopup::ClosePopup));
  info->generation_img_ = Pictures(p, "Board", Numbered("Modules/board_"), {70, 140}, {118, 200});
  info->sub_text_ = BoxText(p, "Sub", "", 40, kInk, TextAnchor::MiddleLeft, {220, 180}, {kWide - 220 - kMargin, 120});

  engine::ScrollRect* scroll = Ui::CreateScrollList(p, "List", 10);
  // The list fills what lies between 380 below the top and 50 above the bottom: 1420 - 430 = 990
  // high.
  Ui::RectOf(*scroll).SetAnchors({0, 0}, {1, 1}).SetPivot({0.5f, 0.5f}).SetSizeDelta({-2 * kMargin + 20, -380 - 50});
  // The two margins differ, so the centre moves down by (380 - 50) / 2 = 165. That puts the upper
  // edge at 710 + 165 - 495 = 380 below the top and the lower edge at 1370, 50 above the bottom.
  Ui::RectOf(*scroll).SetAnchoredPosition({0, -(380 - 50) / 2.f});
  scroll->gameObject().GetComponent<UiImage>()->SetColor({0, 0, 0, 0});
  auto* list = scroll->gameObject().AddComponent<ListView>();
  list->scroll_view_ = scroll;
  list->items_ = Ui::ContentOf(*scroll);
  list->item_template_ = kModuleRowTemplate;
  info->list_view_ = list;
  return Hidden(info);
}

// A row of a records page on its plate, as wide as the page's list.
template <class Row>
std::pair<Row*, GameObject*> MakeRecordRow(engine::Scene& scene, GameObject* parent, const char* name, float height) {
  // Shared start of the achievement and leaderboard rows. Row needs a plate_ field; the plate is
  // the first child, so texts and icons added by the caller draw over it.
  GameObject* root = scene.CreateObject(name, parent);
  Ui::RectOf(*root).SetSizeDelta({kWide - 2 * kMargin - 20, height});
  auto* row = root->AddComponent<Row>();
  UiImage* plate = Plate(root, "Plate", "UI/list_row", kRowBorder, kWhite);
  Ui::RectOf(*plate).Stretch();
  row->plate_ = plate;
  return {row, root};
}

// One achievement of the achievements page (150 high, as every list row).
GameObject* BuildAchievementRow(engine::Scene& scene, GameObject* parent) {
  constexpr float kLeft = 140, kInset = 24, kProgressWidth = 380;
  auto [row, root] = MakeRecordRow<AchievementRow>(scene, parent, "AchievementRow", 150);
  UiImage* icon = Ui::CreateImage(root, "Icon", kWhite);
  icon->SetPreserveAspect(true);
  icon->SetRaycastTarget(false);
  Ui::RectOf(*icon).Place({0, 0.5f}, {kInset, 0}, {96, 96});
  row->icon_ = icon;
  UiImage* check = Picture(root, "Check", "UI/check_mark", {0x5C / 255.f, 0xC4 / 255.f, 0x6A / 255.f, 1});
  // Overlaps the icon's lower right corner and is created after it, so the mark draws on top.
  Ui::RectOf(*check).Place({0, 0}, {kInset + 62, 10}, {56, 56});
  row->check_ = check;
  auto band = [&](float top, float height) {
    // Captures by value on purpose: the returned function runs after band has ended, when
    // references to `top` and `height` would dangle.
    return [=](engine::RectTransform& r) {
      r.SetAnchors({0, 1}, {1, 1}).SetPivot({0, 1}).SetSizeDelta({-kLeft - kInset, height});
      r.SetAnchoredPosition({kLeft, -top});
    };
  };
  row->name_ = Label(root, "Name", "", 32, kInk, TextAnchor::MiddleLeft, band(6, 52));
  row->text_ = Label(root, "Text", "", 26, kSoftInk, TextAnchor::MiddleLeft, band(58, 42));
  // No rectangle is set here. BesideText, added below, is given the insets and places the track,
  // since its right end depends on the progress text.
  UiImage* track = Ui::CreateImage(root, "Track", {0, 0, 0, 0.12f});
  track->SetRaycastTarget(false);
  UiImage* fill = Ui::CreateImage(&track->gameObject(), "Bar", kWhite);
  // Filled lets the bar's length be set as a share of the track while its rectangle stays
  // stretched over the whole of it.
  fill->SetType(engine::ImageType::Filled);
  fill->SetRaycastTarget(false);
  Ui::RectOf(*fill).Stretch();
  row->bar_ = fill;
  row->progress_ = Label(root, "Progress", "", 26, kInk, TextAnchor::MiddleRight, [&](engine::RectTransform& r) {
    r.Place({1, 0}, {-kInset, 4}, {kProgressWidth, 44});
  });
  row->progress_->SetWrap(false);  // one line: the bar takes the rest
  // The bar runs up to the progress' words.
  auto* beside = track->gameObject().AddComponent<BesideText>();
  beside->text_ = row->progress_;
  // The track is 16 above the row's bottom, and 150 - 16 - 20 = 114 from the top leaves it 20
  // high. The 150 repeats the height given to MakeRecordRow, so both must change together.
  beside->left_ = kLeft, beside->bottom_ = 16, beside->top_ = 150 - 16 - 20;
  // The widest progress text keeps 24 + 380 + 16 = 420 free on the right. In the 780 wide row the
  // bar then still has 780 - 140 - 420 = 220.
  beside->max_right_ = kInset + kProgressWidth + 16, beside->value_right_ = kInset,
  beside->value_width_ = kProgressWidth;
  beside->gap_ = 16;
  return root;
}

// One line of the leaderboard page: a heading, an entry, a gap or a note.
GameObject* BuildLeaderboardRow(engine::Scene& scene, GameObject* parent) {
  // One row carries the parts for each kind of line, because a list has a single template. The
  // entry's texts, the heading's and the note share the same space, and LeaderboardRow has to show
  // one kind at a time.
  constexpr float kRank = 120, kScoreWidth = 300, kInset = 24;
  auto [row, root] = MakeRecordRow<LeaderboardRow>(scene, parent, "LeaderboardRow", 120);
  row->rank_ = Label(root, "Rank", "", 48, kInk, TextAnchor::MiddleCenter, [&](engine::RectTransform& r) {
    r.Place({0, 0.5f}, {10, 0}, {kRank, 100});
  });
  row->name_ = Label(root, "Name", "", 34, kInk, TextAnchor::MiddleLeft,
                     [&](engine::RectTransform& r) { r.Stretch(kRank + 20, 10, kInset + kScoreWidth + 10, 10); });
  row->score_ = Label(root, "Score", "", 34, kInk, TextAnchor::MiddleRight, [&](engine::RectTransform& r) {
    r.SetAnchors({1, 0}, {1, 1}).SetPivot({1, 0.5f}).SetSizeDelta({kScoreWidth, -20});
    r.SetAnchoredPosition({-kInset, 0});
  });
  // A long name takes the room a short score leaves.
  auto* beside = row->name_->gameObject().AddComponent<BesideText>();
  // The same insets as the name's Stretch above, 140 on the left and at most 334 on the right;
  // they have to stay equal.
  beside->text_ = row->score_;
  beside->left_ = kRank + 20, beside->bottom_ = beside->top_ = 10;
  beside->max_right_ = kInset + kScoreWidth + 10, beside->value_right_ = kInset, beside->value_width_ = kScoreWidth;
  // The board's name on the left, the player's rank on the right.
  constexpr float kSplit = 0.58f;
  // The heading and the rank meet at 58 % of the width: in a 780 row that is about 452, and each
  // box keeps 10 free at both ends.
  row->heading_ = Label(root, "Heading", "", 40, kInk, TextAnchor::MiddleLeft, [&](engine::RectTransform& r) {
    r.SetAnchors({0, 0}, {kSplit, 1}).SetPivot({0, 0.5f}).SetSizeDelta({-20, -12}).SetAnchoredPosition({10, 0});
  });
  row->heading_rank_ =
      Label(root, "HeadingRank", "", 30, kSoftInk, TextAnchor::MiddleRight, [&](engine::RectTransform& r) {
        r.SetAnchors({kSplit, 0}, {1, 1}).SetPivot({1, 0.5f}).SetSizeDelta({-20, -12}).SetAnchoredPosition({-10, 0});
      });
  row->note_ = Label(root, "Note", "", 30, kSoftInk, TextAnchor::MiddleCenter,
                     [&](engine::RectTransform& r) { r.Stretch(20, 4, 20, 4); });
  // Comes last, once every text of the row is assigned, and gives a new row a defined starting
  // state until the list fills it.
  row->ShowNote("");
  return root;
}

ServiceBoardPopup* BuildServiceBoard(GameObject* canvas) {
  constexpr float kHeight = 1500;
  auto [board, p] = MakePopup<ServiceBoardPopup>(canvas, "ServiceBoardPopup", "UI/popup_frame", kHeight);
  board->title_ = CrossBandTitle(p);
  CloseCross(p, Call(board, &ServiceBoardPopup::ClosePopup));
  // Fills the panel from 170 below the top to 50 above the bottom, 1280 high in this popup. Text
  // starts at the upper left, so a short page leaves its lower part empty.
  engine::Text* body = Label(p, "Body", "", 34, kInk, TextAnchor::UpperLeft, [](engine::RectTransform& r) {
    r.SetAnchors({0, 0}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-2 * kMargin, -(kBand + 60) - kMargin});
    r.SetAnchoredPosition({0, -(kBand + 60)});
  });
  board->body_ = body;
  // The achievements and the leaderboards scroll in the body's place.
  auto list = [&](const char* name, const char* row) {
    // The list gets 1500 - 150 - 40 = 1310 of height and moves down by (150 - 40) / 2 = 55, which
    // puts its edges exactly at those margins.
    constexpr float kTop = kBand + 40, kBottom = 40;
    engine::ScrollRect* scroll = Ui::CreateScrollList(p, name, 10);
    Ui::RectOf(*scroll).SetAnchors({0, 0}, {1, 1}).SetPivot({0.5f, 0.5f});
    Ui::RectOf(*scroll)
        .SetSizeDelta({-2 * kMargin + 20, -(kTop + kBottom)})
        .SetAnchoredPosition({0, -(kTop - kBottom) / 2});
    scroll->gameObject().GetComponent<UiImage>()->SetColor({0, 0, 0, 0});
    auto* rows = scroll->gameObject().AddComponent<RowList>();
    rows->scroll_view_ = scroll;
    rows->items_ = Ui::ContentOf(*scroll);
    rows->item_template_ = row;
    // Both lists start hidden and the body text visible. They cover the same place, so the popup
    // shows one of the three.
    scroll->gameObject().SetActive(false);
    return rows;
  };
  board->achievement_list_ = list("Achievements", kAchievementRowTemplate);
  board->leaderboard_list_ = list("Leaderboards", kLeaderboardRowTemplate);
  return Hidden(board);
}

// Has to run before a list asks for a row. The builders are plain functions without state, so one
// registration serves however many rows are made from them.
void RegisterRowTemplates() {
  engine::Resources::RegisterTemplate(kHelpCardTemplate, BuildHelpCard);
  engine::Resources::RegisterTemplate(kLevelUpRowTemplate, BuildLevelUpRow);
  engine::Resources::RegisterTemplate(kModuleRowTemplate, BuildModuleRow);
  engine::Resources::RegisterTemplate(kAchievementRowTemplate, BuildAchievementRow);
  engine::Resources::RegisterTemplate(kLeaderboardRowTemplate, BuildLeaderboardRow);
}

}  // namespace

GameObject* BuildPopupScene(engine::Scene& scene, UI_Manager& ui) {
  RegisterRowTemplates();
  GameObject* canvas = &Ui::CreateCanvas(scene, "PopupCanvas", 10)->gameObject();

  // Drawn in this order until a popup opens and comes to the front.
  ui.help_board_ = BuildHelpBoard(canvas);
  ui.popup_levelup_ = BuildLevelUp(canvas);
  ui.popup_reward_ = BuildReward(canvas);
  ui.popup_reassemble_ = BuildReassemble(canvas);
  ui.popup_warning = BuildWarning(canvas);
  // The board information is a page of the main menu, drawn here over the board popup it is opened from.
  BoardInfoPopup* board_info = BuildBoardInfo(canvas);
  // The board information is built first because this callback needs it. UI_Manager gets no
  // pointer to it here; the callback holds a Ref and does nothing once the popup is gone.
  ui.popup_board = BuildBoardPopup(canvas, [info = engine::Ref<BoardInfoPopup>(board_info)] {
    if (BoardInfoPopup* popup = info.Get()) popup->ShowPopup();
  });
  ui.popup_battery_ = BuildBatteryInfo(canvas);
  ui.popup_module_info = BuildModuleInfo(canvas);
  ui.popup_normal = BuildNormal(canvas);
  ui.popup_service_board_ = BuildServiceBoard(canvas);
  ui.popup_notice_ = BuildNotice(canvas);
  // Placed on the canvas, which stays active, rather than on the notice, which is hidden most of
  // the time. It must follow the line above, or it would be given a pointer that isn't set yet.
  canvas->AddComponent<SaveFailureNotice>()->notice_ = ui.popup_notice_;

  // This one shows and hides; its contents come with it.
  GameObject* tutorial = Ui::CreateObject(canvas, "TutorialWindow");
  Ui::RectOf(*tutorial).Stretch();
  ui.tutorial_ = tutorial->AddComponent<TutorialWindow>();
  // The window starts hidden and stretched over the canvas. As the last child made before the
  // optional gallery, it lies above the popups at the start.
  tutorial->SetActive(false);

  // Unset, empty and exactly "0" all leave the gallery out; any other value, even "00", builds it.
  // It comes at the end because it is handed `ui`, whose popup pointers are filled by then.
  if (const char* dev = std::getenv("ZORVIK_DEV_POPUPS"); dev && *dev && std::string(dev) != "0")
    BuildPopupGallery(canvas, ui);
  return canvas;
}
