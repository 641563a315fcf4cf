#pragma once

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SceneView.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiImage.h"

// An engine with a screen canvas on a 540×960 screen: half a screen pixel per
// canvas unit, so a canvas point (x, y) is at screen (x/2, 480 - y/2) from the
// centre-anchored coordinates used below.
class UiFixture : public ::testing::Test {
 protected:
  UiFixture() { engine::Screen::SetSize(540, 960); }

  engine::Engine engine;
  engine::Scene& scene = engine.GetScene();
  engine::EventSystem events{scene};
  engine::Canvas* canvas = engine::Ui::CreateCanvas(scene, "Canvas");
  engine::GameObject* root = &canvas->gameObject();

  // Screen point of a canvas point given from the canvas centre (y up).
  static engine::Vec2 At(float x, float y) { return {270 + x / 2, 480 - y / 2}; }
  void Tap(engine::Vec2 p) {
    events.PointerDown(p);
    events.PointerUp(p);
  }
  engine::GameObject* Box(engine::GameObject* parent, const char* name, engine::Vec2 pos, engine::Vec2 size) {
    auto* image = engine::Ui::CreateImage(parent, name);
    engine::Ui::RectOf(*image).SetSizeDelta(size).SetAnchoredPosition(pos);
    return &image->gameObject();
  }
};
