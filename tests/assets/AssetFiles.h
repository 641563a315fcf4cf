/*
 * Lets asset tests compare generated files with the committed ones. FilesUnder gives paths
 * relative to its root, so two trees can be matched by name and their contents then read with
 * ReadBytes. ScratchDir holds one such tree for as long as the object lives.
 */
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

// Where the committed generated files live.
inline std::filesystem::path ResourcesDir() { return std::filesystem::path(ZORVIK_SOURCE_DIR) / "resources"; }

// A file that cannot be opened gives an empty vector, just like an empty file.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Relative paths ("/"-separated) of the files with `extension` under `root`.
inline std::set<std::string> FilesUnder(const std::filesystem::path& root, const std::string& extension) {
  std::set<std::string> out;
  if (!std::filesystem::exists(root)) return out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().extension() == extension)
      out.insert(entry.path().lexically_relative(root).generic_string());
  return out;
}

// A fresh directory for one test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvik-assets-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~ScratchDir() {
    // With an error_code a failed removal is ignored; an exception leaving a destructor would end
    // the test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
