/*
 * Builds three buttons in a row under the HUD root and stores them in the HUD's fields. Each
 * button is a transparent touch image that carries the BoosterButton and, as children made from
 * back to front, a glow, a plate, a ring under a toggle, an icon and a text. The glow, toggle and
 * text are handed to the BoosterButton's fields as they are made, and a click on the root is
 * passed on to its OnClick. A picture that does not load leaves a plain tinted shape in its place.
 */
#include "app/BoosterScene.h"

#include <string>

#include "app/ScenePicture.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiImage.h"
#include "events/AD_BOOSTER_EVENT.h"
#include "events/BoosterButton.h"
#include "ui/PressShrink.h"
#include "ui/UiHud.h"

using engine::Color;
using engine::GameObject;
using engine::Ui;
using engine::UiImage;
using engine::Vec2;

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kClear{1, 1, 1, 0};
constexpr float kTouch = 150;  // the touch area, wider than the plate
constexpr float kPlate = 136;
constexpr float kSpacing = 164;

// Without a sprite the image keeps its size and takes the fallback colour, so the part still
// shows. It is no raycast target, which leaves touches to the button's root image.
UiImage* Image(GameObject* parent, const char* name, const std::string& picture, Vec2 size, Color tint,
               Color fallback) {
  engine::SpritePtr sprite = ScenePicture(picture);
  UiImage* image = Ui::CreateImage(parent, name, sprite ? tint : fallback, sprite);
  Ui::RectOf(*image).SetSizeDelta(size);
  image->SetRaycastTarget(false);
  return image;
}

struct Look {
  const char* name;
  AD_BOOSTER_EVENT type;
  const char* icon;
  Color glow;
};

BoosterButton* BuildButton(GameObject* parent, const Look& look, Vec2 at) {
  UiImage* hit = Ui::CreateImage(parent, look.name, kClear);
  // With the pivot at {0, 0}, `at` is the lower left corner of the touch area, not its middle: at
  // 40 it spans 40 to 190.
  Ui::RectOf(*hit).Place({0, 0}, at, {kTouch, kTouch}).SetPivot({0, 0});
  GameObject* root = &hit->gameObject();
  auto* booster = root->AddComponent<BoosterButton>();
  booster->event_type_ = static_cast<int32_t>(look.type);

  // Highlight behind the plate: it blinks while the booster can be bought.
  UiImage* blink = Image(root, "Blink", "Effects/signal_glow", {kTouch + 30, kTouch + 30}, look.glow, look.glow);
  booster->blink_img_ = blink;

  engine::SpritePtr glass = ScenePicture("UI/hud_plate", 30);
  UiImage* plate = Ui::CreateImage(root, "Plate", glass ? kWhite : Color{0.05f, 0.1f, 0.16f, 0.8f}, glass);
  plate->SetType(engine::ImageType::Sliced);
  plate->SetRaycastTarget(false);
  Ui::RectOf(*plate).SetSizeDelta({kPlate, kPlate});

  // The toggle's check is a copper ring round the plate while the booster runs.
  GameObject* state = Ui::CreateObject(root, "Running");
  Ui::RectOf(*state).SetSizeDelta({kPlate, kPlate});
  UiImage* ring = Image(state, "Ring", "Effects/charge_ring", {kPlate + 16, kPlate + 16}, {0.96f, 0.77f, 0.54f, 1},
                        {0.96f, 0.77f, 0.54f, 0.6f});
  auto* toggle = state->AddComponent<engine::Toggle>();
  toggle->SetCheckmark(ring);
  // The toggle is a display here: touches cannot flip it, and its first state is set without
  // telling listeners.
  toggle->SetInteractable(false);
  toggle->SetIsOnWithoutNotify(false);
  booster->toggle_ = toggle;

  // The icon in the plate's upper part, the time left on the plate under it (never over the icon).
  UiImage* icon = Image(root, "Icon", look.icon, {80, 80}, kWhite, look.glow);
  Ui::RectOf(*icon).SetAnchoredPosition({0, 18});
  engine::Text* remain = Ui::CreateText(root, "Remain", "", 34, {1, 0.95f, 0.75f, 1}, engine::TextAnchor::MiddleCenter);
  // The icon spans -22 to 58 (80 high around 18) and this text -64 to -24 (40 high around -44), so
  // 2 units stay between them and both fit the plate's ±68.
  Ui::RectOf(*remain).SetAnchoredPosition({0, -44}).SetSizeDelta({kPlate - 8, 40});
  remain->SetRaycastTarget(false);
  remain->SetWrap(false);
  remain->gameObject().SetActive(false);
  booster->remain_text_ = remain;

  auto* button = root->AddComponent<engine::Button>();
  button->SetTargetGraphic(plate);
  // The listener holds a Ref and asks it on each click, so a click does nothing once the booster
  // is gone.
  button->OnClick().AddListener([self = engine::Ref<BoosterButton>(booster)] {
    if (BoosterButton* b = self.Get()) b->OnClick();
  });
  root->AddComponent<PressShrink>();
  return booster;
}

}  // namespace

namespace BoosterScene {

void Build(GameObject* hud_root, UiHud& hud) {
  GameObject* row = Ui::CreateObject(hud_root, "Boosters");
  Ui::RectOf(*row).Stretch();
  const Look looks[] = {
      {"BoosterGold", AD_BOOSTER_EVENT::Ad_Booster_Gold, "Effects/coin", {1, 0.78f, 0.24f, 0.9f}},
      {"BoosterSignal", AD_BOOSTER_EVENT::Ad_Booster_Elec, "Effects/boost", {0.31f, 0.82f, 1, 0.9f}},
      {"BoosterBattery", AD_BOOSTER_EVENT::Ad_Booster_Battery, "UI/battery_level_4", {0.45f, 0.9f, 0.45f, 0.9f}},
  };
  // The order follows `looks`, and the assignments below rely on it. The buttons start at x 40,
  // 204 and 368; a spacing of 164 leaves 14 units between touch areas 150 wide.
  BoosterButton* buttons[3];
  // Bottom left, their bottoms on the safe margin.
  for (int i = 0; i < 3; ++i) buttons[i] = BuildButton(row, looks[i], {40 + kSpacing * static_cast<float>(i), 40});
  hud.booster_gold_ = buttons[0];
  hud.booster_signal_ = buttons[1];
  hud.booster_battery_ = buttons[2];
}

}  // namespace BoosterScene
