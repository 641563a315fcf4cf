/*
 * Builds the board's visual effects in code, as small object trees, and registers a factory for
 * each under the path of its Phone_Object_Type. A builder starts with Root for a sized object,
 * hangs pictures and particle systems below it with Image and Particles, and ends either with a
 * behaviour component of its own or with Plain. Sizes, rates and colours sit in a ParticleLook
 * that Particles copies into the system. Register ties the builders to their types, and the
 * templates are available by path once it has run.
 */
#include "board/EffectTemplates.h"

#include <string>

#include "board/AutoPathElectricFx.h"
#include "board/LevelupEffect.h"
#include "board/MoveText.h"
#include "board/Phone_Object.h"
#include "board/Phone_Object_Type.h"
#include "board/SimpleModuleInfo.h"
#include "board/TriggerLayers.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiImage.h"

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using engine::Scene;
using engine::Ui;
using engine::Vec2;
using T = Phone_Object_Type;

namespace {

// Null without a texture (or when it is missing): images then show their
// colour, particles a soft dot.
engine::SpritePtr Sprite(std::string_view name) {
  if (name.empty()) return nullptr;
  auto image = engine::Resources::LoadImage(std::string(EffectTemplates::kTextureFolder) + std::string(name));
  return image ? engine::Sprite::FromImage(image) : nullptr;
}

// Without a parent the object is created directly in the scene. It may then lack a RectTransform,
// which the sizing below needs; the check avoids adding a second one to an object that already has
// it.
GameObject* Root(Scene& scene, GameObject* parent, const char* name, Vec2 size) {
  GameObject* root = parent ? Ui::CreateObject(parent, name) : scene.CreateObject(name);
  if (!root->GetComponent<engine::RectTransform>()) root->AddComponent<engine::RectTransform>();
  Ui::RectOf(*root).SetSizeDelta(size);
  return root;
}

engine::UiImage* Image(GameObject* parent, const char* name, std::string_view texture, Vec2 size, Color color = {}) {
  engine::UiImage* image = Ui::CreateImage(parent, name, color, Sprite(texture));
  Ui::RectOf(*image).SetSizeDelta(size);
  // Effects are drawn over things the player can tap, so their pictures must not catch the taps.
  image->SetRaycastTarget(false);
  return image;
}

// The settings of one particle system; a builder sets those that differ from the defaults. Rate
// and burst both start at 0, so a look has to set at least one of them or nothing is emitted. The
// default speeds are 0 too, which leaves particles where they appear unless gravity moves them.
struct ParticleLook {
  std::string_view texture;
  float rate = 0;
  float lifetimeMin = 1, lifetimeMax = 1;
  float speedMin = 0, speedMax = 0;
  float sizeMin = 40, sizeMax = 40;
  float endSize = 1;
  float spread = 360;
  float radius = 0;
  float gravity = 0;
  Color colorA{}, colorB{};
  bool fadeOut = true;
  bool loop = true;
  float duration = 1;
  int burst = 0;  // particles at the start of each cycle
};

ParticleSystem* Particles(GameObject* parent, const char* name, const ParticleLook& look) {
  GameObject* object = Ui::CreateObject(parent, name);
  auto* system = object->AddComponent<ParticleSystem>();
  auto& main = system->Main();
  main.duration = look.duration;
  main.loop = look.loop;
  // Equal limits become a constant; different ones let each particle draw its lifetime from the
  // range.
  main.startLifetime = look.lifetimeMin == look.lifetimeMax
                           ? engine::MinMaxCurve(look.lifetimeMin)
                           : engine::MinMaxCurve::Between(look.lifetimeMin, look.lifetimeMax);
  main.startSpeed = engine::MinMaxCurve::Between(look.speedMin, look.speedMax);
  main.startSize = engine::MinMaxCurve::Between(look.sizeMin, look.sizeMax);
  main.startColor = engine::MinMaxGradient::Between(look.colorA, look.colorB);
  main.gravity = look.gravity;
  // Only ever looked at: while nobody draws them (a headless run) they cost no more than their clocks.
  main.culling = engine::ParticleCulling::PauseAndCatchUp;
  // Well above what the looks here need: the light signal's halo, with the highest rate, has at
  // most about 30 × 0.4 = 12 particles alive at once.
  main.maxParticles = 200;
  system->Emission().rateOverTime = look.rate;
  // The first value is the time within the cycle, so the burst comes right at its start. A looping
  // system repeats it each cycle, and one that does not loop gives it once.
  if (look.burst > 0) system->Emission().bursts.push_back({0, look.burst});
  system->Shape().radius = look.radius;
  system->Shape().spread = look.spread;
  system->OverLifetime().fadeOut = look.fadeOut;
  system->OverLifetime().endSize = look.endSize;
  system->SetSprite(Sprite(look.texture));
  return system;
}

// Pooled effects without behaviour of their own carry a plain Phone_Object.
GameObject* Plain(GameObject* root) {
  root->AddComponent<Phone_Object>();
  return root;
}

// The reward text with one coin beside it. The MoveText component gets both the text and the
// coin's particle system, so it can reach them without searching.
GameObject* RewardText(Scene& scene, GameObject* parent) {
  GameObject* root = Root(scene, parent, "Reward_Fx", {420, 72});
  auto* text = root->AddComponent<engine::Text>();
  text->SetFontSize(46);
  text->SetAlignment(engine::TextAnchor::MiddleCenter);
  text->SetWrap(false);
  text->SetRaycastTarget(false);
  auto* moving = root->AddComponent<MoveText>();
  moving->text_ = text;
  ParticleLook coin;
  coin.texture = "coin";
  coin.sizeMin = coin.sizeMax = 54;
  // With no rate, no loop and a burst of 1, playing the system gives a single coin. It keeps its
  // full colour and stays for the default lifetime of one second.
  coin.loop = false;
  coin.duration = 0.1f;
  coin.burst = 1;
  coin.fadeOut = false;
  ParticleSystem* system = Particles(root, "Coin", coin);
  // Keeps the coin from appearing as soon as the object is created; it waits until the system is
  // played through coin_.
  system->Main().playOnAwake = false;
  moving->coin_ = system;
  return root;
}

// One picture per generation, stacked in the same place. They are added in order, so the picture
// of generation g is at index g - 1, and the order of the loop must be kept.
GameObject* LevelupBadge(Scene& scene, GameObject* parent) {
  GameObject* root = Root(scene, parent, "Levelup_Fx", {184, 96});
  auto* effect = root->AddComponent<LevelupEffect>();
  for (int generation = 1; generation <= 5; ++generation) {
    const std::string name = "levelup_" + std::to_string(generation);
    engine::UiImage* image = Image(root, name.c_str(), name, {184, 96});
    // Just the first picture starts visible, so the stacked ones do not cover each other.
    image->gameObject().SetActive(generation == 1);
    effect->images.emplace_back(&image->gameObject());
  }
  return root;
}

// Rings and sparks all scale with the size, so one builder serves the large and the small charge.
// At 200 the rings start 140 wide and the sparks 24 to 40; at 120 the rings start 84 wide.
GameObject* ChargeRings(Scene& scene, GameObject* parent, const char* name, float size) {
  GameObject* root = Root(scene, parent, name, {size, size});
  ParticleLook rings;
  rings.texture = "charge_ring";
  // At 2.5 rings a second, each living 0.9 seconds, about two are visible at a time.
  rings.rate = 2.5f;
  rings.lifetimeMin = rings.lifetimeMax = 0.9f;
  rings.sizeMin = rings.sizeMax = size * 0.7f;
  rings.endSize = 1.7f;
  rings.colorA = {0.55f, 0.9f, 1, 1};
  rings.colorB = {0.8f, 1, 1, 1};
  Particles(root, "Rings", rings);
  ParticleLook sparks;
  sparks.texture = "spark";
  sparks.rate = 10;
  sparks.lifetimeMin = 0.3f, sparks.lifetimeMax = 0.6f;
  sparks.speedMin = size * 0.4f, sparks.speedMax = size * 0.9f;
  sparks.sizeMin = size * 0.12f, sparks.sizeMax = size * 0.2f;
  sparks.endSize = 0.3f;
  sparks.colorA = {0.6f, 0.95f, 1, 1};
  sparks.colorB = {1, 1, 1, 1};
  Particles(root, "Sparks", sparks);
  return Plain(root);
}

GameObject* BatteryBoost(Scene& scene, GameObject* parent, const char* name, float scale) {
  GameObject* root = Root(scene, parent, name, {160 * scale, 160 * scale});
  ParticleLook bolts;
  bolts.texture = "boost";
  // Dividing by the scale makes up for the shorter lifetimes: 0.6 gives 15 bolts a second instead
  // of 9, and the steady stream keeps about as many bolts alive at either scale.
  bolts.rate = 9 / scale;
  bolts.lifetimeMin = 0.6f * scale, bolts.lifetimeMax = 1.0f * scale;
  bolts.speedMin = 90 * scale, bolts.speedMax = 170 * scale;
  bolts.sizeMin = 40 * scale, bolts.sizeMax = 64 * scale;
  bolts.endSize = 0.4f;
  bolts.spread = 60;
  bolts.radius = 40 * scale;
  bolts.colorA = {1, 0.9f, 0.3f, 1};
  bolts.colorB = {1, 1, 0.7f, 1};
  // The small version also throws four bolts at the start of each one-second cycle, so it is
  // visible at once; the full-sized one builds up from its rate alone.
  bolts.burst = scale < 1 ? 4 : 0;
  Particles(root, "Bolts", bolts);
  return Plain(root);
}

GameObject* Water(Scene& scene, GameObject* parent) {
  GameObject* root = Root(scene, parent, "water_00", {620, 390});
  Image(root, "Puddle", "water_puddle", {620, 390}, {1, 1, 1, 0.85f});
  ParticleLook drops;
  drops.texture = "water_drop";
  drops.rate = 10;
  drops.lifetimeMin = 0.5f, drops.lifetimeMax = 0.9f;
  drops.speedMin = 0, drops.speedMax = 40;
  drops.sizeMin = 26, drops.sizeMax = 40;
  drops.endSize = 0.8f;
  drops.spread = 60;
  drops.radius = 230;
  drops.gravity = 420;
  drops.colorA = {0.7f, 0.85f, 1, 0.9f};
  drops.colorB = {1, 1, 1, 1};
  GameObject* rain = &Particles(root, "Drops", drops)->gameObject();
  // Moves the source of the drops off the centre by 120, which is still within the puddle's half
  // height of 195.
  rain->transform().localPosition = {0, 120, 0};
  return Plain(root);
}

GameObject* Smoke(Scene& scene, GameObject* parent) {
  GameObject* root = Root(scene, parent, "smoke", {140, 140});
  ParticleLook puffs;
  puffs.texture = "smoke_puff";
  // Five puffs a second living 1.6 to 2.2 seconds keep 8 to 11 alive, enough to overlap into one
  // cloud.
  puffs.rate = 5;
  puffs.lifetimeMin = 1.6f, puffs.lifetimeMax = 2.2f;
  puffs.speedMin = 40, puffs.speedMax = 75;
  puffs.sizeMin = 60, puffs.sizeMax = 84;
  puffs.endSize = 2.4f;
  puffs.spread = 35;
  puffs.radius = 20;
  puffs.colorA = {0.72f, 0.72f, 0.75f, 0.9f};
  puffs.colorB = {0.95f, 0.95f, 0.97f, 0.9f};
  Particles(root, "Puffs", puffs);
  return Plain(root);
}

GameObject* Rust(Scene& scene, GameObject* parent) {
  GameObject* root = Root(scene, parent, "rust_00", {120, 120});
  Image(root, "Rust", "rust", {120, 120}, {1, 1, 1, 0.9f});
  // No texture is set, so the flakes are soft dots tinted between the two browns below.
  ParticleLook flakes;
  flakes.rate = 3;
  flakes.lifetimeMin = 0.8f, flakes.lifetimeMax = 1.4f;
  flakes.speedMin = 5, flakes.speedMax = 20;
  flakes.sizeMin = 8, flakes.sizeMax = 14;
  flakes.radius = 40;
  flakes.gravity = 60;
  flakes.colorA = {0.55f, 0.3f, 0.12f, 1};
  flakes.colorB = {0.75f, 0.45f, 0.2f, 1};
  Particles(root, "Flakes", flakes);
  return Plain(root);
}

GameObject* Sparks(Scene& scene, GameObject* parent) {
  GameObject* root = Root(scene, parent, "sparks_00", {140, 140});
  ParticleLook sparks;
  sparks.texture = "spark";
  // The burst repeats with this half-second cycle: 7 sparks twice a second, plus 4 a second from
  // the rate, make about 18 a second.
  sparks.duration = 0.5f;
  sparks.burst = 7;
  sparks.rate = 4;
  sparks.lifetimeMin = 0.3f, sparks.lifetimeMax = 0.55f;
  sparks.speedMin = 160, sparks.speedMax = 280;
  sparks.sizeMin = 26, sparks.sizeMax = 44;
  sparks.endSize = 0.3f;
  sparks.gravity = 500;
  sparks.colorA = {1, 0.8f, 0.3f, 1};
  sparks.colorB = {1, 1, 0.8f, 1};
  Particles(root, "Sparks", sparks);
  return Plain(root);
}

GameObject* Loading(Scene& scene, GameObject* parent) {
  GameObject* root = Root(scene, parent, "Loading_Plane", {110, 110});
  engine::UiImage* spinner = Image(root, "Spinner", "spinner", {96, 96});
  // A full turn ends at the angle it began with, so restarting the loop shows no jump. The even
  // speed matters as well, since any other easing would make the spinner slow down or speed up at
  // each turn. The loop count of -1 keeps it turning without end.
  engine::Tweens::Rotate(&spinner->gameObject(), -360, 1.2)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart);
  return Plain(root);
}

GameObject* Broken(Scene& scene, GameObject* parent) {
  GameObject* root = Root(scene, parent, "broken_00", {640, 640});
  Image(root, "Glass", "broken_glass", {640, 640});
  // No speed is set, so the glints flash in place, scattered within 200 of the centre and so
  // inside the 640-wide glass.
  ParticleLook glints;
  glints.texture = "spark";
  glints.rate = 3;
  glints.lifetimeMin = 0.4f, glints.lifetimeMax = 0.8f;
  glints.sizeMin = 20, glints.sizeMax = 36;
  glints.endSize = 0.2f;
  glints.radius = 200;
  glints.colorA = {0.85f, 0.95f, 1, 1};
  glints.colorB = {1, 1, 1, 1};
  Particles(root, "Glints", glints);
  return Plain(root);
}

// Takes the finished charge rings and replaces the start colours of both particle systems with
// greens. ChargeRings has already added the Phone_Object through Plain, so it must not be added
// again here.
GameObject* BatteryCharge(Scene& scene, GameObject* parent) {
  GameObject* root = ChargeRings(scene, parent, "battery_charge", 140);
  for (auto* system : root->GetComponentsInChildren<ParticleSystem>(true))
    system->Main().startColor = engine::MinMaxGradient::Between({0.5f, 1, 0.5f, 1}, {0.85f, 1, 0.7f, 1});
  return root;
}

GameObject* ModuleInfo(Scene& scene, GameObject* parent) {
  GameObject* root = Root(scene, parent, "SimpleModuleInfo", {184, 64});
  auto* info = root->AddComponent<SimpleModuleInfo>();
  Image(root, "Background", "module_info", {184, 64});
  // Right of the coin drawn at the label's left end.
  engine::Text* gold = Ui::CreateText(root, "Gold", "", 28, {1, 0.87f, 0.3f, 1});
  // At 136 wide and shifted by 20, the text runs from -48 to 88 within a label that runs from -92
  // to 92. That leaves 44 for the coin.
  Ui::RectOf(*gold).SetSizeDelta({136, 56}).SetAnchoredPosition({20, 0});
  gold->SetWrap(false);
  gold->SetRaycastTarget(false);
  // The text is created empty, and the component keeps this reference to it for filling in the
  // amount.
  info->gold_ = gold;
  return root;
}

// The signal: its look, the behaviour that moves it, the trigger that touches
// the modules (the tag tells them it is a signal) and its moving sound.
GameObject* Signal(Scene& scene, GameObject* parent, bool light) {
  GameObject* root = EffectTemplates::BuildSignalLook(scene, parent, light);
  root->SetTag(EffectTemplates::kSignalTag);
  auto* signal = root->AddComponent<AutoPathElectricFx>();
  auto* trigger = root->AddComponent<engine::CircleCollider2D>();
  // Both signals get the same radius, so the light one looks larger but touches modules at the
  // same distance.
  trigger->SetRadius(EffectTemplates::kSignalRadius);
  TriggerLayers::SetSignal(*trigger);
  auto* sound = root->AddComponent<engine::AudioSource>();
  sound->SetClip(engine::Resources::LoadClip("Sounds/signal_move"));
  sound->SetLoop(true);
  sound->SetVolume(0.1f);
  // The clip loops, so starting by itself would make the sound run from the moment the object is
  // created. The signal holds the source instead and can start and stop it.
  sound->SetPlayOnAwake(false);
  signal->audio_source_ = sound;
  return root;
}

}  // namespace

// The look alone, without trigger, sound or behaviour, so it can be shown where nothing should
// react to it. Signal adds those parts on top. The root gets no Phone_Object here, so a caller
// that needs one has to add it.
GameObject* EffectTemplates::BuildSignalLook(Scene& scene, GameObject* parent, bool light) {
  // The light version is 12 percent larger, and the halo particles, at 0.8 to 1.2 times this size,
  // grow with it.
  const float size = light ? kSignalSize * 1.12f : kSignalSize;
  GameObject* root = Root(scene, parent, light ? "elec_ball_effect_light" : "Electric_Fx_Make", {size, size});
  ParticleLook halo;
  halo.texture = light ? "signal_glow_light" : "signal_glow";
  halo.rate = light ? 30 : 20;
  halo.lifetimeMin = 0.25f, halo.lifetimeMax = 0.4f;
  halo.speedMin = 10, halo.speedMax = 40;
  halo.sizeMin = size * 0.8f, halo.sizeMax = size * 1.2f;
  halo.endSize = 0.2f;
  halo.colorA = light ? Color{1, 1, 0.85f, 0.9f} : Color{0.55f, 0.9f, 1, 0.9f};
  halo.colorB = {1, 1, 1, 0.9f};
  Particles(root, "Halo", halo);
  // Round: it looks the same unturned while the signal turns along its route.
  Image(root, "Glow", light ? "signal_glow_light" : "signal_glow", {size, size})->SetUpright(true);
  return root;
}

// Builders that take just the scene and the parent are passed as they are; the lambdas fill in the
// extra name, size, scale or light flag. That is how one builder serves two types, such as both
// charge sizes. A new type needs its own line here to get a template.
void EffectTemplates::Register() {
  using Factory = engine::Resources::Factory;
  auto add = [](T type, Factory factory) {
    // The key comes from PhoneObjectPath, so whoever asks for a template must use the same path
    // for its type.
    engine::Resources::RegisterTemplate(std::string(PhoneObjectPath(type)), std::move(factory));
  };
  add(T::Object_MoveText, RewardText);
  add(T::Object_Levelup, LevelupBadge);
  add(T::Object_Effect_Charge_L, [](Scene& s, GameObject* p) { return ChargeRings(s, p, "boost_charge_00_L", 200); });
  add(T::Object_Effect_Charge_S, [](Scene& s, GameObject* p) { return ChargeRings(s, p, "boost_charge_00_S", 120); });
  add(T::Object_Effect_Boost, [](Scene& s, GameObject* p) { return BatteryBoost(s, p, "boost_battery", 1); });
  add(T::Object_Effect_Boost_Small,
      [](Scene& s, GameObject* p) { return BatteryBoost(s, p, "boost_battery_Small", 0.6f); });
  add(T::Object_Effect_Water, Water);
  add(T::Object_Effect_Smoke, Smoke);
  add(T::Object_Effect_Rust, Rust);
  add(T::Object_Effect_Signal, [](Scene& s, GameObject* p) { return Signal(s, p, false); });
  add(T::Object_Effect_Sparks, Sparks);
  add(T::Object_Effect_Loading, Loading);
  add(T::Object_Effect_Broken, Broken);
  add(T::Object_Effect_Charge, BatteryCharge);
  add(T::Object_Simple_Module_Info, ModuleInfo);
  add(T::Object_Effect_Signal_Light, [](Scene& s, GameObject* p) { return Signal(s, p, true); });
}
