// Which components the loop steps, and when, while the steps themselves
// enable, disable, destroy, add and move components and objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {
std::vector<std::string> calls;

// Logs its Start and steps as "name.Start", "name.Fixed", "name.Update"; runs
// `onUpdate` / `onFixed` / `onStart` once, at the first such call from
// `actFrame` on.
class Probe : public Component {
 public:
  explicit Probe(std::string name) : name_(std::move(name)) {}
  std::function<void()> onStart, onFixed, onUpdate;
  int64_t actFrame = 0;
  int starts = 0, fixed = 0, frames = 0;

 protected:
  void Start() override {
    ++starts;
    calls.push_back(name_ + ".Start");
    Run(onStart);
  }
  void FixedUpdate() override {
    ++fixed;
    calls.push_back(name_ + ".Fixed");
    Run(onFixed);
  }
  void Update() override {
    ++frames;
    calls.push_back(name_ + ".Update");
    Run(onUpdate);
  }

 private:
  void Run(std::function<void()>& action) {
    if (!action || engine().FrameCount() < actFrame) return;
    auto once = std::move(action);
    action = nullptr;
    once();
  }
  std::string name_;
};

// Reacts to events only; the loop should stop looking at it.
struct Still : Component {
  int starts = 0;
  void Start() override { ++starts; }
};

class SteppingTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  Probe* Make(const std::string& name, GameObject* parent = nullptr) {
    return scene.CreateObject(name, parent)->AddComponent<Probe>(name);
  }
  // The log of one frame.
  std::vector<std::string> FrameLog() {
    calls.clear();
    engine.Frame();
    return calls;
  }
  // Frames of 1/50 s have exactly one physics step each.
  Engine engine{EngineConfig{50, 0.02, 1}};
  Scene& scene = engine.GetScene();
};

using Log = std::vector<std::string>;

struct MidPassCase {
  const char* what;
  bool otherFirst;  // "o" made before the actor "a"
  std::function<void(Probe& other)> prepare;
  std::function<void(Scene&, Probe& other)> act;  // during a's Update of the second frame
  Log actFrame, nextFrame;                        // Updates seen in those two frames
};

}  // namespace

TEST_F(SteppingTest, ChangesMadeDuringTheUpdatePassTakeEffectAsTheyHappen) {
  auto reparentUnderHidden = [](Scene& s, Probe& o) {
    auto* hidden = s.CreateObject("hidden");
    hidden->SetActive(false);
    o.gameObject().SetParent(hidden);
  };
  const std::vector<MidPassCase> cases = {
      {"disable a later one", false, nullptr, [](Scene&, Probe& o) { o.SetEnabled(false); }, {"a"}, {"a"}},
      {"disable and re-enable a later one",
       false,
       nullptr,
       [](Scene&, Probe& o) {
         o.SetEnabled(false);
         o.SetEnabled(true);
       },
       {"a", "o"},
       {"a", "o"}},
      {"disable an earlier one", true, nullptr, [](Scene&, Probe& o) { o.SetEnabled(false); }, {"o", "a"}, {"a"}},
      {"enable an earlier one",
       true,
       [](Probe& o) { o.SetEnabled(false); },
       [](Scene&, Probe& o) { o.SetEnabled(true); },
       {"a"},
       {"o", "a"}},
      {"enable a later one",
       false,
       [](Probe& o) { o.SetEnabled(false); },
       [](Scene&, Probe& o) { o.SetEnabled(true); },
       {"a", "o"},
       {"a", "o"}},
      {"destroy a later one", false, nullptr, [](Scene& s, Probe& o) { s.Destroy(&o); }, {"a"}, {"a"}},
      {"destroy a later one's object",
       false,
       nullptr,
       [](Scene& s, Probe& o) { s.Destroy(&o.gameObject()); },
       {"a", "o"},
       {"a"}},
      {"deactivate a later one's object",
       false,
       nullptr,
       [](Scene&, Probe& o) { o.gameObject().SetActive(false); },
       {"a"},
       {"a"}},
      {"reactivate an earlier one's object",
       true,
       [](Probe& o) { o.gameObject().SetActive(false); },
       [](Scene&, Probe& o) { o.gameObject().SetActive(true); },
       {"a"},
       {"o", "a"}},
      {"move a later one under an inactive parent", false, nullptr, reparentUnderHidden, {"a"}, {"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    Engine fresh{EngineConfig{50, 0.02, 1}};
    Scene& s = fresh.GetScene();
    Probe *a = nullptr, *o = nullptr;
    if (c.otherFirst) o = s.CreateObject("o")->AddComponent<Probe>("o");
    a = s.CreateObject("a")->AddComponent<Probe>("a");
    if (!c.otherFirst) o = s.CreateObject("o")->AddComponent<Probe>("o");
    fresh.Frame();  // both start (a disabled one starts once enabled)
    if (c.prepare) c.prepare(*o);
    a->actFrame = fresh.FrameCount() + 1;
    a->onUpdate = [&] { c.act(s, *o); };
    auto updates = [&] {
      calls.clear();
      fresh.Frame();
      Log out;
      for (auto& line : calls)
        if (line.ends_with(".Update")) out.push_back(line.substr(0, line.find('.')));
      return out;
    };
    EXPECT_EQ(updates(), c.actFrame);
    EXPECT_EQ(updates(), c.nextFrame);
  }
}

TEST_F(SteppingTest, AComponentDisabledDuringTheStepPassIsNotStepped) {
  auto* a = Make("a");
  auto* b = Make("b");
  engine.Frame();
  a->actFrame = engine.FrameCount() + 1;
  a->onFixed = [b] { b->SetEnabled(false); };
  EXPECT_EQ(FrameLog(), (Log{"a.Fixed", "a.Update"}));
  b->SetEnabled(true);
  EXPECT_EQ(FrameLog(), (Log{"a.Fixed", "b.Fixed", "a.Update", "b.Update"}));
}

TEST_F(SteppingTest, AComponentAddedDuringAStepStartsBeforeItsFirstStep) {
  auto* a = Make("a");
  engine.Frame();
  // Added in Update: nothing more this frame; next frame Start, then both steps.
  a->actFrame = engine.FrameCount() + 1;
  a->onUpdate = [this] { Make("n"); };
  EXPECT_EQ(FrameLog(), (Log{"a.Fixed", "a.Update"}));
  EXPECT_EQ(FrameLog(), (Log{"n.Start", "a.Fixed", "n.Fixed", "a.Update", "n.Update"}));
  // Added in FixedUpdate: started right after the physics step, so its first
  // step is the Update of the same frame.
  a->actFrame = engine.FrameCount() + 1;
  a->onFixed = [this] { Make("m"); };
  EXPECT_EQ(FrameLog(), (Log{"a.Fixed", "n.Fixed", "m.Start", "a.Update", "n.Update", "m.Update"}));
}

TEST_F(SteppingTest, StartsGoInCreationOrder) {
  // p is made first on a hidden object and shown only after q exists; r is
  // made disabled and enabled by q's Start, which also makes s.
  auto* hidden = scene.CreateObject("P");
  hidden->SetActive(false);
  auto* p = Make("p", hidden);
  auto* r = Make("r");
  r->SetEnabled(false);
  auto* q = Make("q");
  q->onStart = [this, r] {
    r->SetEnabled(true);
    Make("s");
  };
  hidden->SetActive(true);
  // s, made behind q, starts in the same pass; r, made before q, waits for the
  // next pass, which still comes before its first step.
  EXPECT_EQ(FrameLog(), (Log{"p.Start", "q.Start", "s.Start", "p.Fixed", "q.Fixed", "s.Fixed", "r.Start", "p.Update",
                             "r.Update", "q.Update", "s.Update"}));
  EXPECT_EQ(p->starts + q->starts + r->starts, 3);
}

TEST_F(SteppingTest, ObjectsLeavingAndReturningKeepTheirPlaceAndStartOnce) {
  auto* root = scene.CreateObject("root");
  auto* a = Make("a", root);
  auto* b = Make("b");
  auto* hidden = scene.CreateObject("hidden");
  hidden->SetActive(false);
  // Never seen active before the first frame: starts when first active.
  auto* late = Make("late", hidden);
  engine.Frame();
  EXPECT_EQ(late->starts, 0);

  root->SetActive(false);
  EXPECT_EQ(FrameLog(), (Log{"b.Fixed", "b.Update"}));
  root->SetActive(true);
  EXPECT_EQ(FrameLog(), (Log{"a.Fixed", "b.Fixed", "a.Update", "b.Update"}));

  // Moved under the hidden object and back, and the late one brought out.
  a->gameObject().SetParent(hidden);
  late->gameObject().SetParent(root);
  EXPECT_FALSE(a->gameObject().ActiveInHierarchy());
  EXPECT_EQ(FrameLog(), (Log{"late.Start", "b.Fixed", "late.Fixed", "b.Update", "late.Update"}));
  a->gameObject().SetParent(root);
  EXPECT_EQ(FrameLog(), (Log{"a.Fixed", "b.Fixed", "late.Fixed", "a.Update", "b.Update", "late.Update"}));

  // Disabled while away: coming back does not step it.
  root->SetActive(false);
  a->SetEnabled(false);
  root->SetActive(true);
  EXPECT_EQ(FrameLog(), (Log{"b.Fixed", "late.Fixed", "b.Update", "late.Update"}));
  EXPECT_EQ(a->starts, 1);
  EXPECT_EQ(b->starts, 1);
  EXPECT_EQ(late->starts, 1);
}

TEST_F(SteppingTest, OnlyComponentsThatStepStayOnTheStepLists) {
  for (int i = 0; i < 50; ++i) {
    scene.CreateObject(std::to_string(i))->AddComponent<Still>();
  }
  auto* hidden = scene.CreateObject("hidden");
  hidden->SetActive(false);
  Make("never", hidden);
  auto* a = Make("a");
  auto* off = Make("off");
  off->SetEnabled(false);
  engine.Frame();
  EXPECT_EQ(scene.FrameSteppedCount(), 1u);
  EXPECT_EQ(scene.FixedSteppedCount(), 1u);
  EXPECT_EQ(scene.StartPendingCount(), 0u);
  EXPECT_EQ(scene.FindObjectOfType<Still>()->starts, 1);

  off->SetEnabled(true);
  EXPECT_EQ(scene.StartPendingCount(), 1u);
  engine.Frame();
  EXPECT_EQ(scene.FrameSteppedCount(), 2u);
  scene.Destroy(&a->gameObject());
  off->gameObject().SetActive(false);
  engine.Frame();
  EXPECT_EQ(scene.FrameSteppedCount(), 0u);
  EXPECT_EQ(scene.FixedSteppedCount(), 0u);
}
