#pragma once

// The real binary run headless with the driver, for the end-to-end tests:
// a fresh data directory, a time source that refuses connections, simulated
// time, one request and answer at a time.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/ChildProcess.h"

// A loopback port bound without listening for as long as this lives: every
// connection to it is refused, and no other test can take the port meanwhile.
class RefusingPort {
 public:
  RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port_ = ntohs(address.sin_port);
  }
  ~RefusingPort() { ::close(fd_); }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The game (not the showcase) run headless with the driver on `dir`'s data
// directory, one request and answer at a time. Its time source refuses every
// connection, so the game runs on the device clock.
class Game {
 public:
  // What a run may change: the seed, more settings, more environment.
  struct Options {
    uint64_t seed = 7;
    nlohmann::json settings = nlohmann::json::object();
    std::vector<std::string> env;
    std::string time_url;  // replaces the refusing time source (a test's own clock)
  };

  static Options WithTimeSource(const std::string& time_url) {
    Options options;
    options.time_url = time_url;
    return options;
  }

  Game(const std::filesystem::path& dir, const std::string& lang) : Game(dir, lang, Options{}) {}
  Game(const std::filesystem::path& dir, const std::string& lang, const std::string& time_url)
      : Game(dir, lang, WithTimeSource(time_url)) {}
  Game(const std::filesystem::path& dir, const std::string& lang, const Options& options) {
    std::filesystem::create_directories(dir);
    const std::filesystem::path config = dir / "settings.json";
    nlohmann::json settings = options.settings;
    settings["time_server_url"] = options.time_url.empty() ? time_source_.Url() : options.time_url;
    std::ofstream(config) << settings;
    std::vector<std::string> args = {
        ZORVIK_BINARY,           "--headless", "--driver",     "--seed", std::to_string(options.seed), "--data-dir",
        (dir / "data").string(), "--config",   config.string()};
    if (!lang.empty()) args.insert(args.end(), {"--lang", lang});
    std::vector<std::string> env = {"XDG_DATA_HOME=" + (dir / "share").string(), "ASAN_OPTIONS=detect_leaks=1"};
    env.insert(env.end(), options.env.begin(), options.env.end());
    child_ = std::make_unique<ChildProcess>(args, env, (dir / "stderr.txt").string());
    EXPECT_TRUE(child_->Started());
  }

  nlohmann::json Send(const nlohmann::json& request) {
    if (!child_->Send(request.dump())) return {{"ok", false}};
    auto line = child_->ReadLine();
    return line ? nlohmann::json::parse(*line, nullptr, false) : nlohmann::json{{"ok", false}, {"error", "no answer"}};
  }
  nlohmann::json Ok(const nlohmann::json& request) {
    nlohmann::json answer = Send(request);
    EXPECT_EQ(answer.value("ok", false), true) << request.dump() << " -> " << answer.dump();
    return answer;
  }
  nlohmann::json State() { return Ok({{"cmd", "state"}}); }
  std::string FlowState() { return State().value("game_state", ""); }
  double Advance(double seconds) { return Ok({{"cmd", "advance"}, {"seconds", seconds}}).value("time", -1.0); }
  nlohmann::json Tap(const std::string& path) { return Ok({{"cmd", "tap"}, {"path", path}}); }
  // A finger at screen pixel (x, y).
  nlohmann::json TapAt(double x, double y) { return Ok({{"cmd", "tap"}, {"x", x}, {"y", y}}); }
  // The screen centre of an object (from the tree), as a finger would find it.
  std::pair<double, double> Centre(const std::string& path) {
    auto nodes = Tree(path);
    const nlohmann::json& rect = nodes[path]["rect"];
    if (!rect.is_object()) return {-1, -1};
    return {rect["x"].get<double>() + rect["w"].get<double>() / 2,
            rect["y"].get<double>() + rect["h"].get<double>() / 2};
  }
  void Back() { Ok({{"cmd", "key"}, {"name", "back"}}); }
  // Puts away the HUD's banners that came in as play began, as a player does:
  // a tap on each one's close cross where it shows.
  void CloseBanners() {
    for (const char* banner : {"EventBanner", "BoostBanner"}) {
      const std::string close = std::string("Canvas/UI/IngameUI/Hud/") + banner + "/Body/Close";
      if (!Active(close)) continue;
      const auto [x, y] = Centre(close);
      TapAt(x, y);
    }
  }
  // Pages through the tutorial of a first game and closes it, as a player does:
  // "Next" to the last page, "Next" again, then "Yes" to the question.
  void CloseTutorial() {
    const std::string window = "PopupCanvas/TutorialWindow";
    if (!Active(window)) return;
    for (int page = 0; page < 10 && !Active("PopupCanvas/NormalPopup"); ++page) {
      Tap(window + "/Card/Next");
      Advance(0.3);  // the question pops in
    }
    Tap("PopupCanvas/NormalPopup/Yes");
    Advance(0.3);
  }
  // Every node of the subtree, by path.
  std::map<std::string, nlohmann::json> Tree(const std::string& path = "") {
    nlohmann::json request = {{"cmd", "tree"}};
    if (!path.empty()) request["path"] = path;
    std::map<std::string, nlohmann::json> nodes;
    const nlohmann::json answer = Ok(request);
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
  // A screenshot written by this run: a file left by an earlier one is removed first.
  void Screenshot(const std::filesystem::path& file) {
    std::filesystem::remove(file);
    Ok({{"cmd", "screenshot"}, {"file", file.string()}});
  }
  // Advances in steps until the flow leaves `state`, for at most `seconds`;
  // the flow state then.
  std::string AdvanceWhile(const std::string& state, double seconds, double step = 0.25) {
    const double end = State().value("time", 0.0) + seconds;
    while (FlowState() == state && Advance(step) < end) {
    }
    return FlowState();
  }

  // Ends the run the way a player closes it; the exit status.
  int Finish() {
    child_->CloseInput();
    return child_->Wait().value_or(-1);
  }
  ChildProcess& Process() { return *child_; }

 private:
  RefusingPort time_source_;
  std::unique_ptr<ChildProcess> child_;
};
