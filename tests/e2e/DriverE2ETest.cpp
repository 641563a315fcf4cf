/*
 * Runs the built program as a child process and judges it from outside: by its JSON answers, exit
 * code, stderr text and the pictures it saves. The fixture gives the child private directories and
 * builds its command line; Session then sends one request line and reads one answer line at a
 * time. The child keeps its state between requests, so the steps inside a test depend on their
 * order. A driven run ends by a quit request or by closing its input, and only then is the exit
 * code read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Image.h"
#include "tests/e2e/ChildProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A private data and config home per test, so runs never touch the user's.
// The driver's own requests are tried on the engine showcase
// (ZORVIK_SHOWCASE=1), whose objects these tests know; runs that say what
// the game does run the game.
class E2E : public ::testing::Test {
 protected:
  E2E() {
    // The process id and the test name keep runs that go on side by side out of each other's
    // files.
    dir = fs::temp_directory_path() / ("zorvik-e2e-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so leftovers under the same name are cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~E2E() override {
    // After a failure the directory stays, with the stderr text and screenshots needed to look
    // into it.
    if (!HasFailure()) fs::remove_all(dir);
  }
  enum class Scene { Showcase, Game };
  // Callers pass only the switches under test: the binary goes in front and --data-dir is added at
  // the end. removeEnv names variables the child must not inherit.
  ChildProcess Start(std::vector<std::string> args, Scene scene = Scene::Showcase,
                     const std::vector<std::string>& removeEnv = {}) {
    args.insert(args.begin(), ZORVIK_BINARY);
    args.push_back("--data-dir");
    args.push_back((dir / "data").string());
    // With leak detection on, a sanitizer build exits non-zero when it leaks, so the checks for
    // exit code 0 cover leaks too.
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (dir / "config").string(),
                                    "XDG_DATA_HOME=" + (dir / "share").string(), "ASAN_OPTIONS=detect_leaks=1"};
    if (scene == Scene::Showcase) env.push_back("ZORVIK_SHOWCASE=1");
    return ChildProcess(args, env, (dir / "stderr.txt").string(), removeEnv);
  }
  // Gives an empty string when the file cannot be opened, so it can be streamed into any failure
  // message.
  std::string Stderr() const {
    std::ifstream in(dir / "stderr.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir;
};

// Talks to a driver in lockstep, one answer per request. It keeps only a reference, so the child
// must outlive the session.
class Session {
 public:
  explicit Session(ChildProcess& child) : child_(child) {}
  json Ask(const json& request) { return AskRaw(request.dump()); }
  // Sends the text as it is, which lets a test send broken JSON. Without an answer it records a
  // failure and returns null, in which a lookup by key gives null again, so a following comparison
  // fails instead of crashing.
  json AskRaw(const std::string& line) {
    EXPECT_TRUE(child_.Send(line)) << line;
    auto answer = child_.ReadLine();
    EXPECT_TRUE(answer) << "no answer to " << line;
    if (!answer) return json();
    // The false makes a parse error come back as a discarded value rather than an exception.
    auto parsed = json::parse(*answer, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << *answer;
    return parsed;
  }

 private:
  ChildProcess& child_;
};

// Dark pixels (the panel's ink) inside a screen rectangle.
int InkIn(const engine::Image& image, const json& rect) {
  // Corner and size are each cut to whole pixels: x 10.7 with w 20.9 scans columns 10 to 29.
  int x0 = int(rect["x"].get<double>()), y0 = int(rect["y"].get<double>());
  int x1 = x0 + int(rect["w"].get<double>()), y1 = y0 + int(rect["h"].get<double>());
  int ink = 0;
  // A rectangle reaching past the picture is clipped to it, since At must get coordinates inside
  // the image.
  for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
      uint32_t p = image.At(x, y);
      // Plain mean of the three channels: (120, 100, 80) gives 100 and counts as ink, an even 110
      // does not.
      int lum = (int(p & 0xFF) + int((p >> 8) & 0xFF) + int((p >> 16) & 0xFF)) / 3;
      if (lum < 110) ++ink;
    }
  return ink;
}

// One long session in which later numbers rest on earlier steps: the click count goes 1, still 1
// under the cover, then 2 after the hold.
TEST_F(E2E, DriverPlaysTheShowcase) {
  ChildProcess child = Start({"--headless", "--driver", "--seed", "7"});
  ASSERT_TRUE(child.Started());
  Session s(child);

  json tree = s.Ask({{"cmd", "tree"}});
  ASSERT_EQ(tree["ok"], true) << tree.dump();
  // Indexed by path and kept to the end, where the screenshot check reuses the rectangles read
  // here.
  std::map<std::string, json> nodes;
  for (auto& n : tree["nodes"]) nodes[n["path"]] = n;
  ASSERT_TRUE(nodes.count("Canvas/Panel/Button"));
  EXPECT_EQ(nodes["Canvas/Panel/Button/Text"]["text"], "Tap me · 눌러요 · 押して");
  EXPECT_EQ(nodes["Canvas/Cover"]["active"], false);
  EXPECT_TRUE(nodes["Canvas/Panel/Button"]["rect"].is_object());
  // Searching the dumped text finds the name whatever shape the component entries have.
  EXPECT_NE(nodes["Canvas/Panel/Button"]["components"].dump().find("Button"), std::string::npos);

  // Asking for a subtree still gives full paths from the root, with the named object first.
  json sub = s.Ask({{"cmd", "tree"}, {"path", "Canvas/Panel/Slider"}});
  EXPECT_EQ(sub["nodes"][0]["path"], "Canvas/Panel/Slider");

  // A tap runs the button's handler, seen in the state and the log.
  json tap = s.Ask({{"cmd", "tap"}, {"path", "Canvas/Panel/Button"}});
  EXPECT_EQ(tap["ok"], true) << tap.dump();
  EXPECT_EQ(tap["hit"], "Canvas/Panel/Button");
  json state = s.Ask({{"cmd", "state"}});
  EXPECT_EQ(state["showcase"]["clicks"], 1) << state.dump();
  json log = s.Ask({{"cmd", "log"}});
  EXPECT_NE(log["lines"].dump().find("showcase: button clicked (1)"), std::string::npos);

  // With the cover up, a tap on the button reaches the cover instead.
  EXPECT_EQ(s.Ask({{"cmd", "tap"}, {"path", "Canvas/Panel/CoverButton"}})["ok"], true);
  // The tap still succeeds, because something took it; the hit and the unchanged click count show
  // that it was not the button.
  tap = s.Ask({{"cmd", "tap"}, {"path", "Canvas/Panel/Button"}});
  EXPECT_EQ(tap["ok"], true) << tap.dump();
  EXPECT_EQ(tap["hit"], "Canvas/Cover");
  EXPECT_EQ(s.Ask({{"cmd", "state"}})["showcase"]["clicks"], 1);
  // The cover has to go again, or the hold further down would land on it.
  EXPECT_EQ(s.Ask({{"cmd", "tap"}, {"path", "Canvas/Cover/Close"}})["hit"], "Canvas/Cover/Close");

  // A malformed line is answered and the driver carries on.
  json bad = s.AskRaw("{\"cmd\": tap");
  EXPECT_EQ(bad["ok"], false);
  EXPECT_TRUE(bad["error"].is_string());
  EXPECT_EQ(s.Ask({{"cmd", "fly"}})["ok"], false);

  // Hold presses for simulated seconds, then releases over the button: a click.
  json hold = s.Ask({{"cmd", "hold"}, {"path", "Canvas/Panel/Button"}, {"seconds", 1.5}});
  EXPECT_EQ(hold["ok"], true) << hold.dump();
  EXPECT_EQ(hold["clicked"], true);
  state = s.Ask({{"cmd", "state"}});
  EXPECT_NEAR(state["showcase"]["held_seconds"].get<double>(), 1.5, 1e-6);
  EXPECT_EQ(state["showcase"]["clicks"], 2);

  // An advance of 0 seconds serves as a reading of time and frame.
  json before = s.Ask({{"cmd", "advance"}, {"seconds", 0}});
  json after = s.Ask({{"cmd", "advance"}, {"seconds", 2}});
  EXPECT_NEAR(after["time"].get<double>() - before["time"].get<double>(), 2, 1e-6);
  // 2 simulated seconds make 60 frames, so the step is 1/30 s.
  EXPECT_EQ(after["frame"].get<int64_t>() - before["frame"].get<int64_t>(), 60);

  EXPECT_EQ(s.Ask({{"cmd", "type"}, {"path", "Canvas/Panel/Name"}, {"text", "조르빅"}})["text"], "조르빅");
  EXPECT_EQ(s.Ask({{"cmd", "pause"}})["paused"], true);
  EXPECT_EQ(s.Ask({{"cmd", "state"}})["paused"], true);
  EXPECT_EQ(s.Ask({{"cmd", "resume"}})["paused"], false);
  json clock0 = s.Ask({{"cmd", "state"}});
  json clock1 = s.Ask({{"cmd", "clock"}, {"offset", 3600}});
  // An exact match: apart from the offset, no second may pass on the device clock between the two
  // requests.
  EXPECT_EQ(clock1["device_time"].get<int64_t>() - clock0["device_time"].get<int64_t>(), 3600);
  EXPECT_EQ(s.Ask({{"cmd", "network"}, {"reachable", false}})["ok"], true);
  EXPECT_EQ(s.Ask({{"cmd", "state"}})["network"], false);
  EXPECT_EQ(s.Ask({{"cmd", "key"}, {"name", "back"}})["ok"], true);

  // The screenshot shows all three scripts.
  fs::path shot = dir / "shot.png";
  json sh = s.Ask({{"cmd", "screenshot"}, {"file", shot.string()}});
  EXPECT_EQ(sh["ok"], true) << sh.dump();
  auto image = engine::LoadImageFile(shot);
  ASSERT_TRUE(image);
  // The 9:16 shape in whole numbers: 540 x 960 gives 8640 on both sides.
  EXPECT_EQ(image->width * 16, image->height * 9);
  for (const char* line : {"Canvas/Panel/Korean", "Canvas/Panel/English", "Canvas/Panel/Japanese"})
    EXPECT_GT(InkIn(*image, nodes[line]["rect"]), 300) << line;

  // The answer to quit must arrive before the process ends, so it is read before waiting.
  json quit = s.Ask({{"cmd", "quit"}});
  EXPECT_EQ(quit["ok"], true);
  EXPECT_EQ(child.Wait(), 0) << Stderr();
}

// Closing the input without a quit request must also end the run with code 0. The advance before
// it shows that the driver was serving by then.
TEST_F(E2E, EndOfInputQuits) {
  ChildProcess child = Start({"--headless", "--driver"});
  ASSERT_TRUE(child.Started());
  Session s(child);
  EXPECT_EQ(s.Ask({{"cmd", "advance"}, {"seconds", 1}})["ok"], true);
  child.CloseInput();
  EXPECT_EQ(child.Wait(), 0) << Stderr();
}

TEST_F(E2E, HeadlessRunWritesAPortraitScreenshotOfTheGame) {
  fs::path shot = dir / "s.png";
  ChildProcess child = Start({"--headless", "--seconds", "2", "--screenshot", shot.string()}, Scene::Game);
  ASSERT_TRUE(child.Started());
  // Read before waiting but asserted only afterwards, so that a failed run reports its exit code
  // and stderr first.
  auto line = child.ReadLine();
  EXPECT_EQ(child.Wait(), 0) << Stderr();
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("ran 2.0 s"), std::string::npos) << *line;
  auto image = engine::LoadImageFile(shot);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 540);
  EXPECT_EQ(image->height, 960);
  // The title screen: its orange name across the upper part, the green board in the middle.
  auto count = [&](int y0, int y1, auto&& wanted) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < image->width; ++x) {
        const uint32_t p = image->At(x, y);
        if (wanted(int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF))) ++n;
      }
    return n;
  };
  // 180 rows of 540 pixels are 97200, so about 5% must be orange. (255, 160, 40) counts; white
  // fails on its blue.
  EXPECT_GT(count(150, 330, [](int r, int g, int b) { return r > 220 && g > 110 && g < 230 && b < 120; }), 5000)
      << "no title";
  // Of 216000 pixels about 9% must be clearly green: (60, 150, 70) counts, a grey never does.
  EXPECT_GT(count(400, 800, [](int r, int g, int b) { return g > 100 && g > r + 30 && g > b + 10; }), 20000)
      << "no board";
}

TEST_F(E2E, AnHourOfHeadlessPlay) {
  ChildProcess child = Start({"--headless", "--driver", "--seed", "3"}, Scene::Game);
  ASSERT_TRUE(child.Started());
  Session s(child);
  // Far enough to reach the prologue; the taps below need its Next button, hence the ASSERT on the
  // state.
  s.Ask({{"cmd", "advance"}, {"seconds", 3.4}});
  ASSERT_EQ(s.Ask({{"cmd", "state"}})["game_state"], "Intro_Prolog");
  // These answers are not checked one by one: the InGame_Game state after the hour shows that the
  // prologue was left.
  for (int page = 0; page < 3; ++page) s.Ask({{"cmd", "tap"}, {"path", "Canvas/Intro/Prolog/Next"}});
  json after = s.Ask({{"cmd", "advance"}, {"seconds", 3600}});
  EXPECT_GE(after["time"].get<double>(), 3600.0);
  json state = s.Ask({{"cmd", "state"}});
  EXPECT_EQ(state["game_state"], "InGame_Game");
  // Play time counted all along, saved every 61 s.
  ASSERT_TRUE(state["progress"].is_object()) << state.dump();
  // Saved values are multiples of 61: in 3600 s the last one is 59 * 61 = 3599. The bound of 3529
  // still admits 58 * 61 = 3538 but not 57 * 61 = 3477, so at most a late start is forgiven, not a
  // stalled counter.
  const int64_t played = state["progress"]["play_time_"].get<int64_t>();
  EXPECT_EQ(played % 61, 0) << played;
  EXPECT_GT(played, 3600 - 61 - 10);
  child.CloseInput();
  EXPECT_EQ(child.Wait(), 0) << Stderr();
}

// Without a display SDL would open an invisible window and run for ever.
TEST_F(E2E, WithoutADisplayTheWindowModeSaysSoAndStops) {
  // All three are removed so that the test also holds on a desktop, where they may be set.
  ChildProcess child = Start({}, Scene::Showcase, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  ASSERT_TRUE(child.Started());
  // The time limit turns an endless run into a failure.
  EXPECT_EQ(child.Wait(std::chrono::seconds(60)), 2);
  // Compared whole, so any further output on stderr fails too.
  EXPECT_EQ(Stderr(), "no display; use --headless\n");
}

TEST_F(E2E, BadCommandLinesAreRefused) {
  // Only the first element spells out its type; that fixes the element type of the list, and the
  // bare braces after it convert to it.
  for (std::vector<std::string> args : {std::vector<std::string>{"--seconds", "soon"}, {"--lang", "fr"}, {"--what"}}) {
    ChildProcess child = Start(args);
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(), 2) << args[0];
  }
}

}  // namespace
