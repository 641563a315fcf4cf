#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
class MainBoard;
class UiHud;

// The board's part of the game's scene: the camera and the board's world
// canvas in board-local units (the routes' coordinates), the main board with
// its battery and the containers of modules and signals, the route manager,
// the board and module templates and the bonus switch; the heads-up display
// is built by app/HudScene.
namespace BoardScene {

// The board's world canvas: board-local units, 1440 × 2560 of them, shown
// at 0.565 reference pixels per unit a little below the screen's middle, so
// that the whole board picture (board-local y within ±1260) lies between the
// HUD's top bar (to 275 of the 1920 reference pixels) and its bottom bar
// (from 1712), and no bar cuts its edge.
inline constexpr float kBoardWidth = 1440;
inline constexpr float kBoardHeight = 2560;
inline constexpr float kWorldScale = 0.565f / 100;  // the world's 100 reference pixels per unit
inline constexpr float kWorldY = -0.335f;           // world units (100 reference pixels) down from the middle
// A fingertip on the board: 132 reference pixels in board units.
inline constexpr float kTouch = 234;
inline constexpr const char* kModuleTemplate = "Prefabs/Module/Module_Base";
inline constexpr const char* kBuffRowTemplate = "Prefabs/UI/BuffRow";
// Where the bonus switch shows, in board-local units (it keeps 200 from the edges).
inline constexpr float kBonusAreaWidth = 1240;
inline constexpr float kBonusAreaHeight = 1800;
inline constexpr float kBonusAreaY = -60;

// The board pictures of each generation and the module template.
void RegisterTemplates();
// Camera, board canvas, MainBoard (hidden until loading shows it), battery,
// module and signal containers, Path_Manager. The board, or null.
MainBoard* Build(engine::Scene& scene);
// The heads-up display under the in-game UI root, wired to the board (app/HudScene).
UiHud* BuildHud(engine::GameObject* ingame_ui, MainBoard& board);
// A world canvas over the board, in its place and units.
engine::GameObject* OverBoard(engine::Scene& scene, const char* name, int order);
// The driver's "board" state.
void RegisterDriverState();

}  // namespace BoardScene
