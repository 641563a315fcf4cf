#pragma once

namespace engine {
class GameObject;
}
class UI_Manager;

// A development aid for looking at every popup through the driver: a hidden
// input field "PopupCanvas/DevPopups" whose text names a popup to open with
// sample contents, e.g. {"cmd":"type","path":"PopupCanvas/DevPopups","text":"reward"}.
// Names: normal:0 … normal:6 (by button type), exit, warning, warning:1 …
// warning:8 (each breakdown's repair popup with its longest real lines),
// warning-clear, notice, notice-buff, notice:crack, notice:missing,
// notice:happy-odd, notice:happy-even, reward, reward-plain, reward-ad:1 …
// reward-ad:3 (an advertisement result over the reward popup), levelup,
// levelup-0, reassemble, help, gemshop, achievements (a player's mix of
// done, going and hidden ones), achievements-all (every one done),
// leaderboards (five boards around the player), happy-hour-odd, happy-hour-even (the
// happy hour's start notices), epilogue:1 … epilogue:3 (an epilogue over a
// cleared board, as after a reassemble), and on a board being played board,
// board-info (over the board popup), battery, module, module-empty. Only built
// when ZORVIK_DEV_POPUPS is set; players never see it.
void BuildPopupGallery(engine::GameObject* canvas, UI_Manager& ui);
