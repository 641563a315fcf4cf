/*
 * Checks the driver's answers without a child process: a request line goes into Handle and the
 * JSON comes straight back. The scene is built by hand and its button counts clicks in the
 * fixture, so a test can compare what the driver says with what happened. The engine and screen
 * are also read directly. Screen size and state providers are reached through static calls, not
 * through the App, so tests that change them put them back or have them cleared.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/App.h"
#include "app/Driver.h"
#include "app/DriverState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

using nlohmann::json;

namespace {

// The driver's answers in-process, on a scene of one button and one label.
class DriverRequestTest : public ::testing::Test {
 protected:
  DriverRequestTest() {
    auto* canvas = engine::Ui::CreateCanvas(app.GetEngine().GetScene(), "Canvas");
    // The listener writes to the fixture itself, which also owns the app and with it the button.
    engine::Ui::CreateButton(&canvas->gameObject(), "Button", "OK")->OnClick().AddListener([this] { ++clicks; });
    auto* label = engine::Ui::CreateText(&canvas->gameObject(), "Label", "hello");
    // Moved away from the canvas centre, where the button sits, so the two do not compete for a
    // tap.
    engine::Ui::RectOf(*label).SetAnchoredPosition({0, 500});
    // Switched off so that it takes no part in taps meant for the button.
    engine::Ui::CreateInputField(&canvas->gameObject(), "Field")->gameObject().SetActive(false);
    // A plain object with no rectangle, for the tap that finds its target but no place on screen.
    app.GetEngine().GetScene().CreateObject("Empty");
  }
  // Providers are registered by static calls, so without this they would show up in the next
  // test's state.
  ~DriverRequestTest() override { DriverState::Clear(); }
  // Declared before driver, which is built from it.
  App app{CommandLine{}};
  Driver driver{app};
  int clicks = 0;
};

// Each bad line must come back as an answer with ok false and a reason, from text that is no JSON
// up to values of the wrong type or range.
TEST_F(DriverRequestTest, BadRequestsAreAnsweredWithAReason) {
  struct Case {
    const char* line;
    const char* error;  // part of the answer's error
  };
  // Several cases sit right at an edge: on a screen 960 high the last row is 959, so y 960 is
  // already off it, and x -1 is just off the other side. A 1 does not pass for true, nor 720.5 for
  // a whole number.
  const Case cases[] = {
      {"not json", "malformed"},
      {"[1,2]", "not an object"},
      {"{}", "missing \"cmd\""},
      {R"({"cmd":7})", "\"cmd\" must be a string"},
      {R"({"cmd":"jump"})", "unknown cmd \"jump\""},
      {R"({"cmd":"advance"})", "missing \"seconds\""},
      {R"({"cmd":"advance","seconds":-1})", "out of range"},
      {R"({"cmd":"advance","seconds":"1"})", "must be a number"},
      {R"({"cmd":"tap"})", "missing \"path\""},
      {R"({"cmd":"tap","path":"Canvas/Nope"})", "no object at \"Canvas/Nope\""},
      {R"({"cmd":"tap","path":"Empty"})", "no place on screen"},
      {R"({"cmd":"tap","x":10})", "missing \"y\""},
      {R"({"cmd":"tap","x":"left","y":3})", "must be numbers"},
      {R"({"cmd":"tap","x":-1,"y":3})", "off the screen"},
      {R"({"cmd":"tap","x":10,"y":960})", "off the screen"},
      {R"({"cmd":"hold","path":"Canvas/Button"})", "missing \"seconds\""},
      {R"({"cmd":"tree","path":"Nope"})", "no object"},
      {R"({"cmd":"key","name":"home"})", "unknown key \"home\""},
      {R"({"cmd":"type","path":"Canvas/Label","text":"x"})", "no input field"},
      {R"({"cmd":"type","path":"Canvas/Field"})", "missing \"text\""},
      {R"({"cmd":"log","count":-2})", "whole number"},
      {R"({"cmd":"screenshot","file":"/nonexistent-dir/x.png"})", "cannot write"},
      {R"({"cmd":"clock","offset":"soon"})", "must be a number"},
      {R"({"cmd":"network","reachable":1})", "true or false"},
      {R"({"cmd":"screen","width":720})", "missing \"height\""},
      {R"({"cmd":"screen","width":720.5,"height":1280})", "whole numbers"},
      {R"({"cmd":"screen","width":100,"height":1280})", "from 180 x 320"},
      {R"({"cmd":"screen","width":720,"height":5000})", "from 180 x 320"},
  };
  for (const auto& c : cases) {
    json answer = driver.Handle(c.line);
    EXPECT_EQ(answer["ok"], false) << c.line;
    ASSERT_TRUE(answer["error"].is_string()) << c.line;
    EXPECT_NE(answer["error"].get<std::string>().find(c.error), std::string::npos)
        << c.line << " -> " << answer["error"];
  }
  // And it still serves.
  EXPECT_EQ(driver.Handle(R"({"cmd":"tap","path":"Canvas/Button"})")["hit"], "Canvas/Button");
  // Exactly one click: none of the refused taps and holds above reached the button.
  EXPECT_EQ(clicks, 1);
  // Bad requests do not end the run either.
  EXPECT_FALSE(driver.Done());
}

TEST_F(DriverRequestTest, ATapAtAScreenPixelGoesThroughTheHitTest) {
  // Sets the size itself, so that (270, 480) is the centre whatever a test before it left.
  engine::Screen::SetSize(540, 960);
  // The button sits at the canvas centre: the screen's centre.
  json answer = driver.Handle(R"({"cmd":"tap","x":270,"y":480})");
  EXPECT_EQ(answer["ok"], true) << answer.dump();
  EXPECT_EQ(answer["hit"], "Canvas/Button");
  EXPECT_EQ(clicks, 1);
  // On the screen but over no object, so the request fails in the hit test and the count stays.
  answer = driver.Handle(R"({"cmd":"tap","x":2,"y":2})");
  EXPECT_EQ(answer["ok"], false) << "nothing there";
  EXPECT_EQ(clicks, 1);
}

// A resized window's view: taps and the screenshot follow the new size.
TEST_F(DriverRequestTest, TheScreenTakesANewSize) {
  json answer = driver.Handle(R"({"cmd":"screen","width":720,"height":1280})");
  EXPECT_EQ(answer["ok"], true) << answer.dump();
  EXPECT_EQ(answer["width"], 720);
  EXPECT_EQ(engine::Screen::Height(), 1280);
  // Half of 720 x 1280; the button follows the canvas centre from (270, 480) to here.
  EXPECT_EQ(driver.Handle(R"({"cmd":"tap","x":360,"y":640})")["hit"], "Canvas/Button") << "the centre moved";
  // 1100 lies past the old height of 960 but inside the new one, at a place with no object.
  EXPECT_EQ(driver.Handle(R"({"cmd":"tap","x":10,"y":1100})")["ok"], false) << "nothing there";
  EXPECT_EQ(clicks, 1);
  // Back to the size other tests count on. The checks after the first answer are EXPECTs, so a
  // failed one does not skip this line.
  engine::Screen::SetSize(540, 960);
}

TEST_F(DriverRequestTest, TapFailsWhenNothingTakesIt) {
  // An inactive object is still found by its path; what is missing is anything to take the touch
  // at its place.
  app.GetEngine().GetScene().Find("Canvas/Button")->SetActive(false);
  // Shrunk and pushed aside so that the label cannot take the tap in the button's stead.
  engine::Ui::RectOf(*app.GetEngine().GetScene().Find("Canvas/Label"))
      .SetSizeDelta({1, 1})
      .SetAnchoredPosition({900, 0});
  json answer = driver.Handle(R"({"cmd":"tap","path":"Canvas/Button"})");
  EXPECT_EQ(answer["ok"], false);
  // The reason must be the failed hit test, not "no object".
  EXPECT_NE(answer["error"].get<std::string>().find("nothing takes"), std::string::npos);
  EXPECT_EQ(clicks, 0);
}

// Providers add named entries to the state answer. One that throws yields an object with its
// message under its own name, while the request and the other entries succeed.
TEST_F(DriverRequestTest, StateGathersProvidersAndSurvivesAFailingOne) {
  DriverState::Add("game_state", [] { return json("InGame_Game"); });
  // The return type is written out because a body that only throws would be deduced as void.
  DriverState::Add("broken", []() -> json { throw std::runtime_error("no board yet"); });
  json state = driver.Handle(R"({"cmd":"state"})");
  EXPECT_EQ(state["ok"], true);
  EXPECT_EQ(state["game_state"], "InGame_Game");
  EXPECT_EQ(state["broken"]["error"], "no board yet");
  // Asking for the state runs no frame.
  EXPECT_EQ(state["frame"], 0);
  DriverState::Add("game_state", [] { return json("InGame_Loading"); });  // replaced
  EXPECT_EQ(driver.Handle(R"({"cmd":"state"})")["game_state"], "InGame_Loading");
}

// Quit first goes through the handler the game installed. As this one only notes the call, the
// driver then requests the quit itself and reports forced, so a scripted run cannot hang on an
// exit question.
TEST_F(DriverRequestTest, QuitUsesTheGamesPathAndEndsTheRunAnyway) {
  bool asked = false;
  engine::Input::SetQuitHandler(app.GetEngine(), [&] { asked = true; });  // shows an exit question, never quits
  json answer = driver.Handle(R"({"cmd":"quit"})");
  EXPECT_TRUE(asked);
  EXPECT_EQ(answer["forced"], true);
  EXPECT_TRUE(app.GetEngine().QuitRequested());
  EXPECT_TRUE(driver.Done());
}

}  // namespace
