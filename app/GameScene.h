#pragma once

#include "app/PlatformServices.h"

class App;
namespace engine {
class Scene;
}

// The game's scene, built in code: the managers on their objects, the board
// in the world layer, the intro, the in-game object with its loading and
// upgrade panels, the UI holder with its panels, and the shared popups. Also
// registers the board, epilogue and effect templates and the driver's state
// of the game.
void BuildGameScene(App& app);
void BuildGameScene(engine::Scene& scene, const PlatformChoice& platform = {});
