#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
class MainBoard;
class UiHud;

// The heads-up display's part of the scene, laid out on the 1080 × 1920
// reference canvas over the board's unused bands:
//   top bar (y 40–150): gold with the loan's plus, gems with the shop's
//   plus, the menu; (y 160–262): the level ring and title, the TP gauge, the
//   board's upgrade and development button;
//   below it: the bonus-switch buffs on the left, the happy-hour alarm on the right;
//   bottom bar (y 1730–1880): the booster buttons, and on the right the
//   modules-info button or, in its place, the board's breakdown or repair;
//   the event and booster banners slide in over it until they are closed.
// Every touch area is at least 132 units in both directions.
namespace HudScene {

inline constexpr float kTouch = 132;
inline constexpr float kMargin = 40;
inline constexpr float kTopRow = 40, kTopRowHeight = 110;
inline constexpr float kSecondRow = 160, kSecondRowHeight = 102;
inline constexpr float kTopBarHeight = 275;     // the glass behind both rows
inline constexpr float kBottomBar = 1730;       // top of the bottom bar's buttons
inline constexpr float kBottomBarGlass = 1712;  // top of the glass behind them
// The banners slide in over the bottom bar, leaving the board and the help board above it free.
// The banners stand on the bottom bar's glass, clear of the booster buttons.
inline constexpr float kBannerHeight = 152, kBannerTop = kBottomBarGlass - 10 - kBannerHeight;

UiHud* Build(engine::GameObject* ingame_ui, MainBoard& board);
// The buff list's row template (BoardScene::kBuffRowTemplate).
engine::GameObject* BuildBuffRow(engine::Scene& scene, engine::GameObject* parent);

}  // namespace HudScene
