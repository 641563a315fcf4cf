#pragma once

namespace engine {
class GameObject;
}
class BoardInfoPopup;

// The main menu, built in code: the HUD's menu button becomes the menu's
// handle, the side panel slides over the game screen (`ingame_ui`), and the
// sub-menu popups sit on the popup canvas, the board information page among
// them.
namespace MenuScene {
void Build(engine::GameObject* ingame_ui, engine::GameObject* popup_canvas, BoardInfoPopup* board_info);
}
