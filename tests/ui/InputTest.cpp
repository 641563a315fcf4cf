#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

// Polls the back key every frame, as the game's manager does.
class BackWatcher : public Component {
 public:
  int seen = 0;
  void Update() override {
    if (Input::GetBackKeyDown()) ++seen;
  }
};

TEST(InputTest, BackKeyIsDownForOneFrameAndRunsTheHandlerOnce) {
  Engine engine;
  auto* watcher = engine.GetScene().CreateObject("m")->AddComponent<BackWatcher>();
  int handled = 0;
  Input::SetBackHandler(engine, [&] { ++handled; });
  engine.Frame();
  Input::PressBack(engine);
  EXPECT_EQ(handled, 0);  // at the start of the next frame
  engine.RunFor(1);
  EXPECT_EQ(watcher->seen, 1);
  EXPECT_EQ(handled, 1);
  Input::PressBack(engine);
  Input::PressBack(engine);  // twice before a frame is one press
  engine.RunFor(1);
  EXPECT_EQ(watcher->seen, 2);
  EXPECT_EQ(handled, 2);
}

TEST(InputTest, QuitGoesThroughTheGamesPath) {
  Engine engine;
  Input::RequestQuit(engine);
  EXPECT_TRUE(engine.QuitRequested());

  Engine asking;
  bool asked = false;
  Input::SetQuitHandler(asking, [&] { asked = true; });  // an exit question instead
  Input::RequestQuit(asking);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(asking.QuitRequested());
}

TEST(InputTest, HandlersBelongToTheirEngine) {
  int old = 0;
  {
    Engine first;
    Input::SetBackHandler(first, [&] { ++old; });
  }
  Engine second;
  Input::PressBack(second);
  second.Frame();
  EXPECT_EQ(old, 0);
}

}  // namespace
