/*
 * Keeps one open log file for the process and the numbered files of earlier runs beside it. Open
 * closes the current file, rotates the old ones, creates a new one and only then gives it to Log;
 * Close undoes this in reverse.
 */
#include "engine/LogFile.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "engine/DataDirectory.h"
#include "engine/Log.h"

namespace engine {
namespace {

std::FILE* g_file = nullptr;
std::filesystem::path g_path;

}  // namespace

std::filesystem::path LogFile::Name(int age) {
  return age == 0 ? "zorvik.log" : "zorvik." + std::to_string(age) + ".log";
}

void LogFile::Rotate(const std::filesystem::path& dir, int keep) {
  std::error_code ec;
  if (keep < 0) keep = 0;
  // Those past the limit go first, also any left by an earlier, larger limit.
  for (int age = keep; std::filesystem::exists(dir / Name(age), ec); ++age)
    std::filesystem::remove(dir / Name(age), ec);
  // Goes from oldest to newest so that each target name is already free: with keep 5, 4 moves to
  // 5, then 3 to 4, and last zorvik.log to zorvik.1.log.
  for (int age = keep - 1; age >= 0; --age) {
    const auto from = dir / Name(age);
    if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, dir / Name(age + 1), ec);
  }
}

bool LogFile::Open(const std::filesystem::path& dir, int keep) {
  Close();
  if (!DataDirectory::Ensure(dir)) return false;
  Rotate(dir, keep);
  const auto path = dir / Name(0);
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    Log::Warning("Cannot write the log file " + path.string());
    return false;
  }
  g_file = file;
  g_path = path;
  Log::SetFile(file);
  return true;
}

void LogFile::Close() {
  if (!g_file) return;
  // Log must let go of the file before fclose, or another thread could write to a closed stream.
  Log::SetFile(nullptr);
  std::fclose(g_file);
  g_file = nullptr;
  g_path.clear();
}

std::filesystem::path LogFile::Path() { return g_path; }

}  // namespace engine
