/*
 * Sends pointer positions and events through the engine's event system and checks which object is
 * hit and which handlers hear of it. Tests of stacking, canvas groups, world canvases and masks
 * cast at a point through Hit and compare the path it returns. The others press, move and release,
 * then compare the shared log, a click counter or LastOutcome with what is expected. Points given
 * to At are offsets from the screen centre, so they can be checked against the positions and sizes
 * given to Box.
 */
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiFixture.h"

using namespace engine;

namespace {

// Writes down every pointer event its object gets, as "name:event".
class Journal : public Component,
                public PointerDownHandler,
                public PointerUpHandler,
                public PointerClickHandler,
                public PointerExitHandler {
 public:
  // Must be set before the first event arrives, because Note uses it without a check; Listening
  // does this as it adds the component.
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }

 private:
  // Several objects write to one log, so each entry carries its object's name and the order of
  // events across objects is kept.
  void Note(const char* what) { log->push_back(gameObject().Name() + ":" + what); }
};

class PointerRoutingTest : public UiFixture {
 protected:
  std::vector<std::string> log;
  // Returns the object it was given, so it can be wrapped around a Box call.
  GameObject* Listening(GameObject* o) {
    o->AddComponent<Journal>()->log = &log;
    return o;
  }
  // Gives an empty string when nothing is hit, so a miss can be compared just like a path.
  std::string Hit(Vec2 p) {
    GameObject* o = events.Raycast(p);
    return o ? o->Path() : "";
  }
};

TEST_F(PointerRoutingTest, TopmostBlockingGraphicIsHit) {
  GameObject* back = Box(root, "Back", {0, 0}, {400, 400});
  GameObject* front = Box(root, "Front", {100, 0}, {200, 200});
  GameObject* child = Box(back, "Child", {-100, 0}, {100, 100});
  auto* label = Ui::CreateText(front, "Label", "text");
  // Text can take touches too; without this the label could be hit in place of Front.
  label->SetRaycastTarget(false);

  EXPECT_EQ(Hit(At(150, 0)), "Canvas/Front");        // the later sibling is on top
  EXPECT_EQ(Hit(At(-100, 0)), "Canvas/Back/Child");  // children are over their parent
  EXPECT_EQ(Hit(At(-150, 150)), "Canvas/Back");
  EXPECT_EQ(Hit(At(450, 0)), "");  // nothing there

  // Front covers x from 0 to 200 and Back from -200 to 200, so both contain x = 150. Once Front is
  // the first sibling, Back lies over it and takes that point.
  front->SetAsFirstSibling();
  EXPECT_EQ(Hit(At(150, 0)), "Canvas/Back");
  child->SetActive(false);
  EXPECT_EQ(Hit(At(-100, 0)), "Canvas/Back");
  back->GetComponent<UiImage>()->SetEnabled(false);
  EXPECT_EQ(Hit(At(-150, 150)), "");
}

TEST_F(PointerRoutingTest, CanvasGroupsDecideWhatBlocksTouches) {
  GameObject* button = Box(root, "Button", {0, 0}, {200, 200});
  GameObject* cover = Box(root, "Cover", {0, 0}, {1080, 1920});
  cover->GetComponent<UiImage>()->SetColor({0, 0, 0, 0});  // invisible still blocks
  auto* group = cover->AddComponent<CanvasGroup>();

  EXPECT_EQ(Hit(At(0, 0)), "Canvas/Cover");
  // The setting covers the whole subtree: Inner, added under Cover further down, lets touches
  // through as well until its own group ignores the parents.
  group->SetBlocksRaycasts(false);
  EXPECT_EQ(Hit(At(0, 0)), "Canvas/Button");

  // A child group may take touches again when it ignores its parents.
  GameObject* inner = Box(cover, "Inner", {0, 0}, {100, 100});
  EXPECT_EQ(Hit(At(0, 0)), "Canvas/Button");
  auto* own = inner->AddComponent<CanvasGroup>();
  own->SetIgnoreParentGroups(true);
  EXPECT_EQ(Hit(At(0, 0)), "Canvas/Cover/Inner");
  (void)button;
}

TEST_F(PointerRoutingTest, LaterAndHigherCanvasesAreOnTop) {
  Box(root, "Low", {0, 0}, {200, 200});
  Canvas* popups = Ui::CreateCanvas(scene, "Popups", 5);
  Box(&popups->gameObject(), "High", {0, 0}, {200, 200});
  EXPECT_EQ(Hit(At(0, 0)), "Popups/High");
  // Popups was created later and still drops beneath Canvas, so the sorting order counts before
  // the order of creation.
  popups->SetSortingOrder(-1);
  EXPECT_EQ(Hit(At(0, 0)), "Canvas/Low");
}

TEST_F(PointerRoutingTest, WorldCanvasesAreTouchedWhereTheCameraShowsThem) {
  // Default camera: 100 reference pixels per world unit, origin at the screen centre.
  Canvas* board = Ui::CreateCanvas(scene, "ModuleCanvas");
  board->SetMode(CanvasMode::World);
  Ui::RectOf(*board).SetSizeDelta({4, 4});
  // The centre at world (1, 1) lies 100 reference pixels right of and above the screen centre, and
  // the size of 1 makes the slot cover 50 to 150 on both axes. The board has no graphic of its
  // own, so the point at (-100, -100) hits nothing although it is within the board's 4 × 4 area.
  GameObject* slot = Box(&board->gameObject(), "Slot", {1, 1}, {1, 1});
  EXPECT_EQ(Hit(At(100, 100)), "ModuleCanvas/Slot");
  EXPECT_EQ(Hit(At(-100, -100)), "");
  // Screen canvases lie over the world.
  Box(root, "Hud", {100, 100}, {50, 50});
  EXPECT_EQ(Hit(At(100, 100)), "Canvas/Hud");
  (void)slot;
}

TEST_F(PointerRoutingTest, MaskClipsTouches) {
  GameObject* view = Box(root, "View", {0, 0}, {200, 200});
  view->AddComponent<RectMask>();
  // Row spans y from 100 to 300 while View ends at 100, so the touch at 200 is on the row but
  // beyond the mask.
  Box(view, "Row", {0, 200}, {200, 200});  // outside the mask
  EXPECT_EQ(Hit(At(0, 200)), "");
  EXPECT_EQ(Hit(At(0, 0)), "Canvas/View");
}

TEST_F(PointerRoutingTest, EventsBubbleToTheFirstObjectWithAHandler) {
  GameObject* button = Listening(Box(root, "Button", {0, 0}, {300, 300}));
  // Icon has no handler, so it takes the hit while the events climb to Button. LastOutcome keeps
  // the two apart as hit and click.
  Box(button, "Icon", {0, 0}, {100, 100});
  Tap(At(0, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"Button:down", "Button:up", "Button:click"}));
  EXPECT_EQ(events.LastOutcome().hit.Get()->Name(), "Icon");
  EXPECT_EQ(events.LastOutcome().click.Get(), button);
}

TEST_F(PointerRoutingTest, ClickNeedsTheReleaseOnThePressedObject) {
  GameObject* a = Listening(Box(root, "A", {-200, 0}, {200, 200}));
  Listening(Box(root, "B", {200, 0}, {200, 200}));
  events.PointerDown(At(-200, 0));
  // A covers x from -300 to -100, so this move stays inside it and must log nothing.
  events.PointerMove(At(-180, 0));
  events.PointerMove(At(200, 0));  // off A: it hears the exit
  events.PointerUp(At(200, 0));
  // The release goes to A, which took the press, and not to B under the pointer; B hears nothing
  // at all.
  EXPECT_EQ(log, (std::vector<std::string>{"A:down", "A:exit", "A:up"}));
  EXPECT_FALSE(events.LastOutcome().click);
  EXPECT_EQ(events.LastOutcome().down.Get(), a);
}

TEST_F(PointerRoutingTest, DraggingAListTakesThePressFromItsRow) {
  auto* list = Ui::CreateScrollList(root, "List");
  Ui::RectOf(*list).SetSizeDelta({600, 400});
  GameObject* content = Ui::ContentOf(*list);
  for (int i = 0; i < 10; ++i) {
    GameObject* row = Listening(Box(content, ("Row" + std::to_string(i)).c_str(), {0, 0}, {600, 100}));
    (void)row;
  }
  // All rows were created at the same position; the layout has to stack them before a point can be
  // matched to Row0.
  SceneView::UpdateLayout(scene);
  Vec2 start = At(0, 150);  // over Row0 at the top of the list
  events.PointerDown(start);
  events.PointerMove({start.x, start.y - 3});   // a wobble below the drag threshold
  events.PointerMove({start.x, start.y - 60});  // a drag upwards, past the list's top
  events.PointerUp({start.x, start.y - 60});
  // The row hears its press end, and never a click.
  EXPECT_EQ(log, (std::vector<std::string>{"Row0:down", "Row0:exit", "Row0:up"}));
  EXPECT_FALSE(events.LastOutcome().click);
  // A position of 1 is the top of the list, where it started.
  EXPECT_LT(list->VerticalNormalizedPosition(), 1);  // the list moved
}

TEST_F(PointerRoutingTest, DisabledButtonsIgnoreClicksButStillBlock) {
  Button* button = Ui::CreateButton(root, "Button", "OK");
  int clicks = 0;
  button->OnClick().AddListener([&] { ++clicks; });
  Vec2 p = SceneView::ScreenRect(button->gameObject())->Center();
  Tap(p);
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  Tap(p);
  EXPECT_EQ(clicks, 1);
  // The button's own flag is restored first, so the group on the root is alone responsible for the
  // next ignored tap.
  button->SetInteractable(true);
  auto* group = root->AddComponent<CanvasGroup>();
  group->SetInteractable(false);
  Tap(p);
  EXPECT_EQ(clicks, 1);
  // An ignored tap still lands on the button and does not fall through to whatever lies behind.
  EXPECT_EQ(events.LastOutcome().hit.Get(), &button->gameObject());
  group->SetInteractable(true);
  Tap(p);
  EXPECT_EQ(clicks, 2);
}

TEST_F(PointerRoutingTest, HandlersMayChangeTheTreeWhileTheyRun) {
  Button* open = Ui::CreateButton(root, "Open", "open");
  GameObject* popup = Box(root, "Popup", {0, 0}, {1080, 1920});
  popup->SetActive(false);
  int clicks = 0;
  open->OnClick().AddListener([&] {
    ++clicks;
    popup->SetActive(true);
    // Destroys the button whose click is being delivered, so the event system must cope with its
    // target going away under it. The frame after the tap gives the removal time to complete
    // before Find looks for the button.
    scene.Destroy(&open->gameObject());
  });
  Vec2 p = SceneView::ScreenRect(open->gameObject())->Center();
  Tap(p);
  engine.Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(scene.Find("Canvas/Open"), nullptr);
  EXPECT_EQ(Hit(p), "Canvas/Popup");
  Tap(p);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
