/*
 * Builds the main menu out of objects and components and hands the finished pieces to one MainMenu
 * component. Build registers the two list-row templates, puts MainMenu on the handle, builds the
 * dim and the side panel, then the sub-menu popups, and last adds the driver's report. Few buttons
 * get click code here: Action tags them with a group and a sub value instead, and only the panel's
 * cross and the settings rows add listeners. The panel, the dim and the popups made here all start
 * inactive. The panel and the popups share the small helpers for plates, labels and buttons.
 */
#include "app/MenuScene.h"

#include <functional>
#include <string>
#include <vector>

#include "app/DriverState.h"
#include "app/ScenePicture.h"
#include "app/SceneText.h"
#include "board/GenerationImage.h"
#include "engine/GameObject.h"
#include "engine/Quality.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "services/AchievementsMgr.h"
#include "services/GameSvcMgr.h"
#include "ui/BoardInfoPopup.h"
#include "ui/DelvelopHistoryPopup.h"
#include "ui/DisabledFeedback.h"
#include "ui/EtcSubPopupMenu.h"
#include "ui/FitText.h"
#include "ui/GraphicInfoPopup.h"
#include "ui/HelpSubPopup.h"
#include "ui/LanguageSubPopup.h"
#include "ui/ListView.h"
#include "ui/ListViewItem.h"
#include "ui/ListViewTextItem.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizedText.h"
#include "ui/MainMenu.h"
#include "ui/MainMenuRelay.h"
#include "ui/MenuButtonType.h"
#include "ui/PressShrink.h"
#include "ui/SettingSubPopupMenu.h"
#include "ui/SubPopupMenu.h"

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Ui;
using engine::UiImage;
using engine::Vec2;
using Group = MainMenu_Button_Value;
using Sub = SubMenu_Button_Value;

namespace {

// Sizes in the 1080 × 1920 canvas: the panel is 760 wide and full height,
// its rows 150 high; sub-menus are small popups, 760 wide, with a 110 high
// title band and a close cross.
constexpr float kPanelWidth = 760;
// This is the distance from one row to the next, not the drawn height. Panel rows are drawn 14
// shorter and choice rows 20 shorter, which leaves the gap between neighbours.
constexpr float kRowHeight = 150;
constexpr float kSmall = 760;
constexpr float kBand = 110;
// Free space on each side of a popup's contents: rows come out 760 - 2 * 50 = 660 wide.
constexpr float kMargin = 50;
// Two of these side by side with a gap of 30 take 630, which fits the 660 between the margins.
constexpr Vec2 kButton{300, 130};

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0x3A / 255.f, 0x2E / 255.f, 0x1F / 255.f, 1};
constexpr Color kSoftInk{0x6B / 255.f, 0x55 / 255.f, 0x3A / 255.f, 1};
constexpr Color kGlass{0x0D / 255.f, 0x1B / 255.f, 0x2A / 255.f, 0.8f};
constexpr Color kMenuDim{0, 0, 0, 0.4f};
constexpr Color kPopupDim{0, 0, 0, 0.55f};
// Colours a popup's panel only when the frame picture is missing; with the picture the tint is
// white.
constexpr Color kCream{0xF7 / 255.f, 0xEF / 255.f, 0xD9 / 255.f, 1};

// Keys, not files to load: Build registers a row builder under each, and the lists refer to their
// rows by the same strings.
const char* const kTextRowTemplate = "Prefabs/UI/MenuTextRow";
const char* const kHelpRowTemplate = "Prefabs/UI/MenuHelpRow";

// White leaves a picture's own colours alone, so `fallback` is used only when there is no sprite.
// Touches are turned off because most plates lie on or under something that takes them; a plate
// that is itself the button, such as a panel row or a choice row, must turn them on again.
UiImage* Plate(GameObject* parent, const std::string& name, const std::string& picture, float border, Color fallback) {
  engine::SpritePtr sprite = ScenePicture(picture, border);
  UiImage* image = Ui::CreateImage(parent, name, sprite ? kWhite : fallback, sprite);
  image->SetType(engine::ImageType::Sliced);
  image->SetRaycastTarget(false);
  return image;
}

// Keeps the picture's proportions, so one that is not square is fitted into `size` rather than
// stretched.
UiImage* Icon(GameObject* parent, const std::string& name, const std::string& picture, Vec2 size) {
  UiImage* image = SceneImage(parent, name.c_str(), picture, size, {0.3f, 0.6f, 0.9f, 1});
  image->SetPreserveAspect(true);
  return image;
}

// A text that shrinks (to 85 %) or wraps to stay in its box; with a key it
// shows that key's text.
engine::Text* Label(GameObject* parent, const std::string& name, const std::string& key, float size, Color color,
                    TextAnchor alignment, const SceneText::Place& place, bool wrap = true) {
  return SceneText::Label(parent, name, key, size, color, alignment, place, wrap);
}

// White on a coloured plate, with a dark shadow under it.
engine::Text* PlateLabel(GameObject* parent, const std::string& name, const std::string& key, float size,
                         TextAnchor alignment, const SceneText::Place& place, bool wrap = false) {
  return SceneText::Shadowed(parent, name, key, size, alignment, place, wrap, {2, -4});
}

// Only records what the button stands for; no listener is added. The group matters as much as the
// sub value: four popups use the same Sub::Close and differ only in their group.
MenuButtonType* Action(GameObject* object, Group group, Sub sub) {
  auto* type = object->AddComponent<MenuButtonType>();
  type->menu_value_ = group;
  type->menu_sub_value_ = sub;
  return type;
}

// A plate button with a one-line caption; the caption's parent is the button.
struct Made {
  GameObject* object = nullptr;
  engine::Button* button = nullptr;
  // Taken from the caption's object. The Etc popup is given the login button's one as its
  // login_text_.
  LocalizedText* caption = nullptr;
};

// Makes two layers: an invisible area that takes the touches and a visible plate of `size` in its
// middle. The area is 12 larger than the plate each way and at least 142 high, so a flat button is
// still easy to hit: {560, 120} gets an area of 572 by 142, not 132.
Made PlateButton(GameObject* parent, const std::string& name, const std::string& picture, const std::string& key,
                 Vec2 size) {
  UiImage* area = Ui::CreateImage(parent, name, {1, 1, 1, 0});
  Ui::RectOf(*area).SetSizeDelta({size.x + 12, std::max(size.y + 12, 142.f)});
  GameObject* object = &area->gameObject();
  UiImage* plate = Plate(object, "Plate", picture, 36, {0.3f, 0.6f, 0.9f, 1});
  Ui::RectOf(*plate).Place({0.5f, 0.5f}, {0, 0}, size);
  engine::Text* caption = PlateLabel(object, "Text", key, 38, TextAnchor::MiddleCenter, [&](engine::RectTransform& r) {
    r.Place({0.5f, 0.5f}, {0, 4}, {size.x - 40, size.y - 30});
  });
  auto* button = object->AddComponent<engine::Button>();
  // The area has no colour to change, so the plate inside it is what shows the button's state.
  button->SetTargetGraphic(plate);
  object->AddComponent<PressShrink>();
  object->AddComponent<DisabledFeedback>();
  return {object, button, caption->gameObject().GetComponent<LocalizedText>()};
}

// Places an object's centre `at` from its parent's top centre (y down).
void At(GameObject* object, Vec2 at) {
  // Anchored positions grow upward, hence the minus: {0, 230} puts the centre 230 below the
  // parent's top edge.
  auto& rect = Ui::RectOf(*object);
  rect.SetAnchors({0.5f, 1}, {0.5f, 1}).SetPivot({0.5f, 0.5f});
  rect.SetAnchoredPosition({at.x, -at.y});
}

// ---- the side panel ----

struct Entry {
  const char* name;
  const char* key;
  const char* icon;
  // Goes into the row's action together with Sub::None, so the row stands for a whole group rather
  // than for one command in it.
  Group group;
};

// Dim and panel are siblings, and the dim is made first so that the panel is drawn over it. Both
// are given to `menu`, as dim_ and move_target_, which is why the component must exist before this
// runs.
void BuildPanel(GameObject* ingame_ui, MainMenu& menu) {
  // The game behind dims while the menu is open; a tap on it closes the menu.
  UiImage* dim = Ui::CreateImage(ingame_ui, "MenuDim", kMenuDim);
  Ui::RectOf(*dim).Stretch();
  // Set on the dim's relay only; the panel's own relay below keeps the component's default.
  dim->gameObject().AddComponent<MainMenuRelay>()->taps_ = true;
  menu.dim_ = &dim->gameObject();

  UiImage* panel = Ui::CreateImage(ingame_ui, "MenuPanel", kGlass);
  // The panel takes touches itself. Otherwise one between its rows would reach the dim behind it
  // and close the menu.
  panel->SetRaycastTarget(true);
  auto& rect = Ui::RectOf(*panel);
  // Fixed to the right edge over the full height: a height of 0 here means the parent's height.
  // With the pivot on the right edge, x = 0 lines the panel up with the screen's edge, and x = 760
  // or more puts it wholly outside. The starting x comes from the menu's closed_x_, so both agree
  // on the closed place.
  rect.SetAnchors({1, 0}, {1, 1}).SetPivot({1, 0.5f}).SetSizeDelta({kPanelWidth, 0});
  rect.SetAnchoredPosition({menu.closed_x_, 0});
  panel->gameObject().AddComponent<MainMenuRelay>();
  GameObject* p = &panel->gameObject();
  menu.move_target_ = p;

  PlateLabel(p, "Title", "ui_menu_title", 56, TextAnchor::MiddleLeft, [](engine::RectTransform& r) {
    // 240 narrower than the panel: 60 free on the left and 180 on the right for the cross, which
    // leaves 520 for the title.
    r.SetAnchors({0, 1}, {1, 1}).SetPivot({0, 1}).SetSizeDelta({-60 - 180, 120});
    r.SetAnchoredPosition({60, -70});
  });
  UiImage* area = Ui::CreateImage(p, "Close", {1, 1, 1, 0});
  // With the pivot moved to the centre, the position names the middle of the cross. It is 130
  // below the top, level with the title, whose box runs from 70 to 190. The 132 square area takes
  // touches around a picture of only 70.
  Ui::RectOf(*area).Place({1, 1}, {-90, -130}, {132, 132}).SetPivot({0.5f, 0.5f});
  UiImage* cross = Icon(&area->gameObject(), "Image", "UI/button_close", {70, 70});
  Ui::RectOf(*cross).Place({0.5f, 0.5f}, {0, 0}, {70, 70});
  auto* close = area->gameObject().AddComponent<engine::Button>();
  close->SetTargetGraphic(cross);
  // Holds a Ref and asks it at each click, so a click after the menu has been destroyed does
  // nothing.
  close->OnClick().AddListener([m = engine::Ref<MainMenu>(&menu)] {
    if (MainMenu* menu = m.Get()) menu->Close();
  });

  // The order of this table is the order of the rows from the top. Adding an entry needs no other
  // change to the layout.
  const Entry entries[] = {
      {"Status", "ui_menu_status", "UI/icon_board", Group::Status},
      {"History", "ui_menu_history", "UI/icon_levelup", Group::History},
      {"Setting", "ui_menu_setting", "UI/icon_alarm", Group::Setting},
      {"Etc", "ui_menu_etc", "UI/icon_info", Group::Etc},
      {"Reassemble", "ui_menu_reassemble", "UI/icon_upgrade", Group::Reassemble},
  };
  // The first row starts below the title's box, which ends at 190. The tops are then 240, 390,
  // 540, 690 and 840, and the last row ends at 840 + 136 = 976.
  float top = 240;
  for (const Entry& e : entries) {
    UiImage* row = Plate(p, e.name, "UI/hud_plate", 30, {0.16f, 0.24f, 0.36f, 1});
    // Plate turned touches off, but here the plate is the button, so they have to be on.
    row->SetRaycastTarget(true);
    auto& r = Ui::RectOf(*row);
    r.SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-2 * 40, kRowHeight - 14});
    r.SetAnchoredPosition({0, -top});
    GameObject* o = &row->gameObject();
    UiImage* icon = Icon(o, "Icon", e.icon, {96, 96});
    Ui::RectOf(*icon).Place({0, 0.5f}, {24, 0}, {96, 96});
    // The left inset of 140 clears the icon, which ends at 24 + 96 = 120.
    PlateLabel(o, "Text", e.key, 38, TextAnchor::MiddleLeft,
               [](engine::RectTransform& t) { t.Stretch(140, 10, 90, 10); });
    PlateLabel(o, "Chevron", "", 48, TextAnchor::MiddleCenter, [](engine::RectTransform& t) {
      t.Place({1, 0.5f}, {-70, 0}, {60, 80});
    })->SetText(">");
    auto* button = o->AddComponent<engine::Button>();
    button->SetTargetGraphic(row);
    o->AddComponent<PressShrink>();
    Action(o, e.group, Sub::None);
    top += kRowHeight;
  }
  // The menu starts closed. An active dim would cover the game screen and take its touches.
  p->SetActive(false);
  dim->gameObject().SetActive(false);
}

// ---- the sub-menu popups ----

// A sub-menu: a full-screen holder (the dim, which takes every touch behind
// the popup) carrying the component, and the framed panel in it.
template <class T>
T* SubMenu(GameObject* canvas, const std::string& name, const std::string& title, float height, Group group, Sub close,
           GameObject** panel_out, SubMenuPopup type = SubMenuPopup::SubMenuPopup_None) {
  // The holder is made on the popup canvas with the component on it, so switching the holder off
  // hides the dim and the panel together.
  UiImage* holder = Ui::CreateImage(canvas, name, kPopupDim);
  Ui::RectOf(*holder).Stretch();
  GameObject* h = &holder->gameObject();
  auto* popup = h->AddComponent<T>();
  // SubMenuPopup_None means that the component keeps the type it already has. The plain
  // SubPopupMenu serves the status, history and coupon popups, so those three pass their type to
  // be told apart.
  if (type != SubMenuPopup::SubMenuPopup_None) popup->popup_menu_type_ = type;
  engine::SpritePtr frame = ScenePicture("UI/popup_frame", 40, 54, 40, 130);
  UiImage* plate = Ui::CreateImage(h, "Panel", frame ? kWhite : kCream, frame);
  plate->SetType(engine::ImageType::Sliced);
  plate->SetRaycastTarget(true);
  Ui::RectOf(*plate).Place({0.5f, 0.5f}, {0, 0}, {kSmall, height});
  // Handed back through `panel_out`, so callers place their contents relative to the framed panel,
  // while the returned component sits on the holder around it.
  GameObject* p = &plate->gameObject();
  p->AddComponent<engine::CanvasGroup>();
  PlateLabel(p, "Title", title, 48, TextAnchor::MiddleCenter, [](engine::RectTransform& r) {
    r.SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-2 * 140, kBand - 8});
    r.SetAnchoredPosition({0, -12});
  });
  UiImage* area = Ui::CreateImage(p, "Close", {1, 1, 1, 0});
  // The centre of the cross lies 8 + 110 / 2 = 63 below the panel's top. That is also the middle
  // of the title's box, which runs from 12 to 114.
  Ui::RectOf(*area).Place({1, 1}, {-76, -8 - kBand / 2}, {132, 132}).SetPivot({0.5f, 0.5f});
  UiImage* cross = Icon(&area->gameObject(), "Image", "UI/button_close", {70, 70});
  Ui::RectOf(*cross).Place({0.5f, 0.5f}, {0, 0}, {70, 70});
  area->gameObject().AddComponent<engine::Button>()->SetTargetGraphic(cross);
  // No listener here, unlike the side panel's cross: the tag says which popup is to close. The
  // settings, language and quality popups share Group::Setting, so the last two need close values
  // of their own.
  Action(&area->gameObject(), group, close);
  *panel_out = p;
  // Starts hidden; an active holder would cover the whole canvas and take every touch.
  h->SetActive(false);
  return popup;
}

// A button of a sub-menu that runs a menu action.
Made ActionButton(GameObject* panel, const std::string& name, const std::string& picture, const std::string& key,
                  Vec2 at, Group group, Sub sub, Vec2 size = kButton) {
  // `at` is the button's centre, measured from the panel's top centre. A plate 120 high at {0,
  // 230} covers 170 to 290.
  Made made = PlateButton(panel, name, picture, key, size);
  At(made.object, at);
  Action(made.object, group, sub);
  return made;
}

// A row of a sub-menu: a plate across the panel at `top`, its label on the left
// up to `label_right` from the right edge.
UiImage* RowPlate(GameObject* panel, const std::string& name, const std::string& key, float top, float height,
                  float label_left, float label_right) {
  // `top` is the row's upper edge, not its centre as in ActionButton. A settings row at 310 that
  // is 140 high ends at 450, which leaves 20 before the next one at 470.
  UiImage* row = Plate(panel, name, "UI/list_row", 30, kWhite);
  auto& r = Ui::RectOf(*row);
  r.SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-2 * kMargin, height});
  r.SetAnchoredPosition({0, -top});
  Label(&row->gameObject(), "Label", key, 40, kInk, TextAnchor::MiddleLeft,
        [=](engine::RectTransform& t) { t.Stretch(label_left, 10, label_right, 10); });
  return row;
}

// A choice row: the label on the cream, a green mark on the right while it is chosen.
engine::Toggle* ChoiceRow(GameObject* panel, const std::string& name, const std::string& key, float top,
                          engine::ToggleGroup* group) {
  UiImage* row = RowPlate(panel, name, key, top, kRowHeight - 20, 40, 140);
  // The whole row is the touch target, not just the mark, so the touches that Plate turned off are
  // needed again.
  row->SetRaycastTarget(true);
  GameObject* o = &row->gameObject();
  UiImage* mark = Plate(o, "Checkmark", "UI/button_green", 24, {0.36f, 0.77f, 0.42f, 1});
  // Centred 70 from the row's right edge, the mark covers 34 to 106 from it, inside the 140 that
  // the label leaves free.
  Ui::RectOf(*mark).Place({1, 0.5f}, {-70, 0}, {72, 72}).SetPivot({0.5f, 0.5f});
  auto* toggle = o->AddComponent<engine::Toggle>();
  toggle->SetTargetGraphic(row);
  toggle->SetCheckmark(mark);
  // Set without telling any listener, since nobody has chosen anything yet. The mark is hidden by
  // hand to match.
  toggle->SetIsOnWithoutNotify(false);
  mark->SetEnabled(false);
  // The rows of one popup share a group, so turning one on turns the others off. A null group
  // leaves the row independent.
  if (group) toggle->SetGroup(group);
  return toggle;
}

// A settings row: the label left, a control (built by `control`) right.
void SettingRow(GameObject* panel, const std::string& name, const std::string& key, float top,
                const std::function<void(GameObject* row)>& control) {
  // `control` runs at once, so it may capture the caller's locals by reference. The label leaves
  // 300 free on the right, and a RowButton needs 242 for its touch area and 14 to the edge, 256 in
  // all.
  control(&RowPlate(panel, name, key, top, kRowHeight - 10, 36, 300)->gameObject());
}

// A button at the right end of a settings row.
Made RowButton(GameObject* row, const std::string& name, const std::string& picture, const std::string& key,
               std::function<void()> click) {
  // The plate is 104 high, but PlateButton's minimum makes the touch area 142. That is a little
  // more than the row's 140 and still less than the 160 from one settings row to the next.
  Made made = PlateButton(row, name, picture, key, {230, 104});
  auto& rect = Ui::RectOf(*made.object);
  rect.SetAnchors({1, 0.5f}, {1, 0.5f}).SetPivot({1, 0.5f}).SetAnchoredPosition({-14, 0});
  made.button->OnClick().AddListener(std::move(click));
  return made;
}

// Turns a component's method into a click listener. The listener holds a Ref and asks it at each
// click, so one that outlives its component does nothing instead of using a dead pointer.
template <class T, class Method>
std::function<void()> Call(T* target, Method method) {
  return [ref = engine::Ref<T>(target), method] {
    if (T* t = ref.Get()) (t->*method)();
  };
}

// Adds a scrolling list that fills the panel from `top` down. The ListView only gets the
// template's key here, and Build has registered the builder for that key before.
ListView* List(GameObject* panel, const char* row_template, float top) {
  engine::ScrollRect* scroll = Ui::CreateScrollList(panel, "List", 10);
  // Stretched over the panel and then cut down: in a panel 1300 high, a `top` of 140 leaves 1300 -
  // 190 = 1110, which ends 50 above the bottom. The width is 760 - 80 = 680, so rows 640 wide have
  // some room at the sides.
  Ui::RectOf(*scroll).SetAnchors({0, 0}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-2 * kMargin + 20, -top - 50});
  Ui::RectOf(*scroll).SetAnchoredPosition({0, -top});
  // Made clear rather than removed, so that the popup's frame shows behind the rows.
  scroll->gameObject().GetComponent<UiImage>()->SetColor({0, 0, 0, 0});
  auto* list = scroll->gameObject().AddComponent<ListView>();
  list->scroll_view_ = scroll;
  list->items_ = Ui::ContentOf(*scroll);
  list->item_template_ = row_template;
  return list;
}

// Builder for kTextRowTemplate. It returns the row's root, whose ListViewTextItem already points
// at the two texts to fill in.
GameObject* BuildTextRow(engine::Scene& scene, GameObject* parent) {
  GameObject* root = scene.CreateObject("MenuTextRow", parent);
  Ui::RectOf(*root).SetSizeDelta({kSmall - 2 * kMargin - 20, 104});
  UiImage* plate = Plate(root, "Plate", "UI/list_row", 30, kWhite);
  Ui::RectOf(*plate).Stretch();
  auto* row = root->AddComponent<ListViewTextItem>();
  // In a row 640 wide the title's box runs from 28 to 340 and the value's from 300 to 612. They
  // share 40, but the texts start from opposite sides. The value is kept to one line, while the
  // title may wrap.
  row->title_text_ = Label(root, "Title", "", 32, kInk, TextAnchor::MiddleLeft,
                           [](engine::RectTransform& r) { r.Stretch(28, 8, 300, 8); });
  row->value_text_ = Label(
      root, "Value", "", 34, kSoftInk, TextAnchor::MiddleRight,
      [](engine::RectTransform& r) { r.Stretch(300, 8, 28, 8); }, false);
  return root;
}

// The help rows' icons, in HelpSubPopup::GetIcon's order.
const char* const kHelpIcons[HelpSubPopup::kRows] = {
    "UI/icon_boosters", "UI/icon_buy", "UI/icon_levelup", "UI/icon_upgrade", "UI/icon_warning",
    "Effects/coin",     "UI/icon_tp",  "UI/icon_repair",  "UI/icon_alarm",   "UI/icon_gem"};

// Builder for kHelpRowTemplate. It has the same shape as the text row, but is taller, with a badge
// of icons on the left and a single text beside it.
GameObject* BuildHelpRow(engine::Scene& scene, GameObject* parent) {
  GameObject* root = scene.CreateObject("MenuHelpRow", parent);
  // Four lines of Japanese fit the row.
  Ui::RectOf(*root).SetSizeDelta({kSmall - 2 * kMargin - 20, 196});
  UiImage* plate = Plate(root, "Plate", "UI/list_row", 30, kWhite);
  Ui::RectOf(*plate).Stretch();
  auto* row = root->AddComponent<ListViewItem>();
  GameObject* badge = Ui::CreateObject(root, "Icon");
  Ui::RectOf(*badge).Place({0, 0.5f}, {20, 0}, {96, 96});
  auto* icons = badge->AddComponent<GenerationImage>();
  // Each row carries all the icons, stacked in the badge and inactive, so showing one means
  // switching on the right object. An icon's index in images_ is its index in kHelpIcons, so the
  // two orders must stay the same.
  for (int i = 0; i < HelpSubPopup::kRows; ++i) {
    UiImage* icon = Icon(badge, "Icon" + std::to_string(i), kHelpIcons[i], {96, 96});
    Ui::RectOf(*icon).Stretch();
    icon->gameObject().SetActive(false);
    icons->images_.push_back(&icon->gameObject());
  }
  row->imgs_ = icons;
  // The left inset of 136 clears the badge, which ends at 20 + 96 = 116.
  row->name_ = Label(root, "Name", "", 30, kInk, TextAnchor::MiddleLeft,
                     [](engine::RectTransform& r) { r.Stretch(136, 8, 20, 8); });
  return root;
}

// Each SubMenu call overwrites `p` with its own panel, and the lines after it fill that panel. The
// order therefore matters: a button moved below the next SubMenu call would land in the wrong
// popup. The result holds the popups in the order they are made.
std::vector<engine::Ref<SubPopupMenu>> BuildSubMenus(GameObject* canvas) {
  std::vector<engine::Ref<SubPopupMenu>> popups;
  GameObject* p = nullptr;

  // Status: the board's modules and the player's totals.
  popups.push_back(SubMenu<SubPopupMenu>(canvas, "SubMenuStatus", "ui_menu_status", 500, Group::Status, Sub::Close, &p,
                                         SubMenuPopup::SubMenuPopup_Status));
  // The two buttons cover 170 to 290 and 320 to 440 in a panel 500 high.
  ActionButton(p, "BoardInfo", "UI/button_blue", "ui_menu_board_info", {0, 230}, Group::Status, Sub::PhoneInfo,
               {560, 120});
  ActionButton(p, "DevelopInfo", "UI/button_blue", "ui_menu_develop_history", {0, 380}, Group::Status, Sub::DevelopInfo,
               {560, 120});

  // History: achievements and ranking of the games service.
  popups.push_back(SubMenu<SubPopupMenu>(canvas, "SubMenuHistory", "ui_menu_history", 500, Group::History, Sub::Close,
                                         &p, SubMenuPopup::SubMenuPopup_History));
  ActionButton(p, "Achievement", "UI/button_blue", "ui_menu_achievement", {0, 230}, Group::History, Sub::Achievement,
               {560, 120});
  ActionButton(p, "Ranking", "UI/button_blue", "ui_menu_ranking", {0, 380}, Group::History, Sub::Ranking, {560, 120});

  // Settings: a row each; a change takes effect at once.
  auto* setting =
      SubMenu<SettingSubPopupMenu>(canvas, "SubMenuSetting", "ui_menu_setting", 800, Group::Setting, Sub::Close, &p);
  popups.push_back(setting);
  // The On and Off buttons lie at the same place at the row's right end and call the same method.
  // The popup gets both objects, so it can show one in place of the other. The sound row works the
  // same way.
  SettingRow(p, "Notice", "ui_menu_notice", 150, [&](GameObject* row) {
    setting->notice_on_button =
        RowButton(row, "On", "UI/button_green", "ui_on", Call(setting, &SettingSubPopupMenu::OnClickNotication)).object;
    setting->notice_off_button =
        RowButton(row, "Off", "UI/button_gray", "ui_off", Call(setting, &SettingSubPopupMenu::OnClickNotication))
            .object;
  });
  SettingRow(p, "Sound", "ui_menu_sound", 310, [&](GameObject* row) {
    setting->sound_on_button =
        RowButton(row, "On", "UI/button_green", "ui_on", Call(setting, &SettingSubPopupMenu::OnClickSound)).object;
    setting->sound_off_button =
        RowButton(row, "Off", "UI/button_gray", "ui_off", Call(setting, &SettingSubPopupMenu::OnClickSound)).object;
  });
  SettingRow(p, "Language", "ui_menu_language", 470, [&](GameObject* row) {
    RowButton(row, "Open", "UI/button_blue", "ui_menu_choose", Call(setting, &SettingSubPopupMenu::OnClickLangaue));
  });
  SettingRow(p, "Quality", "ui_menu_quality", 630, [&](GameObject* row) {
    // The listener is empty because this button works through its action. The language row above
    // has no action and calls the settings popup's method directly instead.
    Made open = RowButton(row, "Open", "UI/button_blue", "ui_menu_choose", [] {});
    Action(open.object, Group::Setting, Sub::Qulity_Option);
  });

  // Other: account, cloud, review, help and coupon, two buttons a row.
  auto* etc = SubMenu<EtcSubPopupMenu>(canvas, "SubMenuEtc", "ui_menu_etc", 700, Group::Etc, Sub::Close, &p);
  popups.push_back(etc);
  // The centres are -165 and 165, so buttons 300 wide leave a gap of 30 between them.
  const float left = -(kButton.x + 30) / 2, right = (kButton.x + 30) / 2;
  etc->login_text_ =
      ActionButton(p, "Login", "UI/button_green", "menu_etc_login", {left, 220}, Group::Etc, Sub::Login).caption;
  ActionButton(p, "Help", "UI/button_blue", "ui_menu_help", {right, 220}, Group::Etc, Sub::Help);
  ActionButton(p, "Save", "UI/button_blue", "ui_menu_save", {left, 370}, Group::Etc, Sub::Save);
  ActionButton(p, "Load", "UI/button_blue", "ui_menu_load", {right, 370}, Group::Etc, Sub::Load);
  ActionButton(p, "Review", "UI/button_orange", "ui_menu_review", {left, 520}, Group::Etc, Sub::Review);
  etc->coupon_btn_ =
      ActionButton(p, "Coupon", "UI/button_orange", "ui_menu_coupon", {right, 520}, Group::Etc, Sub::Coupon).object;

  // Language: three choices; choosing one runs its action.
  auto* language = SubMenu<LanguageSubPopup>(canvas, "SubMenuLanguage", "ui_menu_language", 640, Group::Setting,
                                             Sub::Close_Lang, &p);
  popups.push_back(language);
  auto* languages = p->AddComponent<engine::ToggleGroup>();
  const std::pair<const char*, Sub> choices[] = {{"ui_language_korean", Sub::Language_Korea},
                                                 {"ui_language_english", Sub::Language_English},
                                                 {"ui_language_japanese", Sub::Language_Japan}};
  float top = 150;
  for (const auto& [key, sub] : choices) {
    // `key + 12` skips the 12 letters of "ui_language_", so the row for "ui_language_korean" is
    // named "korean". A key with another prefix would need another number.
    engine::Toggle* toggle = ChoiceRow(p, key + 12, key, top, languages);
    Action(&toggle->gameObject(), Group::Setting, sub);
    // Kept in the order of `choices`, so index 0 is Korean, 1 English and 2 Japanese.
    language->languages.push_back(toggle);
    top += kRowHeight;
  }

  // Graphics quality: high, then low.
  auto* quality = SubMenu<GraphicInfoPopup>(canvas, "SubMenuQuality", "ui_menu_quality", 490, Group::Setting,
                                            Sub::Close_Qulity, &p);
  popups.push_back(quality);
  auto* levels = p->AddComponent<engine::ToggleGroup>();
  engine::Toggle* high = ChoiceRow(p, "High", "ui_quality_high", 150, levels);
  Action(&high->gameObject(), Group::Setting, Sub::Qulity_Hi);
  engine::Toggle* low = ChoiceRow(p, "Low", "ui_quality_low", 300, levels);
  Action(&low->gameObject(), Group::Setting, Sub::Qulity_Low);
  // High is index 0 and low is index 1, the order in which the rows are shown.
  quality->graphics_ = {high, low};

  // The player's totals.
  auto* history = SubMenu<DelvelopHistoryPopup>(canvas, "SubMenuDevelopHistory", "ui_menu_develop_history", 1300,
                                                Group::Status, Sub::Close_DevelopHistory, &p);
  popups.push_back(history);
  history->list_view_ = List(p, kTextRowTemplate, 140);

  // Help: ten rows.
  auto* help = SubMenu<HelpSubPopup>(canvas, "SubMenuHelp", "ui_menu_help", 1500, Group::Etc, Sub::Close_Help, &p);
  popups.push_back(help);
  help->list_view_ = List(p, kHelpRowTemplate, 140);

  // Coupon: the code and the button that uses it, side by side in one holder.
  popups.push_back(SubMenu<SubPopupMenu>(canvas, "SubMenuCoupon", "ui_menu_coupon", 560, Group::Etc, Sub::Close_Coupon,
                                         &p, SubMenuPopup::SubMenuPopup_Coupon));
  GameObject* entry = Ui::CreateObject(p, "Entry");
  // The holder covers the whole panel, so positions inside it are the same as in the panel itself.
  Ui::RectOf(*entry).SetAnchors({0, 0}, {1, 1}).SetSizeDelta({0, 0});
  engine::InputField* field = Ui::CreateInputField(entry, "Code");
  Ui::RectOf(*field).SetSizeDelta({kSmall - 2 * kMargin, 110});
  At(&field->gameObject(), {0, 230});
  field->SetCharacterLimit(32);
  // The hint is looked up by its object's name. A field without such a child is left as it is.
  if (auto* hint = field->gameObject().Find("Placeholder")) {
    hint->AddComponent<LocalizedText>()->key = "ui_coupon_hint";
    hint->AddComponent<FitText>();
  }
  ActionButton(entry, "Use", "UI/button_green", "ui_coupon_use", {0, 410}, Group::Etc, Sub::Use_Coupon, {420, 130});
  return popups;
}

// Words for the driver's list of open sub-menus. A type without a case here is reported as "none",
// so a new popup type needs its own line.
const char* SubMenuName(SubMenuPopup type) {
  switch (type) {
    case SubMenuPopup::SubMenuPopup_Status:
      return "status";
    case SubMenuPopup::SubMenuPopup_Setting:
      return "setting";
    case SubMenuPopup::SubMenuPopup_Etc:
      return "etc";
    case SubMenuPopup::SubMenuPopup_Lang:
      return "language";
    case SubMenuPopup::SubMenuPopup_History:
      return "history";
    case SubMenuPopup::SubMenuPopup_BoardInfo:
      return "board_info";
    case SubMenuPopup::SubMenuPopup_Develop_History:
      return "develop_history";
    case SubMenuPopup::SubMenuPopup_Help:
      return "help";
    case SubMenuPopup::SubMenuPopup_Qulity:
      return "quality";
    case SubMenuPopup::SubMenuPopup_Coupon:
      return "coupon";
    default:
      return "none";
  }
}

// The driver's "menu": whether it is open, the sub-menus open, what the
// games-service screens were asked for, the sign-in, the language of the
// texts and the graphics quality in force.
void RegisterDriverState() {
  // The function runs whenever the state is asked for and captures nothing, so it looks up each
  // manager anew. One that does not exist gives a default: false for opened and signed_in, 0 for
  // the two counters and -1 for the language.
  DriverState::Add("menu", [] {
    nlohmann::json state = nlohmann::json::object();
    MainMenu* menu = MainMenu::Existing();
    state["opened"] = menu && menu->opened;
    // Stays an empty list without a menu. Entries whose popup is gone are passed over, as are
    // those not shown.
    nlohmann::json open = nlohmann::json::array();
    if (menu)
      for (auto& [type, popup] : menu->submenus_)
        if (popup && popup->IsShown()) open.push_back(SubMenuName(type));
    state["sub_menus"] = open;
    auto* achievements = AchievementsMgr::Existing();
    state["achievement_board_shows"] = achievements ? achievements->board_shows_ : 0;
    state["leaderboard_shows"] = achievements ? achievements->leaderboard_shows_ : 0;
    auto* service = GameSvcMgr::Existing();
    state["signed_in"] = service && service->IsLogin();
    auto* texts = LocalizationManager::Existing();
    state["language"] = texts ? texts->current_localization_value_ : -1;
    state["quality"] = engine::Quality::CurrentLevel().name;
    return state;
  });
}

}  // namespace

namespace MenuScene {

// `ingame_ui` takes the handle, the dim and the panel, and `popup_canvas` takes the popups.
// `board_info` may be null, and the menu then has no board page.
void Build(GameObject* ingame_ui, GameObject* popup_canvas, BoardInfoPopup* board_info) {
  // Registered first, so that the keys given to the lists below already have their builders.
  engine::Resources::RegisterTemplate(kTextRowTemplate, BuildTextRow);
  engine::Resources::RegisterTemplate(kHelpRowTemplate, BuildHelpRow);

  // The HUD's menu button is the handle.
  GameObject* handle = ingame_ui->Find("Hud/Menu");
  // Without a HUD button a bare object carries the component, so the rest of the build still works
  // on a real MainMenu.
  if (!handle) handle = Ui::CreateObject(ingame_ui, "MenuHandle");
  // From now on the button leads somewhere, so its feedback must not refuse each press.
  if (auto* refuse = handle->GetComponent<DisabledFeedback>()) refuse->refuse_always_ = false;
  auto* menu = handle->AddComponent<MainMenu>();
  if (GameObject* icon = handle->Find("Icon")) menu->img_ = icon->GetComponent<UiImage>();
  BuildPanel(ingame_ui, *menu);

  // This replaces the whole list, so the board page can only be added after it.
  menu->sub_popups_ = BuildSubMenus(popup_canvas);
  if (board_info) {
    menu->sub_popups_.push_back(board_info);
    // The board page is not built by SubMenu, so its own cross is tagged here to close through the
    // menu like the others.
    if (GameObject* cross = board_info->gameObject().Find("Close")) Action(cross, Group::Status, Sub::Close_BoardInfo);
  }
  RegisterDriverState();
}

}  // namespace MenuScene
