#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"

// A throw-away resource root holding only the tables a test writes; the
// shipped root comes back when it goes.
class TempResources {
 public:
  TempResources() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvik-data-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ / "Data");
    engine::Resources::SetRoot(root_);
    engine::Log::Clear();
  }
  ~TempResources() {
    engine::Resources::SetRoot(std::filesystem::path(ZORVIK_SOURCE_DIR) / "resources");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempResources(const TempResources&) = delete;
  TempResources& operator=(const TempResources&) = delete;

  // name is the resource path, e.g. "Data/BoardData".
  void Write(std::string_view name, std::string_view text) const {
    std::ofstream(root_ / (std::string(name) + ".json"), std::ios::binary) << text;
  }

 private:
  std::filesystem::path root_;
};

inline std::vector<std::string> ErrorLines() {
  std::vector<std::string> lines;
  for (const auto& line : engine::Log::Recent())
    if (line.level == engine::LogLevel::Error) lines.push_back(line.text);
  return lines;
}
