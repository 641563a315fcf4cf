// The settings reader: any settings file, and any text in the environment's
// numeric settings, gives settings within their ranges and never throws.
// Input: the file's text, then optionally a NUL and the environment's value.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/Settings.h"
#include "engine/Log.h"
#include "tests/fuzz/FuzzTempDir.h"

namespace {

const std::filesystem::path& File() {
  static const FuzzTempDir dir("zorvik-fuzz-settings");
  static const std::filesystem::path file = [] {
    engine::Log::SetEcho(false);
    return dir.path() / "settings.json";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto nul = input.find('\0');
  const std::string fileText = input.substr(0, nul);
  const std::string envText = nul == std::string::npos ? std::string() : input.substr(nul + 1);
  std::ofstream(File(), std::ios::binary | std::ios::trunc) << fileText;

  Settings::Sources sources;
  sources.configFile = File();
  sources.environment = [&](const char* name) -> const char* {
    if (nul == std::string::npos) return nullptr;
    const std::string n = name;
    if (n == "ZORVIK_WEB_TIMEOUT_SECONDS" || n == "ZORVIK_WEB_MAX_BODY_BYTES" || n == "ZORVIK_AD_FILL_RATE" ||
        n == "ZORVIK_PREF_CHECK_KEY_1")
      return envText.c_str();
    return nullptr;
  };
  engine::Log::Clear();
  const Settings s = Settings::Load(sources);
  if (!(s.web_timeout_seconds > 0 && s.web_timeout_seconds <= 3600)) std::abort();
  if (s.web_max_body_bytes < 1 || s.web_max_body_bytes > (1 << 30)) std::abort();
  if (!(s.ad_fill_rate >= 0 && s.ad_fill_rate <= 1)) std::abort();
  if (!(s.ad_load_seconds >= 0 && s.ad_load_seconds <= 3600)) std::abort();
  if (!s.ad_simulation.empty() && s.ad_simulation != "watched" && s.ad_simulation != "skipped" &&
      s.ad_simulation != "failed")
    std::abort();
  if (s.pref_check_key_1.size() != 8) std::abort();
  (void)s.WebConfig();
  // Every line is one line: nothing from the file can start another.
  for (const auto& line : engine::Log::Recent())
    if (line.text.find('\n') != std::string::npos) std::abort();
  return 0;
}
