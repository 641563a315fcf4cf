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

namespace e2e {

namespace fs = std::filesystem;
using nlohmann::json;

// A loopback port nobody listens on: bound once, then let go.
inline int RefusedPort() {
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
  // A finger at screen pixel (x, y).
  json TapAt(double x, double y) { return Ok({{"cmd", "tap"}, {"x", x}, {"y", y}}); }
  // The screen centre of an object (from the tree), as a finger would find it.
  std::pair<double, double> Centre(const std::string& path) {
    auto nodes = Tree(path);
    const json& rect = nodes[path]["rect"];
    if (!rect.is_object()) return {-1, -1};
    return {rect["x"].get<double>() + rect["w"].get<double>() / 2,
            rect["y"].get<double>() + rect["h"].get<double>() / 2};
  }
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

}  // namespace e2e
