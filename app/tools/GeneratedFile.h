#pragma once

// What a generator produces: files as bytes under relative paths, so a tool
// writes them and a test compares them without touching the disk twice.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tools {

struct GeneratedFile {
  std::string path;  // relative to the output folder, "/"-separated
  std::vector<uint8_t> bytes;
};

// Writes every file under `root`; false (with the failing path in `error`) when one cannot be written.
inline bool WriteGenerated(const std::filesystem::path& root, const std::vector<GeneratedFile>& files,
                           std::string& error) {
  for (const GeneratedFile& file : files) {
    std::filesystem::path target = root / file.path;
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
    if (!out.flush()) {
      error = target.string();
      return false;
    }
  }
  return true;
}

}  // namespace tools
