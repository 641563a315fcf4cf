// The screen flow through the real binary and its driver: a fresh data
// directory, a time source that refuses connections, simulated time.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/ChildProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A loopback port nobody listens on: bound once, then let go.
int RefusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// The game run headless with the driver, one request and answer at a time.
class Game {
 public:
  Game(const fs::path& dir, const std::string& lang) {
    fs::create_directories(dir);
    const fs::path config = dir / "settings.json";
    std::ofstream(config) << json{{"time_server_url", "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/"}};
    std::vector<std::string> args = {ZORVIK_BINARY,           "--headless", "--driver",     "--seed", "7", "--data-dir",
                                     (dir / "data").string(), "--config",   config.string()};
    if (!lang.empty()) args.insert(args.end(), {"--lang", lang});
    child_ = std::make_unique<ChildProcess>(
        args, std::vector<std::string>{"XDG_DATA_HOME=" + (dir / "share").string(), "ASAN_OPTIONS=detect_leaks=1"},
        (dir / "stderr.txt").string());
    EXPECT_TRUE(child_->Started());
  }

  json Send(const json& request) {
    if (!child_->Send(request.dump())) return {{"ok", false}};
    auto line = child_->ReadLine();
    return line ? json::parse(*line, nullptr, false) : json{{"ok", false}, {"error", "no answer"}};
  }
  json Ok(const json& request) {
    json answer = Send(request);
    EXPECT_EQ(answer.value("ok", false), true) << request.dump() << " -> " << answer.dump();
    return answer;
  }
  json State() { return Ok({{"cmd", "state"}}); }
  std::string FlowState() { return State().value("game_state", ""); }
  double Advance(double seconds) { return Ok({{"cmd", "advance"}, {"seconds", seconds}}).value("time", -1.0); }
  json Tap(const std::string& path) { return Ok({{"cmd", "tap"}, {"path", path}}); }
  void Back() { Ok({{"cmd", "key"}, {"name", "back"}}); }
  // Every node of the subtree, by path.
  std::map<std::string, json> Tree(const std::string& path = "") {
    json request = {{"cmd", "tree"}};
    if (!path.empty()) request["path"] = path;
    std::map<std::string, json> nodes;
    const json answer = Ok(request);
    for (const auto& node : answer["nodes"]) nodes[node["path"].get<std::string>()] = node;
    return nodes;
  }
  bool Active(const std::string& path) {
    auto nodes = Tree(path);
    return nodes.count(path) && nodes[path]["active"].get<bool>();
  }
  std::string Text(const std::string& path) {
    auto nodes = Tree(path);
    return nodes.count(path) && nodes[path]["text"].is_string() ? nodes[path]["text"].get<std::string>() : "";
  }
  void Screenshot(const fs::path& file) { Ok({{"cmd", "screenshot"}, {"file", file.string()}}); }

  // Ends the run the way a player closes it; the exit status.
  int Finish() {
    child_->CloseInput();
    return child_->Wait().value_or(-1);
  }

 private:
  std::unique_ptr<ChildProcess> child_;
};

// The table's texts of one language ("english_", "japan_"), line breaks as shown.
std::map<std::string, std::string> Texts(const std::string& column) {
  std::ifstream file(fs::path(ZORVIK_SOURCE_DIR) / "resources/Data/LocalizationData.json");
  json table = json::parse(file);
  std::map<std::string, std::string> texts;
  for (auto& item : table["items_"]) {
    std::string text = item[column].get<std::string>();
    for (auto at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at)) text.replace(at, 2, "\n");
    texts[item["key_"].get<std::string>()] = text;
  }
  return texts;
}

std::set<std::string> Tips(const std::map<std::string, std::string>& texts) {
  std::set<std::string> tips;
  for (int i = 0; i < 4; ++i) tips.insert(texts.at("save_info_loading_" + std::to_string(i)));
  return tips;
}

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zorvik-flow-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    shots_ = fs::path(ZORVIK_HELPER_DIR) / "flow-shots";
    fs::create_directories(shots_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // From the start through the story of a first start to the loading screen;
  // the time loading began.
  double ToLoading(Game& game, const std::string& shotPrefix) {
    EXPECT_EQ(game.FlowState(), "State_None");
    game.Advance(1.2);
    EXPECT_EQ(game.FlowState(), "Intro_Game");
    EXPECT_TRUE(game.Active("Canvas/Intro/GameImage"));
    if (!shotPrefix.empty()) game.Screenshot(shots_ / (shotPrefix + "-title.png"));
    game.Advance(2.2);
    EXPECT_EQ(game.FlowState(), "Intro_Prolog");
    EXPECT_TRUE(game.Active("Canvas/Intro/Prolog/Page1"));
    if (!shotPrefix.empty()) game.Screenshot(shots_ / (shotPrefix + "-story.png"));
    for (int page = 0; page < 3; ++page) game.Tap("Canvas/Intro/Prolog/Next");
    EXPECT_EQ(game.FlowState(), "InGame_Loading");
    return game.State().value("time", -1.0);
  }

  fs::path dir_;
  fs::path shots_;
};

TEST_F(FlowTest, FreshStartGoesFromTheTitleThroughLoadingToPlay) {
  Game game(dir_, "en");
  const double loadingBegan = ToLoading(game, "en");
  EXPECT_TRUE(game.Active("Canvas/InGame/LoadingPanel"));
  const auto tips = Tips(Texts("english_"));
  EXPECT_TRUE(tips.count(game.Text("Canvas/InGame/LoadingPanel/Tip"))) << game.Text("Canvas/InGame/LoadingPanel/Tip");
  game.Advance(1);
  game.Screenshot(shots_ / "en-loading.png");

  double now = 0;
  while (game.FlowState() == "InGame_Loading" && (now = game.Advance(0.25)) < loadingBegan + 10) {
  }
  json state = game.State();
  EXPECT_EQ(state["game_state"], "InGame_Game");
  EXPECT_GE(state["time"].get<double>() - loadingBegan, 5.0);
  EXPECT_FALSE(game.Active("Canvas/InGame/LoadingPanel"));
  EXPECT_TRUE(game.Active("MainBoard/BoardImages/Board"));

  // The loaded board was saved, and the driver reads the saves back.
  ASSERT_TRUE(state["progress"].is_object()) << state.dump();
  EXPECT_EQ(state["progress"]["board_key_"], 1);
  EXPECT_TRUE(state["modules"].is_object());
  EXPECT_EQ(state["settings"]["selected_language_"], 1);
  game.Advance(5);  // past the fade-in
  game.Screenshot(shots_ / "en-game.png");
  for (const char* shot : {"en-title.png", "en-story.png", "en-loading.png", "en-game.png"})
    EXPECT_GT(fs::file_size(shots_ / shot), 1000u) << shot;

  EXPECT_EQ(game.Finish(), 0);
}

TEST_F(FlowTest, WithJapaneseEveryTextOnScreenIsJapanese) {
  Game game(dir_, "ja");
  const auto japanese = Texts("japan_");
  std::set<std::string> allowed;
  std::vector<std::regex> formats;  // table texts with their "{n}" filled in
  for (const auto& [key, text] : japanese) {
    allowed.insert(text);
    if (text.find("{0}") == std::string::npos) continue;
    std::string pattern;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '{' && i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
          text[i + 2] == '}') {
        pattern += ".*";
        i += 2;
      } else if (std::string("\\^$.|?*+()[]{}").find(text[i]) != std::string::npos) {
        pattern += std::string("\\") + text[i];
      } else {
        pattern += text[i];
      }
    }
    formats.emplace_back(pattern);
  }
  // Numbers (gold, gems, capacities, levels) are no words of any language.
  auto onlyNumbers = [](std::string text) {
    text = std::regex_replace(text, std::regex("<[^>]*>"), "");
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::string("0123456789,.+-/()% kMG").find(c) != std::string::npos; });
  };
  auto isJapanese = [&](const std::string& text) {
    if (allowed.count(text) || onlyNumbers(text)) return true;
    return std::any_of(formats.begin(), formats.end(), [&](const std::regex& f) { return std::regex_match(text, f); });
  };
  auto expectJapanese = [&](const char* screen) {
    SCOPED_TRACE(screen);
    int shown = 0;
    for (const auto& [path, node] : game.Tree()) {
      if (!node["active"].get<bool>() || !node["text"].is_string() || node["text"].get<std::string>().empty()) continue;
      ++shown;
      EXPECT_TRUE(isJapanese(node["text"].get<std::string>())) << path << ": " << node["text"];
    }
    EXPECT_GT(shown, 0);
  };

  game.Advance(3.4);
  ASSERT_EQ(game.FlowState(), "Intro_Prolog");
  expectJapanese("story");
  EXPECT_EQ(game.Text("Canvas/Intro/Prolog/Next/Text"), japanese.at("ui_tutorial_next"));
  for (int page = 0; page < 3; ++page) game.Tap("Canvas/Intro/Prolog/Next");
  ASSERT_EQ(game.FlowState(), "InGame_Loading");
  game.Advance(0.1);  // captions are filled in before the panel's first frame
  expectJapanese("loading");
  EXPECT_TRUE(Tips(japanese).count(game.Text("Canvas/InGame/LoadingPanel/Tip")));
  EXPECT_EQ(game.Text("Canvas/InGame/LoadingPanel/Caption"), japanese.at("ui_loading"));
  game.Advance(1);
  game.Screenshot(shots_ / "ja-loading.png");

  game.Advance(6);
  ASSERT_EQ(game.FlowState(), "InGame_Game");
  game.Back();
  game.Advance(0.5);
  expectJapanese("exit question");
  EXPECT_EQ(game.Text("PopupCanvas/NormalPopup/Title"), japanese.at("popup_exit_game"));
  game.Screenshot(shots_ / "ja-exit.png");
}

TEST_F(FlowTest, BackKeyClosesTheExitQuestionOrQuitsThroughIt) {
  Game game(dir_, "en");
  ToLoading(game, "");
  game.Advance(6);
  ASSERT_EQ(game.FlowState(), "InGame_Game");

  game.Back();
  game.Advance(0.5);
  EXPECT_TRUE(game.Active("PopupCanvas/NormalPopup"));
  EXPECT_EQ(game.Text("PopupCanvas/NormalPopup/Title"), Texts("english_").at("popup_exit_game"));
  game.Back();  // a second press closes the question
  game.Advance(0.5);
  EXPECT_FALSE(game.Active("PopupCanvas/NormalPopup"));

  game.Back();
  game.Advance(0.5);
  EXPECT_EQ(game.Tap("PopupCanvas/NormalPopup/NoBlue")["hit"], "PopupCanvas/NormalPopup/NoBlue");
  EXPECT_FALSE(game.Active("PopupCanvas/NormalPopup"));
  EXPECT_EQ(game.FlowState(), "InGame_Game");

  game.Back();
  game.Advance(0.5);
  game.Tap("PopupCanvas/NormalPopup/Yes");
  // The game has quit on its own: the driver's quit finds nothing left to do.
  EXPECT_EQ(game.Ok({{"cmd", "quit"}})["forced"], false);
  EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
