// The driver's request handling, in process: any lines get one JSON answer
// each, {"ok":true,...} or {"ok":false,"error":...}, on a small scene.
//
// Two things are changed on the way in so that a run stays quick and writes
// nowhere else: "seconds" above 2 are cut to 2, and a screenshot's file
// becomes one file in a private folder (names with a NUL are kept, since
// those must be refused).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/Driver.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "tests/fuzz/FuzzTempDir.h"

using nlohmann::json;

namespace {

const std::string& ShotFile() {
  static const FuzzTempDir dir("zorvik-fuzz-driver");
  static const std::string file = [] {
    engine::Log::SetEcho(false);
    return (dir.path() / "shot.png").string();
  }();
  return file;
}

std::string Tamed(const std::string& line) {
  json request = json::parse(line, nullptr, false);
  if (!request.is_object()) return line;
  bool changed = false;
  if (auto it = request.find("seconds"); it != request.end() && it->is_number() && it->get<double>() > 2) {
    *it = 2;
    changed = true;
  }
  if (auto it = request.find("file");
      it != request.end() && it->is_string() && it->get<std::string>().find('\0') == std::string::npos) {
    *it = ShotFile();
    changed = true;
  }
  return changed ? request.dump(-1, ' ', false, json::error_handler_t::replace) : line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

// fontconfig loses a little memory while it reads its configuration, once
// per process; that is not ours to mend.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Fonts, fontconfig and the renderer keep caches for the life of the process;
// filled once here, they are not taken for leaks of the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string warmUp =
      "{\"cmd\":\"screenshot\",\"file\":\"x.png\"}\n{\"cmd\":\"tree\"}\n{\"cmd\":\"tap\",\"path\":\"Canvas/Button\"}\n"
      "{\"cmd\":\"advance\",\"seconds\":1}\n";
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(warmUp.data()), warmUp.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ShotFile();
  App app{CommandLine{}};
  auto* canvas = engine::Ui::CreateCanvas(app.GetEngine().GetScene(), "Canvas");
  engine::Ui::CreateButton(&canvas->gameObject(), "Button", "OK");
  engine::Ui::RectOf(*engine::Ui::CreateText(&canvas->gameObject(), "Label", "hello")).SetAnchoredPosition({0, 500});
  engine::Ui::CreateInputField(&canvas->gameObject(), "Field");
  app.GetEngine().GetScene().CreateObject("Empty");
  Driver driver(app);

  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  for (int n = 0; n < 64 && !driver.Done() && std::getline(lines, line); ++n) {
    json answer = driver.Handle(Tamed(line));
    if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean()) std::abort();
    if (!answer["ok"].get<bool>() && !answer["error"].is_string()) std::abort();
    // The answer is written as one line of JSON.
    if (answer.dump(-1, ' ', false, json::error_handler_t::replace).find('\n') != std::string::npos) std::abort();
  }
  engine::Device::OverrideReachability(std::nullopt);
  return 0;
}
