#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
class UI_Manager;

// The shared popups (normal, warning, notice, reward, level-up, reassemble,
// and the module, board and battery panels that show and hide so far) and the
// help board, on a canvas over every screen, handed to the UI holder. Also
// registers the row templates of the help board and the level-up list. With
// ZORVIK_DEV_POPUPS=1 in the environment the popup gallery is added (see
// PopupGallery.h). Answers the canvas.
engine::GameObject* BuildPopupScene(engine::Scene& scene, UI_Manager& ui);
