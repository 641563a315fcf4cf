/*
 * Puts the game board together in code and reports its state as JSON for the driver. Build makes
 * the camera and the board's canvas, hangs the battery, the empty layers for modules and signals,
 * and the bonus switch on it, and hands the parts to MainBoard through its fields. Board pictures
 * and modules are not made there: RegisterTemplates files their builders under names, so it has to
 * run before anything is created from those names. Taps travel from the buttons through weak
 * references to the methods of Module, Battery and BonusSwitch. BoardState goes the other way,
 * reading those same objects without changing them.
 */
#include "app/BoardScene.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/DriverState.h"
#include "app/HudScene.h"
#include "app/ScenePicture.h"
#include "board/AutoPathElectricFx.h"
#include "board/Battery.h"
#include "board/BatteryCapacityViwer.h"
#include "board/BoardImages.h"
#include "board/Board_Manager.h"
#include "board/GenerationImage.h"
#include "board/MainBoard.h"
#include "board/Module.h"
#include "board/Object_Manager.h"
#include "board/Repairer.h"
#include "board/TriggerLayers.h"
#include "data/CommonValue.h"
#include "data/Game_Data_Manager.h"
#include "data/Path_Manager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "events/BonusSwitch.h"
#include "events/Event_Manager.h"
#include "flow/Singleton.h"
#include "services/AdvertManager.h"
#include "services/InAppPurchaser.h"
#include "ui/ButtonLongPress.h"
#include "ui/DisabledFeedback.h"
#include "ui/FitText.h"
#include "ui/ListView.h"
#include "ui/ListViewTextItem.h"
#include "ui/ModulesInfoView.h"
#include "ui/UiHud.h"

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Ui;
using engine::UiImage;
using engine::Vec2;

namespace {

constexpr Color kWhite{1, 1, 1, 1};
// White at zero alpha: an image in this colour is invisible yet still takes touches, which is how
// the wide touch areas below are made.
constexpr Color kClear{1, 1, 1, 0};
// Stands in for the glass picture when it is not found; with the picture the plate is drawn in
// plain white, so that its own colours show.
constexpr Color kGlassPlate{0x0D / 255.f, 0x1B / 255.f, 0x2A / 255.f, 0.8f};

// The text starts empty and is filled in later by its owner. It takes no touches, so a label lying
// over a button does not swallow the tap, and it does not wrap, so a long value stays on one line
// and may run past the box.
engine::Text* Label(GameObject* parent, const char* name, float size, Color color, Vec2 box,
                    TextAnchor alignment = TextAnchor::MiddleCenter) {
  engine::Text* text = Ui::CreateText(parent, name, "", size, color, alignment);
  Ui::RectOf(*text).SetSizeDelta(box);
  text->SetRaycastTarget(false);
  text->SetWrap(false);
  return text;
}

// A label on the board on a plate of bar glass, so that it reads over the
// board, the water and the cracks; `size` is in board units (the board is
// drawn at 0.565 of the screen's units, so 54 shows as UI-STYLE's 30 or more).
engine::Text* PlatedLabel(GameObject* parent, const char* name, float size, Color color, Vec2 box, Vec2 at) {
  engine::SpritePtr glass = ScenePicture("UI/hud_plate", 30);
  UiImage* plate = Ui::CreateImage(parent, (std::string(name) + "Plate").c_str(), glass ? kWhite : kGlassPlate, glass);
  plate->SetType(engine::ImageType::Sliced);
  plate->SetRaycastTarget(false);
  Ui::RectOf(*plate).SetSizeDelta(box).SetAnchoredPosition(at);
  // The text is a sibling of the plate, not its child, and only the text is returned. Hiding the
  // text alone would leave an empty plate, so a label that must come and go needs a parent object
  // of its own, as a module's level has.
  engine::Text* text = Label(parent, name, size, color, box);
  Ui::RectOf(*text).SetAnchoredPosition(at);
  return text;
}

// A round icon button: the object sits where the icon shows; its touch area
// is a fingertip on the board (BoardScene::kTouch) whose middle lies `reach`
// away from the icon, so that an icon on the edge of a chip or the battery
// takes the touches beside it rather than those over the chip.
engine::Button* IconButton(GameObject* parent, const char* name, const std::string& icon, float size,
                           Vec2 reach = {0, 0}) {
  GameObject* root = Ui::CreateObject(parent, name);
  Ui::RectOf(*root).SetSizeDelta({size, size});
  // The touch square keeps its size whatever the icon's. Traced for a module's level-up icon: the
  // icon is put at (60, 70) and reach is (50, 50), so the middle of the touch area lies at (110,
  // 120) from the chip's middle.
  UiImage* touch = Ui::CreateImage(root, "Touch", kClear);
  Ui::RectOf(*touch).SetSizeDelta({BoardScene::kTouch, BoardScene::kTouch}).SetAnchoredPosition(reach);
  UiImage* picture = SceneImage(root, "Icon", icon, {size, size}, {0.3f, 0.6f, 0.9f, 1});
  auto* button = root->AddComponent<engine::Button>();
  // The button's graphic is the visible icon and not the touch square, since a change of tint on
  // an invisible image would show nothing.
  button->SetTargetGraphic(picture);
  root->AddComponent<DisabledFeedback>();
  return button;
}

// A gauge that shows, never takes a touch.
engine::Slider* Gauge(GameObject* parent, const char* name, Vec2 size, Color track, Color fill) {
  // Runs from 0 to 1 unless the caller sets another range, as the battery does.
  engine::Slider* slider = Ui::CreateSlider(parent, name, 0, 1, 0);
  GameObject& root = slider->gameObject();
  Ui::RectOf(root).SetSizeDelta(size);
  // A slider's images would otherwise catch the taps meant for the chip or battery they cover.
  for (auto* image : root.GetComponentsInChildren<UiImage>(true)) image->SetRaycastTarget(false);
  // The parts are found by the names Ui::CreateSlider gives them. A part that is not found is
  // skipped without a word, so a renamed one would keep its default look.
  if (auto* background = root.Find("Background")) {
    Ui::RectOf(*background).Stretch();
    background->GetComponent<UiImage>()->SetColor(track);
  }
  if (auto* area = root.Find("Fill Area")) Ui::RectOf(*area).Stretch(3, 3, 3, 3);
  if (auto* fillObject = root.Find("Fill Area/Fill")) fillObject->GetComponent<UiImage>()->SetColor(fill);
  if (auto* handle = root.Find("Handle Slide Area")) handle->SetActive(false);
  slider->SetInteractable(false);
  return slider;
}

// ---- templates ----

GameObject* BuildBoardImages(GameObject* parent, int generation) {
  // Three pictures lie on top of each other, named from the generation: for 3 they are
  // Board/Board_G_3, Board/Board_G_3_line and Board/Board_G_3_booster. The object stretches over
  // its parent, so the parent decides the size.
  GameObject* root = Ui::CreateObject(parent, "BoardImages");
  Ui::RectOf(*root).Stretch();
  auto* images = root->AddComponent<BoardImages>();
  const std::string base = "Board/Board_G_" + std::to_string(generation);
  auto layer = [&](const char* name, const std::string& picture, Color fallback) {
    UiImage* image = SceneImage(root, name, picture, {0, 0}, fallback);
    // The pictures fill the board exactly, even if that distorts them a little; with the aspect
    // kept, the layers could stop lining up with one another.
    image->SetPreserveAspect(false);
    Ui::RectOf(*image).Stretch();
    return image;
  };
  images->board_ = layer("Board", base, {0.16f, 0.45f, 0.26f, 1});
  // The line and booster layers fall back to fully clear, so that a missing picture does not hide
  // the board under a block of colour.
  images->board_line_ = layer("Line", base + "_line", {0, 0, 0, 0});
  images->board_booster_ = layer("Booster", base + "_booster", {0, 0, 0, 0});
  images->ShowBoardBoosterLine(false);
  return root;
}

// One slot: the slot object at the slot's place, the module inside it.
GameObject* BuildModule(engine::Scene& scene, GameObject* parent) {
  // Without a parent the slot goes straight into the scene, where it may come without a
  // RectTransform; the next line adds one, because the layout calls need it.
  GameObject* root = parent ? Ui::CreateObject(parent, "Module_Base") : scene.CreateObject("Module_Base");
  if (!root->GetComponent<engine::RectTransform>()) root->AddComponent<engine::RectTransform>();
  // The slot is a point without size. The module is placed from it, so moving the slot moves the
  // chip and everything on it.
  Ui::RectOf(*root).SetSizeDelta({0, 0});
  GameObject* object = Ui::CreateObject(root, "Module");
  Ui::RectOf(*object).SetSizeDelta({128, 128});
  object->SetTag("Modules");
  object->AddComponent<engine::CanvasGroup>();  // a broken screen stops its taps
  object->AddComponent<Repairer>();
  // The trigger is smaller than the 128-unit picture, 16 units in on each side, so something must
  // come properly onto the chip, not just brush its edge, to meet it.
  auto* trigger = object->AddComponent<engine::BoxCollider2D>();
  trigger->SetSize({96, 96});
  TriggerLayers::SetModule(*trigger);
  auto* module = object->AddComponent<Module>();

  // Made before the picture so that it lies behind it; the front flash is made after the picture
  // for the same reason.
  UiImage* back = SceneImage(object, "FlashBack", "Effects/signal_glow",
                             {Module::kFlashImageSize, Module::kFlashImageSize}, {1, 1, 0.8f, 0.7f});
  module->flash_back_img_ = back;

  UiImage* picture = Ui::CreateImage(object, "Module_Image", kWhite);
  Ui::RectOf(*picture).SetSizeDelta({128, 128});
  // The press handling sits on the picture, and the invisible touch area is made as its child, so
  // that a touch beside the chip counts as a press on the chip.
  picture->gameObject().AddComponent<ButtonLongPress>();
  picture->gameObject().AddComponent<DisabledFeedback>();  // a cracked screen refuses it
  // A fingertip is wider than a chip: an invisible touch area around it.
  UiImage* touch = Ui::CreateImage(&picture->gameObject(), "Touch", kClear);
  Ui::RectOf(*touch).SetSizeDelta({BoardScene::kTouch, BoardScene::kTouch});
  module->img_ = picture;

  UiImage* front = SceneImage(object, "FlashFront", "", {128, 128}, {1, 1, 1, 0.35f});
  module->flash_front_img_ = front;

  module->supply_gauge_bar_ = Gauge(object, "Gauge", {120, 22}, {0.05f, 0.1f, 0.16f, 0.85f}, {0.96f, 0.77f, 0.54f, 1});

  GameObject* level = Ui::CreateObject(object, "Level");
  Ui::RectOf(*level).SetSizeDelta({0, 0});
  PlatedLabel(level, "Text", 54, {1, 0.95f, 0.6f, 1}, {104, 64}, {20, 0});
  // The parent is kept rather than the text, so that switching it off hides the number and its
  // plate together.
  module->level_ = level;

  GameObject* badge = Ui::CreateObject(object, "Generation");
  Ui::RectOf(*badge).SetSizeDelta({48, 48}).SetAnchoredPosition({52, -48});
  auto* generation = badge->AddComponent<GenerationImage>();
  for (int g = 1; g <= 5; ++g) {
    UiImage* image = SceneImage(badge, ("G" + std::to_string(g)).c_str(), "UI/generation_" + std::to_string(g),
                                {48, 48}, {0.3f, 0.3f, 0.8f, 1});
    // The order matters: generation g is at index g - 1, so generation 3 is images_[2].
    generation->images_.push_back(&image->gameObject());
  }
  module->generation_images_ = generation;

  // The action icons over the chip's top-right corner; each is also a button for its purchase.
  engine::Ref<Module> self(module);
  // All the icons made here share one place and start hidden. Two shown at once would cover each
  // other, and the upper one would take the taps.
  auto icon = [&](const char* name, const char* picture, void (Module::*action)()) {
    // Its touch area reaches up and right, off the chip, whose middle stays the chip's.
    engine::Button* button = IconButton(object, name, picture, 76, {50, 50});
    Ui::RectOf(*button).SetAnchoredPosition({60, 70});
    if (action)
      button->OnClick().AddListener([self, action] {
        // The module is looked up again at each tap, so a tap that arrives after it is gone does
        // nothing.
        if (Module* m = self.Get()) (m->*action)();
      });
    button->gameObject().SetActive(false);
    return &button->gameObject();
  };
  module->icon_levelup_ = icon("LevelUp", "UI/icon_levelup", &Module::OnClickLevelUpButton);
  module->icon_upgrade_ = icon("Upgrade", "UI/icon_upgrade", &Module::OnClickUpgradeButton);
  module->icon_buy_ = icon("Buy", "UI/icon_buy", &Module::OnClickBuyButton);
  // The warning and repair icons have no action of their own: they do what OnClickModule does,
  // whereas the three above each lead to their own purchase.
  module->icon_warning_ = icon("Warning", "UI/icon_warning", &Module::OnClickModule);
  module->icon_repaire_ = icon("Repair", "UI/icon_repair", &Module::OnClickModule);

  UiImage* fx = SceneImage(object, "FxRepair", "Effects/spinner", {110, 110}, {0.6f, 0.8f, 1, 1});
  // One full turn every 1.2 seconds without end. The easing is linear because another curve would
  // slow the spinner down at each turn's end and make it jerk.
  engine::Tweens::Rotate(&fx->gameObject(), -360, 1.2).SetEase(engine::Ease::Linear).SetLoops(-1);
  fx->gameObject().SetActive(false);
  module->fx_repaire_ = &fx->gameObject();
  return root;
}

// ---- the battery ----

void BuildBattery(GameObject* board, MainBoard& mainBoard) {
  // The parts are made from back to front: the wave, the picture, the rush tint, the press area,
  // then the gauges and buttons. The buttons must come after the press area, which would otherwise
  // cover them and take their taps as presses on the battery.
  GameObject* object = Ui::CreateObject(board, "Battery");
  Ui::RectOf(*object).SetSizeDelta({0, 0});
  object->AddComponent<engine::CanvasGroup>();  // a broken screen stops its taps
  object->AddComponent<Repairer>();
  auto* battery = object->AddComponent<Battery>();

  GameObject* wave = Ui::CreateObject(object, "WavePanel");
  Ui::RectOf(*wave).SetSizeDelta({0, 0});
  // The colour is set after the image is made, so the ring is white at 0.55 alpha whether its
  // picture was found or the fallback was used.
  SceneImage(wave, "Wave", "Effects/charge_ring", {300, 300}, {0.6f, 0.9f, 1, 0.4f})->SetColor({1, 1, 1, 0.55f});
  battery->wave_panel_ = wave;

  UiImage* picture = SceneImage(object, "Image", "", {160, 232}, kWhite);
  battery->img_ = picture;
  UiImage* rush = SceneImage(object, "Rush", "", {160, 232}, {1, 0.35f, 0.37f, 0.45f});
  battery->rush_object = &rush->gameObject();

  // Over the picture: tap to charge while empty, hold to boost.
  // Stretched by the battery's layout, it stays a fingertip wide and high on every board.
  UiImage* press = Ui::CreateImage(object, "Booster", kClear);
  Ui::RectOf(*press).SetSizeDelta({300, 300});
  auto* booster = press->gameObject().AddComponent<ButtonLongPress>();
  press->gameObject().AddComponent<DisabledFeedback>();
  battery->boosterbtn_ = booster;
  // Every listener below holds this reference and not the plain pointer, and checks it when
  // called, so an event that outlives the battery is dropped.
  engine::Ref<Battery> self(battery);
  // One press area serves two uses: down, pressed and up drive the boost from start to end, while
  // a click is a charge by hand. A new handler must not assume that only one of the two follows a
  // touch.
  booster->OnDown.AddListener([self] {
    if (Battery* b = self.Get()) b->BatteryBoostOn();
  });
  booster->onPressed.AddListener([self] {
    if (Battery* b = self.Get()) b->BatteryBoost();
  });
  booster->OnUp.AddListener([self] {
    if (Battery* b = self.Get()) b->BatteryBoostOff();
  });
  booster->OnClick.AddListener([self] {
    if (Battery* b = self.Get()) b->OnClickHandCharge();
  });

  engine::Slider* bar = Gauge(object, "Capacity", {220, 28}, {0.05f, 0.1f, 0.16f, 0.85f}, {0.45f, 0.9f, 0.45f, 1});
  // This bar counts in percent, unlike a module's gauge: half full is 50 here and 0.5 there.
  bar->SetRange(0, 100);
  Ui::RectOf(*bar).SetAnchoredPosition({0, -160});
  battery->capacity_slider_ = bar;

  // The gauge: level picture and numbers; a tap opens the battery's details.
  UiImage* gaugeHit = Ui::CreateImage(object, "Gauge", kClear);
  // The pivot is the lower right corner, so the gauge keeps that corner where the layout puts it
  // and extends to the left and upwards.
  Ui::RectOf(*gaugeHit).SetSizeDelta({260, BoardScene::kTouch}).SetPivot({1, 0});
  auto* viewer = gaugeHit->gameObject().AddComponent<BatteryCapacityViwer>();
  // The pictures go in from level 0 to level 4, so the index in images_ is the level. All start
  // hidden, and until the viewer shows one only the numbers are seen.
  for (int level = 0; level < 5; ++level) {
    UiImage* image = SceneImage(&gaugeHit->gameObject(), ("Level" + std::to_string(level)).c_str(),
                                "UI/battery_level_" + std::to_string(level), {112, 56}, {0.4f, 0.9f, 0.4f, 1});
    Ui::RectOf(*image).SetAnchoredPosition({0, 30});
    image->gameObject().SetActive(false);
    viewer->images_.push_back(&image->gameObject());
  }
  // The picture above is 56 high around 30 and covers 2 to 58; this plate is 64 high around -34
  // and covers -66 to -2. That leaves 4 units between them, so a larger size for either needs new
  // positions.
  engine::Text* numbers = PlatedLabel(&gaugeHit->gameObject(), "Text", 54, kWhite, {260, 64}, {0, -34});
  viewer->capacity_text_ = numbers;
  gaugeHit->gameObject().AddComponent<engine::Button>()->OnClick().AddListener([self] {
    if (Battery* b = self.Get()) b->OpenBatteryInfo();
  });
  gaugeHit->gameObject().AddComponent<DisabledFeedback>();
  battery->capacity_viwer_ = viewer;

  engine::Text* notice = Label(object, "Notice", 54, {1, 0.42f, 0.42f, 1}, {900, 70});
  Ui::RectOf(*notice).SetAnchoredPosition({0, -220});
  battery->notice_text_ = notice;

  GameObject* buttons = Ui::CreateObject(object, "Buttons");
  Ui::RectOf(*buttons).SetSizeDelta({0, 0});
  // The buttons sit on the picture's edges and corners; their touch areas reach outwards.
  engine::Button* upgrade = IconButton(buttons, "upgrade_button", "UI/icon_upgrade", 84, {-75, 0});
  upgrade->OnClick().AddListener([self] {
    if (Battery* b = self.Get()) b->OnClickUpgradeButton();
  });
  engine::Button* charge = IconButton(buttons, "charge_button", "Effects/boost", 96, {70, 70});
  // The name must stay the one IconButton gives its picture, as the battery changes this image
  // directly.
  battery->charge_button_img_ = charge->gameObject().Find("Icon")->GetComponent<UiImage>();
  charge->OnClick().AddListener([self] {
    if (Battery* b = self.Get()) b->OnClickChargeButton();
  });
  // While the battery is empty the charge button blinks.
  UiImage* blink = SceneImage(&charge->gameObject(), "Blink", "Effects/boost", {96, 96}, {1, 0.9f, 0.3f, 1});
  // Fades from full to 0.2 in 0.45 seconds and back again, so one blink takes 0.9 seconds. The
  // battery only has to switch the object on and off.
  engine::Tweens::Alpha(blink, 0.2f, 0.45).SetLoops(-1, engine::LoopType::Yoyo).SetEase(engine::Ease::Linear);
  blink->gameObject().SetActive(false);
  battery->charge_button_on_ani_ = &blink->gameObject();
  engine::Button* repair = IconButton(buttons, "repair_button", "UI/icon_repair", 84, {70, -70});
  repair->OnClick().AddListener([self] {
    if (Battery* b = self.Get()) b->OnClickRepairButton();
  });
  // The spinner of a running repair: a tap offers to finish it at once. It
  // turns inside a still box, whose touch area reaches off the picture's corner.
  GameObject* repairFx = Ui::CreateObject(buttons, "RepairEffect");
  Ui::RectOf(*repairFx).SetSizeDelta({90, 90});
  UiImage* spinner = SceneImage(repairFx, "Spinner", "Effects/spinner", {90, 90}, {0.6f, 0.8f, 1, 1});
  engine::Tweens::Rotate(&spinner->gameObject(), -360, 1.2).SetEase(engine::Ease::Linear).SetLoops(-1);
  UiImage* repairTouch = Ui::CreateImage(repairFx, "Touch", kClear);
  // The box reaches 45 units from its middle, so the touch area is centred 70 units beyond its
  // corner on both axes.
  Ui::RectOf(*repairTouch).SetSizeDelta({BoardScene::kTouch, BoardScene::kTouch}).SetAnchoredPosition({115, -115});
  repairFx->AddComponent<engine::Button>()->OnClick().AddListener([self] {
    if (Battery* b = self.Get()) b->OnClickRepairTimeClearButton();
  });

  // From here on the board can reach the battery; BoardState also finds it through this field.
  mainBoard.battery_ = battery;
}

// ---- the bonus switch ----

// The area over the board where the switch shows (clear of the bars at the
// top and bottom of the screen), and the switch in it: a glowing ring with a
// bolt, in two looks that take turns while it waits to be caught.
void BuildBonusSwitch(GameObject* board, MainBoard& mainBoard) {
  // The area has no image, so it takes no touches itself: the board under it stays usable, and
  // only the switch can be hit.
  GameObject* area = Ui::CreateObject(board, "BonusArea");
  Ui::RectOf(*area)
      .SetSizeDelta({BoardScene::kBonusAreaWidth, BoardScene::kBonusAreaHeight})
      .SetAnchoredPosition({0, BoardScene::kBonusAreaY});
  UiImage* hit = Ui::CreateImage(area, "BonusSwitch", kClear);
  Ui::RectOf(*hit).SetSizeDelta({BoardScene::kTouch + 10, BoardScene::kTouch + 10});
  auto* bonus = hit->gameObject().AddComponent<BonusSwitch>();
  // The switch is a child of this rectangle, so its position is measured from the area's middle,
  // not the board's. BoardState adds the area's offset back.
  bonus->appear_rect = &Ui::RectOf(*area);
  auto look = [&](const char* name, Color ring, float ring_size, float bolt_size) {
    GameObject* root = Ui::CreateObject(&hit->gameObject(), name);
    Ui::RectOf(*root).SetSizeDelta({0, 0});
    // The colour is given twice on purpose: once as the fallback, and once to tint the picture
    // when there is one.
    SceneImage(root, "Ring", "Effects/charge_ring", {ring_size, ring_size}, ring)->SetColor(ring);
    SceneImage(root, "Bolt", "Effects/boost", {bolt_size, bolt_size}, {1, 0.85f, 0.2f, 1});
    return root;
  };
  bonus->imgs_.emplace_back(look("Look0", {1, 0.8f, 0.25f, 1}, 200, 130));
  // The second look is paler and larger, 230 against 200 for the ring, so taking turns makes the
  // switch seem to pulse.
  bonus->imgs_.emplace_back(look("Look1", {1, 1, 0.85f, 1}, 230, 150));
  auto* button = hit->gameObject().AddComponent<engine::Button>();
  button->OnClick().AddListener([self = engine::Ref<BonusSwitch>(bonus)] {
    if (BonusSwitch* b = self.Get()) b->OnClick();
  });
  hit->gameObject().AddComponent<DisabledFeedback>();  // a cracked screen refuses it
  mainBoard.bonus_switch_ = bonus;
}

nlohmann::json Position(const engine::Vec3& p) { return {{"x", p.x}, {"y", p.y}}; }

// Gives JSON null while there is no board or no game data. The other managers may be missing too:
// they are asked for with Existing() and checked, so the state can be read at any moment of the
// start.
nlohmann::json BoardState() {
  MainBoard* board = MainBoard::Current();
  auto* data = Game_Data_Manager::Existing();
  if (!board || !data) return nullptr;
  const Game_Data& game = data->current_game_data_;
  nlohmann::json state = {{"generation", board->Current_Generation()},
                          {"phone_state", board->Current_Phone_State()},
                          {"loaded", board->IsLoaded()},
                          {"gold", game.gold_},
                          {"gem", board->Current_Have_Gem()},
                          {"tp", game.have_technical_point_},
                          {"exp", game.new_exp_},
                          {"level", board->level_data_ ? board->level_data_->key_ : 0}};
  // Without a battery the entry is null rather than absent, so a reader can tell "no battery" from
  // a misspelt key. A key of 0 inside it means that its data is not set yet.
  if (Battery* battery = board->battery_.Get()) {
    const engine::Vec3 at = battery->gameObject().transform().localPosition;
    state["battery"] = {{"key", battery->static_init_battery_ ? battery->static_init_battery_->key_ : 0},
                        {"remain", battery->Current_Capacity()},
                        {"capacity", battery->Battery_Max_Capacity()},
                        {"state", battery->Current_Battery_State()},
                        {"x", at.x},
                        {"y", at.y}};
  } else {
    state["battery"] = nullptr;
  }
  // Made as an array from the start, so that a board without modules gives an empty list and not
  // null.
  nlohmann::json modules = nlohmann::json::array();
  for (const auto& [key, ref] : board->active_module_data_map_) {
    Module* module = ref.Get();
    // A module that is gone or has no saved data yet is left out, since the level, the gauge and
    // the purchase are read from that data.
    if (!module || !module->Save_module_Data()) continue;
    const Save_Module_Data& saved = *module->Save_module_Data();
    engine::Vec3 at = module->gameObject().transform().localPosition;
    std::string slot;
    if (GameObject* parent = module->gameObject().Parent()) {
      // The module's position is relative to its slot, so the two are added to get a place on the
      // board: a slot at (200, -100) with its module at (0, 0) gives (200, -100). Only offsets are
      // added; a scaled or turned slot would not be accounted for.
      at = at + parent->transform().localPosition;
      // Drops the last underscore and what follows it: "Module_Base" becomes "Module". A name
      // without an underscore stays whole, because substr then gets the largest possible length.
      slot = parent->Name().substr(0, parent->Name().rfind('_'));
    }
    modules.push_back({{"slot", slot},
                       {"key", saved.module_key_},
                       {"level", saved.current_level_},
                       {"gauge", saved.current_supply_gauge_},
                       {"gauge_max", module->init_module_info_ ? module->init_module_info_->supply_gauge_ : 0},
                       {"bought", saved.active_module_slot_ != 0},
                       {"state", module->current_state_},
                       {"x", at.x},
                       {"y", at.y}});
  }
  state["modules"] = modules;
  nlohmann::json signals = nlohmann::json::array();
  if (auto* pool = Object_Manager::Existing())
    for (const auto& [key, ref] : pool->object_map_) {
      Phone_Object* object = ref.Get();
      auto* signal = object ? object->gameObject().GetComponent<AutoPathElectricFx>() : nullptr;
      // The pool also holds objects that are not signals and ones that are switched off; neither
      // belongs in the list.
      if (!signal || !object->gameObject().ActiveInHierarchy()) continue;
      const char* name = signal->state_ == Electric_State::Electric_State_Active  ? "active"
                         : signal->state_ == Electric_State::Electric_State_Pause ? "pause"
                         : signal->state_ == Electric_State::Electric_State_None  ? "none"
                                                                                  : "disable";
      nlohmann::json entry = Position(object->gameObject().transform().localPosition);
      entry["key"] = key;
      entry["state"] = name;
      entry["weak"] = signal->Weak_Signal();
      entry["red"] = signal->Red_Signal();
      entry["light"] = signal->type_ == Phone_Object_Type::Object_Effect_Signal_Light;
      signals.push_back(entry);
    }
  state["signals"] = signals;

  // What is broken, and how its repair stands.
  nlohmann::json breakdowns = nlohmann::json::array();
  // Adds one entry in the same form for a module, the battery or the board. A negative auto_in
  // means that no automatic repair is due and becomes null, while 0 stays 0. Without a repairer
  // the time left and the progress are 0.
  auto broken = [&](BreakdownType kind, const char* where, engine::Vec3 at, double since, double auto_in,
                    bool repairing, const Repairer* repairer) {
    nlohmann::json entry = {{"kind", BreakdownTypeName(kind)},
                            {"where", where},
                            {"x", at.x},
                            {"y", at.y},
                            {"since", since},
                            {"auto_repair_in", auto_in >= 0 ? nlohmann::json(auto_in) : nlohmann::json(nullptr)},
                            {"repairing", repairing},
                            {"repair_left", repairer ? repairer->RemainingSeconds() : 0.0},
                            {"repair_progress", repairer ? repairer->Repair_Progress() : 0.0f}};
    breakdowns.push_back(std::move(entry));
    // The pointer holds only until the next entry is added, since the array may then move its
    // elements. Use it at once, as the module loop does.
    return &breakdowns.back();
  };
  // A second walk over the modules, as this one does not ask for saved data: a broken module
  // missing from the list above can still appear here.
  for (const auto& [key, ref] : board->active_module_data_map_) {
    Module* module = ref.Get();
    if (!module || !module->IsBreakdown()) continue;
    engine::Vec3 at = module->gameObject().transform().localPosition;
    std::string slot;
    if (GameObject* parent = module->gameObject().Parent()) {
      at = at + parent->transform().localPosition;
      slot = parent->Name().substr(0, parent->Name().rfind('_'));
    }
    // Only module entries get a slot and a key, added through the returned pointer; those of the
    // battery and the board have neither.
    nlohmann::json* entry = broken(module->GetCurrentBreakdownType(), "module", at, module->BreakdownSince(),
                                   module->AutoRepairIn(), module->IsRepair(), module->repairer_.Get());
    (*entry)["slot"] = slot;
    (*entry)["key"] = key;
  }
  if (Battery* battery = board->battery_.Get(); battery && battery->IsBreakdownState())
    broken(battery->CurrentBreakdownType(), "battery", battery->gameObject().transform().localPosition,
           battery->BreakdownSince(), battery->AutoRepairIn(), battery->IsState(Battery_State::Battery_State_Repair),
           battery->repairer_.Get());
  // The board has no place of its own on itself, so its breakdown is reported at (0, 0), the
  // middle.
  if (board->IsBreakdown())
    broken(board->CurrentBreakdownType(), "board", {}, board->BreakdownSince(), board->AutoRepairIn(),
           board->IsRepair(), board->repairer_.Get());
  state["breakdowns"] = breakdowns;

  auto* events = Event_Manager::Existing();
  if (events) {
    // The list follows event_fixed_map_: a type without an added chance shows an extra of 0, and a
    // type found only in event_add_map_ does not appear. Without an Event_Manager this key and
    // event_checks are absent altogether.
    nlohmann::json chances = nlohmann::json::object();
    for (const auto& [type, base] : events->event_fixed_map_) {
      auto extra = events->event_add_map_.find(type);
      chances[BreakdownTypeName(type)] = {{"base", base},
                                          {"extra", extra == events->event_add_map_.end() ? 0 : extra->second}};
    }
    state["breakdown_chances"] = chances;
    state["event_checks"] = {{"count", events->check_count_}, {"last", events->last_check_time_}};
  }

  if (BonusSwitch* bonus = board->bonus_switch_.Get()) {
    engine::Vec3 at = bonus->gameObject().transform().localPosition;
    if (GameObject* area = bonus->gameObject().Parent()) at = at + area->transform().localPosition;
    // While the switch is hidden, shown_for is 0 whatever elapsed_ holds. A countdown of 0 can
    // also mean that there is no Event_Manager.
    state["bonus_switch"] = {{"visible", bonus->Appear_State()},
                             {"x", at.x},
                             {"y", at.y},
                             {"step", bonus->step_},
                             {"shown_for", bonus->Appear_State() ? bonus->elapsed_ : 0.0f},
                             {"countdown", events ? events->BonusSwitchCountdown() : 0.0f}};
  } else {
    state["bonus_switch"] = nullptr;
  }
  nlohmann::json buffs = nlohmann::json::object();
  if (events)
    for (const auto& [type, value] : events->bonus_switch_buff_map_) {
      // A new Buff_Type needs its name here; until then it is reported as "other".
      const char* name = type == Buff_Type::add_gold        ? "add_gold"
                         : type == Buff_Type::signal_output ? "signal_output"
                         : type == Buff_Type::break_down    ? "break_down"
                                                            : "other";
      buffs[name] = value;
    }
  state["buffs"] = buffs;
  state["signal_interval"] = Singleton<CommonValue>::Instance().Signal_Interval();
  // The key is absent, not false, when there is no AdvertManager.
  if (auto* ads = AdvertManager::Existing()) state["advert_playing"] = ads->IsPlaying();
  return state;
}

}  // namespace

namespace BoardScene {

// Can be called again: a name that is already taken is skipped, so whatever was registered first
// stays. The generation is captured by value, because the builder runs long after the loop has
// ended.
void RegisterTemplates() {
  for (int generation = 1; generation <= 5; ++generation) {
    const std::string path = MainBoard::BoardImagesPath(generation);
    if (engine::Resources::HasTemplate(path)) continue;
    engine::Resources::RegisterTemplate(
        path, [generation](engine::Scene&, GameObject* parent) { return BuildBoardImages(parent, generation); });
  }
  if (!engine::Resources::HasTemplate(kModuleTemplate))
    engine::Resources::RegisterTemplate(kModuleTemplate, BuildModule);
  if (!engine::Resources::HasTemplate(kBuffRowTemplate))
    engine::Resources::RegisterTemplate(kBuffRowTemplate, HudScene::BuildBuffRow);
}

// A canvas made here has the board's size, place and scale, so a position on it is the same spot
// as on the board. The order decides which of these canvases lies above the others; the board
// itself uses 0.
GameObject* OverBoard(engine::Scene& scene, const char* name, int order) {
  engine::Canvas* canvas = Ui::CreateCanvas(scene, name, order);
  canvas->SetMode(engine::CanvasMode::World);
  canvas->SetReferenceResolution({kBoardWidth, kBoardHeight});
  Ui::RectOf(*canvas).SetSizeDelta({kBoardWidth, kBoardHeight});
  canvas->gameObject().transform().localPosition = {0, kWorldY, 0};
  canvas->gameObject().transform().localScale = {kWorldScale, kWorldScale};
  return &canvas->gameObject();
}

MainBoard* Build(engine::Scene& scene) {
  scene.CreateObject("Path_Manager")->AddComponent<Path_Manager>();
  GameObject* camera = scene.CreateObject("Main Camera");
  camera->AddComponent<engine::Camera2D>()->SetBackground({0.07f, 0.09f, 0.13f, 1});

  GameObject* object = OverBoard(scene, "MainBoard", 0);
  object->AddComponent<Repairer>();
  auto* board = object->AddComponent<MainBoard>();
  board->inapp_purchaser_ = object->AddComponent<InAppPurchaser>();
  // Board_Manager learns of the board before its battery, layers and switch are there, so nothing
  // called in between may count on them.
  Board_Manager::Instance()->main_board_ = board;
  board->module_template_ = kModuleTemplate;
  BuildBattery(object, *board);
  // The layers for modules and signals have no size and sit at the board's middle, so positions
  // inside them are board positions. They are made in this order so that signals pass over the
  // chips and the bonus switch lies above both.
  GameObject* modules = Ui::CreateObject(object, "Modules");
  Ui::RectOf(*modules).SetSizeDelta({0, 0});
  board->game_modules_ = modules;
  GameObject* signals = Ui::CreateObject(object, "Electrics");
  Ui::RectOf(*signals).SetSizeDelta({0, 0});
  board->game_eletrics_ = signals;
  BuildBonusSwitch(object, *board);
  object->SetActive(false);  // the loading screen shows it
  return board;
}

UiHud* BuildHud(GameObject* ingame_ui, MainBoard& board) { return HudScene::Build(ingame_ui, board); }

void RegisterDriverState() {
  // A function is registered and not a snapshot, so the state is worked out anew whenever the
  // driver asks, and this may be called before the board exists.
  DriverState::Add("board", [] { return BoardState(); });
}

}  // namespace BoardScene
