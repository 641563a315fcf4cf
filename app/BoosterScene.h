#pragma once

namespace engine {
class GameObject;
}
class UiHud;

// The three booster buttons of the heads-up display, bottom left above the
// board's lower band: gold, signal, battery, each with its remaining time.
namespace BoosterScene {

void Build(engine::GameObject* hud_root, UiHud& hud);

}  // namespace BoosterScene
