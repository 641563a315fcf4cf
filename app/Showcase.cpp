/*
 * Builds a demo screen in code: a world layer with a board, chips and a moving spark, and a canvas
 * with text, buttons, a slider, an input field and a cover. BuildShowcase creates the objects in
 * order and wires their events to one controller, which holds the counters and refs to the
 * widgets. The hold meter and the chips write their results into that controller. The driver state
 * registered at the end reads everything back from it as JSON, and the controller removes that
 * entry when it is destroyed.
 */
#include "app/Showcase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/App.h"
#include "app/DriverState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiImage.h"

using namespace engine;

namespace {

// A white rounded rectangle with a soft edge; sliced, so it scales to any size.
SpritePtr RoundedSprite(int size, float radius) {
  auto image = std::make_shared<Image>();
  image->width = image->height = size;
  image->pixels.resize(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Clamping the pixel centre gives the nearest point of the inner square that lies one radius
      // in from the edges. With size 96 and radius 36 that square runs from 36 to 60, so pixel (0,
      // 0) is about 50 away and stays clear, while the middle of an edge is 35.5 away and is
      // solid. The radius must not exceed half the size, or the clamp's bounds would cross; at
      // exactly half, as with 70 and 35, the shape is a disc.
      float cx = std::clamp(x + 0.5f, radius, size - radius), cy = std::clamp(y + 0.5f, radius, size - radius);
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // The half pixel added here spreads the edge over about one pixel, which gives the soft rim.
      float a = std::clamp(radius - d + 0.5f, 0.f, 1.f);
      image->pixels[static_cast<std::size_t>(y) * size + x] = Image::Pack(255, 255, 255, uint8_t(a * 255));
    }
  auto sprite = Sprite::FromImage(image);
  // Borders as wide as the radius keep the round corners out of the stretched middle when the
  // sprite is sliced.
  for (float& b : sprite->border) b = radius;
  return sprite;
}

// The board of the world layer: green with copper traces and chip pads.
SpritePtr BoardSprite() {
  auto image = std::make_shared<Image>();
  const int w = 540, h = 860;
  image->width = w, image->height = h;
  image->pixels.assign(static_cast<std::size_t>(w) * h, Image::Pack(28, 110, 62));
  // Fills a rectangle whose right and bottom limits are excluded, clipped to the image so that no
  // write lands outside the pixels.
  auto fill = [&](int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x1); ++x) image->pixels[static_cast<std::size_t>(y) * w + x] = c;
  };
  const uint32_t copper = Image::Pack(196, 150, 70), pad = Image::Pack(60, 60, 66);
  for (int i = 0; i < 6; ++i) fill(40, 80 + i * 130, w - 40, 88 + i * 130, copper);
  for (int i = 0; i < 4; ++i) fill(60 + i * 140, 80, 68 + i * 140, h - 80, copper);
  // The pads fit between the traces: the first covers x 90 to 170 and y 120 to 180, while the
  // copper around it lies at x 60 and 200 and y 80 and 210. Changing one spacing means changing
  // the other.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 5; ++j) fill(90 + i * 140, 120 + j * 130, 170 + i * 140, 180 + j * 130, pad);
  fill(0, 0, w, 10, Image::Pack(18, 80, 44));
  fill(0, h - 10, w, h, Image::Pack(18, 80, 44));
  return Sprite::FromImage(image);
}

// Collects what the user and the spark do, for the labels and for the driver. The counters are
// public because the hold meter and the chips update them directly; the refs are filled in by
// BuildShowcase as it creates each widget.
class ShowcaseController : public Component {
 public:
  int clicks = 0;
  int chipHits = 0;
  int holds = 0;
  double heldSeconds = 0;
  Ref<Text> clicksLabel, sliderLabel;
  Ref<Slider> slider;
  Ref<InputField> name;
  Ref<GameObject> cover;

  void OnClick() {
    ++clicks;
    Log::Info("showcase: button clicked (" + std::to_string(clicks) + ")");
    if (Text* t = clicksLabel.Get()) t->SetText("Clicks: " + std::to_string(clicks));
  }
  void OnSlider(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Slider: %.2f", v);
    if (Text* t = sliderLabel.Get()) t->SetText(buf);
  }
  nlohmann::json State() const {
    // Widgets are looked up at the moment of the call, and a ref that is empty reports 0, an empty
    // name or false instead.
    return {{"clicks", clicks},
            {"chip_hits", chipHits},
            {"holds", holds},
            {"held_seconds", heldSeconds},
            {"slider", slider ? slider->Value() : 0.f},
            {"name", name ? name->GetText() : ""},
            {"cover", cover && cover->ActiveSelf()}};
  }

 protected:
  // The key must match the one BuildShowcase registers, or the entry would outlive the controller.
  void OnDestroy() override { DriverState::Remove("showcase"); }
};

// How long the button was held, from its own pointer handlers.
class HoldMeter : public Component, public PointerDownHandler, public PointerUpHandler {
 public:
  Ref<ShowcaseController> controller;
  void OnPointerDown(PointerEventData&) override { since_ = engine().GameTime(); }
  void OnPointerUp(PointerEventData&) override {
    if (ShowcaseController* c = controller.Get()) {
      // Only the latest hold is kept while the count grows: a press at 2.0 and a release at 2.75
      // leave 0.75 here, and the next hold replaces it.
      c->heldSeconds = engine().GameTime() - since_;
      ++c->holds;
    }
  }

 private:
  double since_ = 0;
};

// A chip on the board that lights up when the spark runs through it.
class Chip : public Component {
 public:
  Ref<ShowcaseController> controller;
  void OnTriggerEnter2D(Collider2D&) override {
    // The hit counts even when the chip has no sprite to light up.
    if (ShowcaseController* c = controller.Get()) ++c->chipHits;
    auto* sprite = gameObject().GetComponent<SpriteRenderer>();
    if (!sprite) return;
    // A fade still running from an earlier hit would go on changing the colour, so it is stopped
    // before the chip is lit again.
    Tweens::Kill(&gameObject());
    sprite->SetColor({1, 0.9f, 0.4f, 1});
    // The fade ends on the resting colour that BuildShowcase gives the chip; keep the two equal.
    Tweens::Color(sprite, {0.35f, 0.36f, 0.4f, 1}, 0.6).SetEase(Ease::Linear);
  }
};

SpritePtr SolidSprite(int w, int h, uint32_t color) {
  auto image = std::make_shared<Image>();
  image->width = w, image->height = h;
  image->pixels.assign(static_cast<std::size_t>(w) * h, color);
  return Sprite::FromImage(image);
}

constexpr Color kInk{0.12f, 0.13f, 0.16f, 1};

}  // namespace

void BuildShowcase(App& app) {
  Scene& scene = app.GetEngine().GetScene();
  GameObject* root = scene.CreateObject("Showcase");
  auto* controller = root->AddComponent<ShowcaseController>();

  // World layer.
  GameObject* cameraObject = scene.CreateObject("Camera", root);
  auto* camera = cameraObject->AddComponent<Camera2D>();
  // Half the visible height, so the view spans 19.2 units from top to bottom.
  camera->SetHalfHeight(9.6f);
  camera->SetBackground({0.09f, 0.1f, 0.13f, 1});
  GameObject* board = scene.CreateObject("Board", root);
  board->transform().localScale = {1.9f, 1.9f};
  board->AddComponent<SpriteRenderer>()->SetSprite(BoardSprite());

  // Three chips in the band above the panel, and a spark running through them.
  for (int i = 0; i < 3; ++i) {
    GameObject* chip = scene.CreateObject("Chip" + std::to_string(i + 1), root);
    chip->transform().localPosition = {-3.f + 3.f * i, 7.7f, 0};
    auto* sprite = chip->AddComponent<SpriteRenderer>();
    sprite->SetSprite(SolidSprite(90, 60, Image::Pack(255, 255, 255)));
    sprite->SetColor({0.35f, 0.36f, 0.4f, 1});
    sprite->SetSortingOrder(1);
    chip->AddComponent<BoxCollider2D>()->SetSize({0.9f, 0.6f});
    chip->AddComponent<Chip>()->controller = controller;
  }
  GameObject* spark = scene.CreateObject("Spark", root);
  spark->transform().localPosition = {-4.6f, 7.7f, 0};
  auto* glow = spark->AddComponent<ParticleSystem>();
  glow->Main().startLifetime = MinMaxCurve::Between(0.3f, 0.6f);
  glow->Main().startSpeed = MinMaxCurve::Between(0.2f, 0.8f);
  glow->Main().startSize = MinMaxCurve::Between(0.15f, 0.35f);
  glow->Main().startColor = MinMaxGradient::Between({1, 0.85f, 0.3f, 1}, {0.4f, 0.9f, 1, 1});
  // Particles stay where they were emitted instead of moving along with the spark.
  glow->Main().worldSpace = true;
  glow->Emission().rateOverTime = 60;
  glow->SetSortingOrder(3);
  auto* trail = spark->AddComponent<TrailRenderer>();
  trail->SetTime(0.35f);
  trail->SetWidth(0.16f);
  trail->SetColor({0.5f, 0.9f, 1, 0.9f});
  trail->SetSortingOrder(2);
  spark->AddComponent<CircleCollider2D>()->SetRadius(0.15f);
  // The spark starts at the path's last point, so each 5 second round joins the next without a
  // jump. The first leg runs at y 7.7 through all three chips. The way back at 8.9 clears them,
  // since a chip reaches up to 8.0 and the spark's collider down to 8.75, so a round hits each
  // chip once.
  Tweens::LocalPath(spark, {{4.6f, 7.7f, 0}, {4.6f, 8.9f, 0}, {-4.6f, 8.9f, 0}, {-4.6f, 7.7f, 0}}, 5,
                    {.orientToPath = true})
      .SetEase(Ease::Linear)
      .SetLoops(-1);

  // Screen canvas.
  SpritePtr rounded = RoundedSprite(96, 36);
  Canvas* canvas = Ui::CreateCanvas(scene, "Canvas");
  GameObject* canvasObject = &canvas->gameObject();

  UiImage* panel = Ui::CreateImage(canvasObject, "Panel", {1, 1, 1, 0.93f}, rounded);
  panel->SetType(ImageType::Sliced);
  Ui::RectOf(*panel).Stretch(50, 50, 50, 400);
  GameObject* p = &panel->gameObject();

  // Running vertical position, measured down from the panel's top edge; the blocks below rely on
  // being created in this order. Each line takes 1.6 times its font size plus a gap of 8, so the
  // first, at size 48, moves it from -40 to -124.8.
  float y = -40;
  auto line = [&](const char* name, const char* text, float size, Color color) {
    Text* t = Ui::CreateText(p, name, text, size, color, TextAnchor::MiddleCenter);
    Ui::RectOf(*t).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-80, size * 1.6f});
    Ui::RectOf(*t).SetAnchoredPosition({0, y});
    y -= size * 1.6f + 8;
    return t;
  };
  line("Korean", "안녕하세요! 조르빅에 오신 것을 환영합니다", 48, kInk);
  line("English", "Hello! Welcome to Zorvik", 54, kInk);
  line("Japanese", "こんにちは！ゾルビックへようこそ", 54, kInk);
  Text* rich =
      line("Rich", "<color=#e69a00ff>Gold</color> +1,234  <size=64>Big</size>  <color=red>red</color>", 46, kInk);
  (void)rich;
  Text* wrapped = line("Wrapped", "Long lines wrap at the panel's edge; 긴 문장은 줄을 바꾸고, 長い文も折り返します。",
                       38, {0.3f, 0.32f, 0.36f, 1});
  Ui::RectOf(*wrapped).SetSizeDelta({-120, 130});
  // The line helper moved down only 68.8, enough for one row at size 38; another 60 makes room for
  // the box just raised to a height of 130.
  y -= 60;

  Button* button = Ui::CreateButton(p, "Button", "Tap me · 눌러요 · 押して", {0.25f, 0.55f, 0.95f, 1}, {1, 1, 1, 1});
  button->gameObject().GetComponent<UiImage>()->SetSprite(rounded);
  button->gameObject().GetComponent<UiImage>()->SetType(ImageType::Sliced);
  Ui::RectOf(*button).Place({0.5f, 1}, {0, y}, {620, 120});
  button->OnClick().AddListener([controller] { controller->OnClick(); });
  button->gameObject().AddComponent<HoldMeter>()->controller = controller;
  y -= 135;

  Text* clicks = Ui::CreateText(p, "Clicks", "Clicks: 0", 40, kInk);
  Ui::RectOf(*clicks).Place({0.5f, 1}, {0, y}, {600, 60});
  controller->clicksLabel = clicks;
  y -= 90;

  Slider* slider = Ui::CreateSlider(p, "Slider", 0, 1, 0.5f);
  Ui::RectOf(*slider).Place({0.5f, 1}, {0, y}, {700, 70});
  // The text is written by hand to match the starting value 0.5, because the listener is attached
  // later and updates it only when the value changes.
  Text* sliderLabel = Ui::CreateText(p, "SliderValue", "Slider: 0.50", 40, kInk);
  Ui::RectOf(*sliderLabel).Place({0.5f, 1}, {0, y - 80}, {600, 60});
  controller->slider = slider;
  controller->sliderLabel = sliderLabel;
  slider->OnValueChanged().AddListener([controller](float v) { controller->OnSlider(v); });
  // One step covers both the slider and its label, which sits 80 below it.
  y -= 170;

  InputField* name = Ui::CreateInputField(p, "Name", "Your name · 이름 · 名前");
  name->gameObject().GetComponent<UiImage>()->SetColor({0.94f, 0.95f, 0.97f, 1});
  Ui::RectOf(*name).Place({0.5f, 1}, {0, y}, {700, 100});
  controller->name = name;
  y -= 130;

  UiImage* track = Ui::CreateImage(p, "Track", {0.9f, 0.92f, 0.96f, 1}, rounded);
  track->SetType(ImageType::Sliced);
  Ui::RectOf(*track).Place({0.5f, 1}, {0, y}, {700, 160});
  UiImage* mover = Ui::CreateImage(&track->gameObject(), "Mover", {0.95f, 0.55f, 0.2f, 1}, RoundedSprite(70, 35));
  // The same spot as the path's last point, so the loop closes smoothly.
  Ui::RectOf(*mover).SetSizeDelta({70, 70}).SetAnchoredPosition({-300, -45});
  Tweens::LocalPath(&mover->gameObject(), {{300, -45, 0}, {300, 45, 0}, {-300, 45, 0}, {-300, -45, 0}}, 4)
      .SetEase(Ease::Linear)
      .SetLoops(-1);
  y -= 190;

  Button* showCover = Ui::CreateButton(p, "CoverButton", "Show cover", {0.9f, 0.9f, 0.92f, 1}, kInk);
  showCover->gameObject().GetComponent<UiImage>()->SetSprite(rounded);
  showCover->gameObject().GetComponent<UiImage>()->SetType(ImageType::Sliced);
  Ui::RectOf(*showCover).Place({0.5f, 1}, {0, y}, {420, 100});

  // A full-screen cover whose canvas group blocks every touch under it.
  UiImage* cover = Ui::CreateImage(canvasObject, "Cover", {0, 0, 0, 0.6f});
  Ui::RectOf(*cover).Stretch();
  auto* group = cover->gameObject().AddComponent<CanvasGroup>();
  group->SetBlocksRaycasts(true);
  Text* note = Ui::CreateText(&cover->gameObject(), "Message", "Touches stop here\n여기서 멈춰요 · ここで止まります",
                              48, {1, 1, 1, 1});
  Ui::RectOf(*note).Place({0.5f, 0.5f}, {0, 120}, {900, 200});
  // The text takes no touches itself, so they reach the cover image behind it.
  note->SetRaycastTarget(false);
  Button* close = Ui::CreateButton(&cover->gameObject(), "Close", "Close", {1, 1, 1, 1}, kInk);
  Ui::RectOf(*close).Place({0.5f, 0.5f}, {0, -80}, {360, 110});
  GameObject* coverObject = &cover->gameObject();
  coverObject->SetActive(false);
  controller->cover = coverObject;
  showCover->OnClick().AddListener([coverObject] {
    coverObject->SetActive(true);
    // Moves the cover behind all its siblings in order, which draws it on top of the panel.
    coverObject->SetAsLastSibling();
  });
  close->OnClick().AddListener([coverObject] { coverObject->SetActive(false); });

  // The callback keeps a ref rather than the plain pointer, so once the controller is gone it
  // answers a null JSON value.
  DriverState::Add("showcase",
                   [ref = Ref<ShowcaseController>(controller)] { return ref ? ref->State() : nlohmann::json(); });
}
