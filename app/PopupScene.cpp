#include "app/PopupScene.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "app/PopupGallery.h"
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
#include "ui/BatteryInfoPopup.h"
#include "ui/BoardPopup.h"
#include "ui/FitText.h"
#include "ui/LevelUpPopup.h"
#include "ui/ListViewHelpBoard.h"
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
constexpr float kBand = 110;
constexpr float kBandTop = 8;  // the frame's rim above the band
constexpr Vec2 kButton{320, 130};
constexpr float kButtonGap = 40;
constexpr float kLeft = -(kButton.x + kButtonGap) / 2;
constexpr float kRight = (kButton.x + kButtonGap) / 2;
constexpr float kMargin = 50;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0x3A / 255.f, 0x2E / 255.f, 0x1F / 255.f, 1};
constexpr Color kSoftInk{0x6B / 255.f, 0x55 / 255.f, 0x3A / 255.f, 1};
constexpr Color kTextShadow{0, 0, 0, 0.42f};
constexpr Color kDim{0, 0, 0, 0.55f};
constexpr Color kLevelInk{0x8A / 255.f, 0x4A / 255.f, 0, 1};  // the gold's outline colour
constexpr Color kCream{0xF7 / 255.f, 0xEF / 255.f, 0xD9 / 255.f, 1};
constexpr float kShadowDepth = 4;

const char* const kHelpCardTemplate = "Prefabs/UI/HelpCard";
const char* const kLevelUpRowTemplate = "Prefabs/UI/LevelUpRow";

engine::SpritePtr Picture(const std::string& path, float left = 0, float bottom = 0, float right = 0, float top = 0) {
  auto image = engine::Resources::LoadImage("Textures/" + path);
  if (!image) return nullptr;
  auto sprite = engine::Sprite::FromImage(image);
  sprite->border[0] = left, sprite->border[1] = bottom, sprite->border[2] = right, sprite->border[3] = top;
  return sprite;
}

// A picture, or the fallback colour when it is missing; never takes touches.
UiImage* Picture(GameObject* parent, const std::string& name, const std::string& path, Color fallback) {
  engine::SpritePtr sprite = Picture(path);
  UiImage* image = Ui::CreateImage(parent, name, sprite ? kWhite : fallback, sprite);
  image->SetPreserveAspect(true);
  image->SetRaycastTarget(false);
  return image;
}

// A nine-sliced plate.
UiImage* Plate(GameObject* parent, const std::string& name, const std::string& path, const float (&border)[4],
               Color fallback) {
  engine::SpritePtr sprite = Picture(path, border[0], border[1], border[2], border[3]);
  UiImage* image = Ui::CreateImage(parent, name, sprite ? kWhite : fallback, sprite);
  image->SetType(engine::ImageType::Sliced);
  image->SetRaycastTarget(false);
  return image;
}

constexpr float kFrameBorder[4] = {40, 54, 40, 130};
constexpr float kButtonBorder[4] = {36, 42, 36, 34};
constexpr float kCardBorder[4] = {36, 40, 36, 36};
constexpr float kRowBorder[4] = {30, 30, 30, 30};
constexpr float kNoticeBorder[4] = {40, 40, 40, 40};

// A label that wraps, shrinks to fit (down to 85 %) and never takes touches;
// with a key it shows that key's text in the run's language.
engine::Text* Label(GameObject* parent, const std::string& name, const std::string& key, float size, Color color,
                    TextAnchor alignment, const std::function<void(engine::RectTransform&)>& place) {
  engine::Text* text = Ui::CreateText(parent, name, "", size, color, alignment);
  text->SetRaycastTarget(false);
  text->SetWrap(true);
  place(Ui::RectOf(*text));
  text->gameObject().AddComponent<FitText>();
  if (!key.empty()) text->gameObject().AddComponent<LocalizedText>()->key = key;
  return text;
}

// White text on a coloured plate, with a dark drop shadow beneath.
engine::Text* PlateLabel(GameObject* parent, const std::string& name, const std::string& key, float size,
                         TextAnchor alignment, const std::function<void(engine::RectTransform&)>& place) {
  engine::Text* shadow = Label(parent, name + "Shadow", "", size, kTextShadow, alignment, place);
  shadow->gameObject().transform().localPosition.y -= kShadowDepth;
  shadow->gameObject().transform().localPosition.x += kShadowDepth / 2;
  engine::Text* text = Label(parent, name, key, size, kWhite, alignment, place);
  text->gameObject().GetComponent<FitText>()->shadow_ = shadow;
  return text;
}

// The title in a popup's band.
engine::Text* BandTitle(GameObject* panel, const std::string& key = "") {
  return PlateLabel(panel, "Title", key, 48, TextAnchor::MiddleCenter, [](engine::RectTransform& r) {
    r.SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-2 * kMargin, kBand - 8});
    r.SetAnchoredPosition({0, -kBandTop - 4});
  });
}

// Body text on the cream, between `top` and `bottom` below the panel's top edge.
engine::Text* BodyText(GameObject* panel, const std::string& name, const std::string& key, float size, float top,
                       float height, Color color = kInk) {
  return Label(panel, name, key, size, color, TextAnchor::MiddleCenter, [&](engine::RectTransform& r) {
    r.SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-2 * kMargin, height});
    r.SetAnchoredPosition({0, -top});
  });
}

// A button: a touch area of at least 132 × 132 holding the plate and a
// caption (the caption's parent is the button, as the popups expect).
// `position` is the button's centre from the panel's bottom centre.
struct ButtonParts {
  engine::Button* button = nullptr;
  GameObject* object = nullptr;
  LocalizedText* caption = nullptr;
};

ButtonParts MakeButton(GameObject* panel, const std::string& name, const std::string& picture, const std::string& key,
                       Vec2 position, std::function<void()> click, Vec2 size = kButton) {
  UiImage* area = Ui::CreateImage(panel, name, {1, 1, 1, 0});
  Ui::RectOf(*area).Place({0.5f, 0}, {position.x, position.y}, {size.x + 16, std::max(size.y + 12, 142.f)});
  Ui::RectOf(*area).SetPivot({0.5f, 0.5f});
  GameObject* object = &area->gameObject();
  UiImage* plate = Plate(object, "Plate", picture, kButtonBorder, {0.3f, 0.6f, 0.9f, 1});
  Ui::RectOf(*plate).Place({0.5f, 0.5f}, {0, 0}, size);
  // The caption keeps clear of a badge at the top-left corner.
  engine::Text* caption = PlateLabel(object, "Text", key, 40, TextAnchor::MiddleCenter, [&](engine::RectTransform& r) {
    r.Place({0.5f, 0.5f}, {0, 4}, {size.x - 88, size.y - 30});
  });
  // One line: a caption too long shrinks rather than breaking a word.
  caption->SetWrap(false);
  auto* button = object->AddComponent<engine::Button>();
  button->SetTargetGraphic(plate);
  object->AddComponent<PressShrink>();
  button->OnClick().AddListener(std::move(click));
  return {button, object, caption->gameObject().GetComponent<LocalizedText>()};
}

// A picture badge over the plate's top-left corner.
GameObject* CornerBadge(GameObject* button, const std::string& name) {
  GameObject* plate = button->Find("Plate");
  GameObject* badge = Ui::CreateObject(plate ? plate : button, name);
  Ui::RectOf(*badge).Place({0, 1}, {-20, 20}, {70, 70});
  return badge;
}

void CornerIcon(GameObject* button, const std::string& picture) {
  UiImage* icon = Picture(CornerBadge(button, "Icon"), "Image", picture, {1, 1, 1, 1});
  Ui::RectOf(*icon).Stretch();
}

// The advertisement / gem switcher of a normal-popup button (picture 0 the
// advertisement, 1 the gem), hidden until a popup type asks for it.
GenerationImage* IconSwitcher(GameObject* button) {
  GameObject* badge = CornerBadge(button, "Icon");
  auto* switcher = badge->AddComponent<GenerationImage>();
  for (const char* picture : {"UI/icon_ad", "UI/icon_gem"}) {
    UiImage* image = Picture(badge, picture + 3, picture, {1, 1, 1, 1});
    Ui::RectOf(*image).Stretch();
    switcher->images_.push_back(&image->gameObject());
  }
  badge->SetActive(false);
  return switcher;
}

// A popup panel: the framed plate at the centre, its canvas group for the
// fade, and a full-screen dim just before it among the canvas' children.
struct Panel {
  GameObject* object = nullptr;
  GameObject* back = nullptr;
};

GameObject* Dim(GameObject* canvas, const std::string& name) {
  UiImage* dim = Ui::CreateImage(canvas, name, kDim);
  Ui::RectOf(*dim).Stretch();
  dim->gameObject().SetActive(false);
  return &dim->gameObject();
}

Panel MakePanel(GameObject* canvas, const std::string& name, const std::string& frame, float height, bool dim = true) {
  Panel panel;
  if (dim) panel.back = Dim(canvas, name + "Back");
  UiImage* plate = Plate(canvas, name, frame, kFrameBorder, kCream);
  plate->SetRaycastTarget(true);
  Ui::RectOf(*plate).Place({0.5f, 0.5f}, {0, 0}, {kWide, height});
  panel.object = &plate->gameObject();
  panel.object->AddComponent<engine::CanvasGroup>();
  return panel;
}

template <class T, class Method>
std::function<void()> Call(T* popup, Method method) {
  return [target = engine::Ref<T>(popup), method] {
    if (T* p = target.Get()) (p->*method)();
  };
}

// ---- the popups ----

NormalPopup* BuildNormal(GameObject* canvas) {
  constexpr float kHeight = 640;
  Panel panel = MakePanel(canvas, "NormalPopup", "UI/popup_frame", kHeight);
  GameObject* p = panel.object;
  auto* normal = p->AddComponent<NormalPopup>();
  normal->popup_back_ = panel.back;
  normal->text_title_ = BandTitle(p);
  normal->text_content_ = BodyText(p, "Content", "", 40, 140, 250);
  normal->text_ad_ = BodyText(p, "AdText", "", 32, 400, 56, kSoftInk);

  const float row = 40 + kButton.y / 2;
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
  normal->text_yes_ = yes.caption;
  normal->text_yes_blue_ = yesBlue.caption;
  normal->text_no_ = no.caption;
  normal->text_no_blue_ = noBlue.caption;
  normal->text_ok_ = ok.caption;
  normal->image_yes_ad_ = IconSwitcher(yes.object);
  normal->image_yes_blue_ad_ = IconSwitcher(yesBlue.object);
  normal->image_no_ad_ = IconSwitcher(no.object);
  normal->image_no_blue_ad_ = IconSwitcher(noBlue.object);
  p->SetActive(false);
  return normal;
}

WarningPopup* BuildWarning(GameObject* canvas) {
  constexpr float kHeight = 780;
  Panel panel = MakePanel(canvas, "WarningPopup", "UI/popup_frame_red", kHeight);
  GameObject* p = panel.object;
  auto* warning = p->AddComponent<WarningPopup>();
  warning->popup_back_ = panel.back;
  warning->text_title_ = BandTitle(p);
  warning->text_content_ = BodyText(p, "Content", "", 38, 146, 230);
  warning->text_ad_ = BodyText(p, "AdText", "", 32, 386, 56, kSoftInk);

  const float lower = 40 + kButton.y / 2, upper = lower + kButton.y + 30;
  ButtonParts gem =
      MakeButton(p, "Gem", "UI/button_blue", "point_use", {kLeft, upper}, Call(warning, &WarningPopup::OnClickUseGem));
  CornerIcon(gem.object, "UI/icon_gem");
  ButtonParts ad = MakeButton(p, "Ad", "UI/button_orange", "watch_ad", {kRight, upper},
                              Call(warning, &WarningPopup::OnClickWatchAd));
  CornerIcon(ad.object, "UI/icon_ad");
  ButtonParts normal = MakeButton(p, "Normal", "UI/button_gray", "popup_button_close", {0, lower},
                                  Call(warning, &WarningPopup::OnClickNormal), {kButton.x * 2 + kButtonGap, kButton.y});
  warning->normal_text_ = normal.caption;
  p->SetActive(false);
  return warning;
}

NoticeAutoHidePopup* BuildNotice(GameObject* canvas) {
  UiImage* plate = Plate(canvas, "NoticeAutoHidePopup", "UI/notice_plate", kNoticeBorder, {0.05f, 0.1f, 0.16f, 0.9f});
  Ui::RectOf(*plate).Place({0.5f, 0.5f}, {0, 0}, {760, 190});
  GameObject* p = &plate->gameObject();
  p->AddComponent<engine::CanvasGroup>();
  auto* notice = p->AddComponent<NoticeAutoHidePopup>();
  notice->text_content_ = Label(p, "Text", "", 38, kWhite, TextAnchor::MiddleCenter,
                                [](engine::RectTransform& r) { r.Stretch(44, 30, 44, 30); });
  p->SetActive(false);
  return notice;
}

RewardPopup* BuildReward(GameObject* canvas) {
  constexpr float kHeight = 940;
  Panel panel = MakePanel(canvas, "RewardPopup", "UI/popup_frame_gold", kHeight);
  GameObject* p = panel.object;
  auto* reward = p->AddComponent<RewardPopup>();
  reward->popup_back_ = panel.back;
  BandTitle(p, "ui_reward_title");
  UiImage* coin = Picture(p, "Coin", "Effects/coin", {1, 0.8f, 0.2f, 1});
  Ui::RectOf(*coin).Place({0.5f, 1}, {0, -132}, {80, 80});
  reward->content_text_ = BodyText(p, "Content", "", 40, 218, 130);
  UiImage* bonus = Plate(p, "Bonus", "UI/list_row", kRowBorder, kWhite);
  Ui::RectOf(*bonus).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-2 * kMargin, 180});
  Ui::RectOf(*bonus).SetAnchoredPosition({0, -360});
  reward->add_gold_text_ = Label(&bonus->gameObject(), "Text", "", 32, kInk, TextAnchor::MiddleCenter,
                                 [](engine::RectTransform& r) { r.Stretch(24, 10, 24, 10); });
  bonus->gameObject().AddComponent<PlateForText>()->text_ = reward->add_gold_text_;
  reward->ad_text_ = BodyText(p, "AdText", "", 32, 550, 50, kSoftInk);

  const float lower = 40 + kButton.y / 2, upper = lower + kButton.y + 30;
  ButtonParts gem = MakeButton(p, "Gem", "UI/button_blue", "point_use", {kLeft, upper},
                               Call(reward, &RewardPopup::OnClickDoubleRewardGem));
  CornerIcon(gem.object, "UI/icon_gem");
  ButtonParts ad = MakeButton(p, "Ad", "UI/button_orange", "watch_ad", {kRight, upper},
                              Call(reward, &RewardPopup::OnClickDoubleRewardAd));
  CornerIcon(ad.object, "UI/icon_ad");
  MakeButton(p, "Normal", "UI/button_green", "ui_reward_take", {0, lower},
             Call(reward, &RewardPopup::OnClickNormalReward), {kButton.x * 2 + kButtonGap, kButton.y});
  p->SetActive(false);
  return reward;
}

// One line of the level-up list.
GameObject* BuildLevelUpRow(engine::Scene& scene, GameObject* parent) {
  GameObject* root = scene.CreateObject("LevelUpRow", parent);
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
  Ui::RectOf(*p).Place({0.5f, 0.5f}, {0, 0}, {kWide, LevelUpPopup::kBaseHeight});
  p->AddComponent<engine::CanvasGroup>();
  auto* levelup = p->AddComponent<LevelUpPopup>();
  // The level ring of the heads-up display, top left.
  levelup->hide_target_point_ = {-400, 860, 0};
  UiImage* frame = Plate(p, "Frame", "UI/popup_frame_gold", kFrameBorder, kCream);
  Ui::RectOf(*frame).Place({0.5f, 0.5f}, {0, 0}, {kWide, LevelUpPopup::kBaseHeight});
  GameObject* f = &frame->gameObject();
  levelup->popup_guide_ = &Ui::RectOf(*frame);
  levelup->text_content_ = BandTitle(f, "ui_levelup_title");
  UiImage* star = Picture(f, "Star", "UI/level_star", {1, 0.8f, 0.2f, 1});
  Ui::RectOf(*star).Place({0.5f, 1}, {0, -kBand - 24}, {250, 250});
  levelup->text_level_ =
      Label(&star->gameObject(), "Level", "", 76, kLevelInk, TextAnchor::MiddleCenter, [](engine::RectTransform& r) {
        r.Place({0.5f, 0.5f}, {0, -8}, {170, 130});
      });
  levelup->text_level_->SetWrap(false);

  GameObject* rows = Ui::CreateObject(f, "Rows");
  Ui::RectOf(*rows).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-2 * kMargin, 0});
  Ui::RectOf(*rows).SetAnchoredPosition({0, -kBand - 290});
  auto* stack = rows->AddComponent<engine::VerticalLayoutGroup>();
  stack->SetSpacing(10);
  stack->SetFitHeight(true);
  auto* list = f->AddComponent<ListView>();
  list->items_ = rows;
  list->item_template_ = kLevelUpRowTemplate;
  levelup->list_view_ = list;
  p->SetActive(false);
  return levelup;
}

ReassemblePopup* BuildReassemble(GameObject* canvas) {
  constexpr float kHeight = 820;
  Panel panel = MakePanel(canvas, "ReassemblePopup", "UI/popup_frame_green", kHeight);
  GameObject* p = panel.object;
  auto* reassemble = p->AddComponent<ReassemblePopup>();
  reassemble->popup_back_ = panel.back;
  BandTitle(p, "ui_menu_reassemble");
  BodyText(p, "Description", "ui_reassemble_desc", 36, 146, 250);
  UiImage* bonus = Plate(p, "Bonus", "UI/list_row", kRowBorder, kWhite);
  Ui::RectOf(*bonus).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-2 * kMargin, 190});
  Ui::RectOf(*bonus).SetAnchoredPosition({0, -416});
  GameObject* b = &bonus->gameObject();
  reassemble->text_bonus_ =
      Label(b, "Bonus", "", 42, {0.18f, 0.55f, 0.24f, 1}, TextAnchor::MiddleCenter, [](engine::RectTransform& r) {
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
  p->SetActive(false);
  return reassemble;
}

// One hint card: the kind's icon, the title, the text and a close button.
GameObject* BuildHelpCard(engine::Scene& scene, GameObject* parent) {
  constexpr float kCardHeight = 260;
  GameObject* root = scene.CreateObject("HelpCard", parent);
  Ui::RectOf(*root).SetSizeDelta({kWide, kCardHeight});
  UiImage* plate = Plate(root, "Plate", "UI/help_card", kCardBorder, kWhite);
  Ui::RectOf(*plate).Stretch();
  plate->SetRaycastTarget(true);
  auto* card = root->AddComponent<ListViewTextHelpItem>();

  GameObject* badge = Ui::CreateObject(root, "Icon");
  Ui::RectOf(*badge).Place({0, 0.5f}, {30, 4}, {104, 104});
  auto* icons = badge->AddComponent<GenerationImage>();
  for (int kind = 0; kind < 5; ++kind) {
    UiImage* icon = Picture(badge, "Kind" + std::to_string(kind), "UI/help_icon_" + std::to_string(kind), kWhite);
    Ui::RectOf(*icon).Stretch();
    icons->images_.push_back(&icon->gameObject());
  }
  card->img_ = icons;
  card->title_text_ = Label(root, "Title", "", 40, kInk, TextAnchor::MiddleLeft, [](engine::RectTransform& r) {
    r.SetAnchors({0, 1}, {1, 1}).SetPivot({0, 1}).SetSizeDelta({-160 - 130, 64});
    r.SetAnchoredPosition({160, -22});
  });
  card->description_text_ = Label(root, "Description", "", 30, kSoftInk, TextAnchor::UpperLeft,
                                  [](engine::RectTransform& r) { r.Stretch(160, 24, 40, 92); });

  // The close cross: 64 drawn, 132 taken.
  UiImage* area = Ui::CreateImage(root, "Close", {1, 1, 1, 0});
  // Its cross sits in the title row, above the text.
  Ui::RectOf(*area).Place({1, 1}, {10, 14}, {132, 132});
  UiImage* cross = Picture(&area->gameObject(), "Image", "UI/button_close", {0.9f, 0.35f, 0.3f, 1});
  Ui::RectOf(*cross).Place({0.5f, 0.5f}, {0, 0}, {64, 64});
  auto* close = area->gameObject().AddComponent<engine::Button>();
  close->SetTargetGraphic(cross);
  close->OnClick().AddListener(Call(card, &ListViewTextHelpItem::onClickClose));
  card->close_ = close;
  return root;
}

ListViewHelpBoard* BuildHelpBoard(GameObject* canvas) {
  // Above the bottom bar, room for two cards; more scroll.
  engine::ScrollRect* scroll = Ui::CreateScrollList(canvas, "HelpBoard", 16);
  Ui::RectOf(*scroll).Place({0.5f, 0}, {0, 240}, {kWide + 40, 560}).SetPivot({0.5f, 0});
  scroll->gameObject().GetComponent<UiImage>()->SetColor({0, 0, 0, 0});
  GameObject* content = Ui::ContentOf(*scroll);
  content->GetComponent<engine::VerticalLayoutGroup>()->SetPadding({20, 20, 12, 12});
  auto* board = scroll->gameObject().AddComponent<ListViewHelpBoard>();
  board->scroll_view_ = scroll;
  board->items_ = content;
  board->item_template_ = kHelpCardTemplate;
  scroll->gameObject().SetActive(false);
  return board;
}

void RegisterRowTemplates() {
  engine::Resources::RegisterTemplate(kHelpCardTemplate, BuildHelpCard);
  engine::Resources::RegisterTemplate(kLevelUpRowTemplate, BuildLevelUpRow);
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
  ui.popup_normal = BuildNormal(canvas);
  ui.popup_notice_ = BuildNotice(canvas);

  // These show and hide; their contents come with them.
  auto plain = [&]<class T>(const char* name, engine::Ref<T>& field) {
    GameObject* object = Ui::CreateObject(canvas, name);
    Ui::RectOf(*object).Stretch();
    field = object->AddComponent<T>();
    object->SetActive(false);
  };
  plain.operator()<ModuleInfoPopup>("ModuleInfoPopup", ui.popup_module_info);
  plain.operator()<BoardPopup>("BoardPopup", ui.popup_board);
  plain.operator()<BatteryInfoPopup>("BatteryInfoPopup", ui.popup_battery_);
  plain.operator()<TutorialWindow>("TutorialWindow", ui.tutorial_);

  if (const char* dev = std::getenv("ZORVIK_DEV_POPUPS"); dev && *dev && std::string(dev) != "0")
    BuildPopupGallery(canvas, ui);
  return canvas;
}
