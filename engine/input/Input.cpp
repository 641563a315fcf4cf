/*
 * PressBack only leaves a mark; a FrameStart hook turns it into the one-frame state that
 * GetBackKeyDown reads, and runs the back handler. The state belongs to an engine through
 * EngineLocal, and For() supplies the setup that adds the hook. Quit requests skip the hook and
 * act at once.
 */
#include "engine/input/Input.h"

#include "engine/Engine.h"
#include "engine/render/EngineLocal.h"

namespace engine {
namespace {

struct KeyState {
  bool backPending = false;
  bool backDown = false;
  std::function<void()> backHandler;
  std::function<void()> quitHandler;
};

std::shared_ptr<KeyState> For(Engine& engine) {
  return EngineLocal<KeyState>::Get(engine, [](Engine& e, std::shared_ptr<KeyState> s) {
    e.AddHook(Phase::FrameStart, [s] {
      // The exchange clears the mark, so several presses before a frame count as one, and a press
      // made by the handler itself waits for the next FrameStart.
      s->backDown = std::exchange(s->backPending, false);
      if (s->backDown && s->backHandler) {
        // Calling a copy lets the handler replace itself through SetBackHandler without destroying
        // the function that is running.
        auto handler = s->backHandler;
        handler();
      }
    });
  });
}

}  // namespace

void Input::PressBack(Engine& engine) { For(engine)->backPending = true; }
void Input::PressBack() { PressBack(Engine::Current()); }

bool Input::GetBackKeyDown() {
  auto* engine = Engine::CurrentOrNull();
  if (!engine) return false;
  auto s = EngineLocal<KeyState>::Find(*engine);
  return s && s->backDown;
}

void Input::SetBackHandler(Engine& engine, std::function<void()> handler) {
  For(engine)->backHandler = std::move(handler);
}
void Input::SetBackHandler(std::function<void()> handler) { SetBackHandler(Engine::Current(), std::move(handler)); }

void Input::SetQuitHandler(Engine& engine, std::function<void()> handler) {
  For(engine)->quitHandler = std::move(handler);
}
void Input::SetQuitHandler(std::function<void()> handler) { SetQuitHandler(Engine::Current(), std::move(handler)); }

void Input::RequestQuit(Engine& engine) {
  auto s = For(engine);
  if (s->quitHandler) {
    auto handler = s->quitHandler;
    handler();
  } else {
    engine.Quit();
  }
}
void Input::RequestQuit() { RequestQuit(Engine::Current()); }

}  // namespace engine
