/*
 * Turns resource paths into files under one root and hands out text, images and sounds from them.
 * Resolve checks a path and tries the extensions; LoadText reads its file anew on each call, while
 * LoadImage and LoadClip go through Cached, which remembers the outcome by path. The root, both
 * caches and the templates sit in one process-wide state without a lock. Changing the root empties
 * the caches but leaves the templates, which are code and not files.
 */
#include "engine/Resources.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {
namespace {

struct ResourceState {
  std::optional<std::filesystem::path> root;  // set explicitly, or found once
  std::map<std::string, std::shared_ptr<const Image>, std::less<>> images;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
  std::map<std::string, Resources::Factory, std::less<>> templates;
};

ResourceState& State() {
  static ResourceState state;
  return state;
}

std::filesystem::path ExecutableDir() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the length it returns. A
  // failure gives an empty path, with which FindRoot skips the places beside the executable.
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::filesystem::path(std::string(buffer, static_cast<std::size_t>(n))).parent_path();
}

std::filesystem::path FindRoot() {
  std::error_code ec;
  // Taken without checking that the directory exists; a variable set to nothing counts as unset.
  if (const char* env = std::getenv("ZORVIK_RESOURCES"); env && *env) return env;
  std::filesystem::path exe = ExecutableDir();
  // Beside the build, then where an installed package keeps them (bin/ and share/zorvik/ under one prefix).
  for (auto candidate :
       {exe / "resources", exe.parent_path() / "resources", exe.parent_path() / "share/zorvik/resources"})
    if (!exe.empty() && std::filesystem::is_directory(candidate, ec)) return candidate;
  return std::filesystem::path(ZORVIK_SOURCE_DIR) / "resources";
}

// Resource paths come from data tables too, so they may only name files under
// the root.
bool SafeRelative(std::string_view path) {
  if (path.empty()) return false;
  std::filesystem::path p(path);
  if (p.is_absolute() || p.has_root_name()) return false;
  // Whole parts are compared: "Data/../x" is refused, while "Data/a..b" passes.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

// The key is the path as the caller wrote it, so "Icon" and "Icon.png" are decoded and kept apart
// even when both lead to the same file. A null entry counts as a hit: a file added after a miss is
// seen only after ClearCache.
template <class T, class Loader>
std::shared_ptr<const T> Cached(std::map<std::string, std::shared_ptr<const T>, std::less<>>& cache,
                                std::string_view path, std::initializer_list<std::string_view> extensions,
                                const char* kind, Loader load) {
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<const T> result;
  if (auto file = Resources::Resolve(path, extensions)) {
    result = load(*file);
    if (!result) Log::Warning(std::string("Unreadable ") + kind + " " + file->string());
  } else {
    Log::Warning(std::string("Missing ") + kind + " \"" + std::string(path) + "\"");
  }
  // Misses are kept too, so a missing file is reported once.
  cache.emplace(std::string(path), result);
  return result;
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
  auto& s = State();
  if (root.empty())
    s.root.reset();
  else
    s.root = std::move(root);
  // What is cached was read under the old root. Callers that still hold an image or clip keep it
  // alive through their shared_ptr.
  ClearCache();
}

std::filesystem::path Resources::Root() {
  auto& s = State();
  // The search runs once; a later change of the environment variable shows only after SetRoot with
  // an empty path.
  if (!s.root) s.root = FindRoot();
  return *s.root;
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path,
                                                        std::initializer_list<std::string_view> extensions) {
  if (!SafeRelative(path)) {
    Log::Warning("Resource path \"" + std::string(path) + "\" is not a path inside the resources");
    return std::nullopt;
  }
  std::error_code ec;
  std::filesystem::path base = Root() / std::filesystem::path(path);
  for (auto ext : extensions) {
    // The extension is appended, not swapped in: "Data/v1.2" with ".json" becomes
    // "Data/v1.2.json", where replace_extension would give "Data/v1.json".
    std::filesystem::path file = base;
    file += std::string(ext);
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  // A path given with its extension is found as it stands.
  if (std::filesystem::is_regular_file(base, ec)) return base;
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto file = Resolve(path, {".json", ".txt"});
  if (!file) {
    Log::Warning("Missing text resource \"" + std::string(path) + "\"");
    return std::nullopt;
  }
  std::ifstream in(*file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // The input stream is asked, not `text`: copying an empty file sets the fail bit on `text` only,
  // and an empty file yields an empty string, not a warning.
  if (!in) {
    Log::Warning("Unreadable text resource " + file->string());
    return std::nullopt;
  }
  return text.str();
}

std::shared_ptr<const Image> Resources::LoadImage(std::string_view path) {
  return Cached(State().images, path, {".png"}, "image",
                [](const std::filesystem::path& f) { return std::shared_ptr<const Image>(LoadImageFile(f)); });
}

std::shared_ptr<const AudioClip> Resources::LoadClip(std::string_view path) {
  return Cached(State().clips, path, {".wav"}, "sound",
                [](const std::filesystem::path& f) { return std::shared_ptr<const AudioClip>(LoadWavFile(f)); });
}

void Resources::ClearCache() {
  State().images.clear();
  State().clips.clear();
}

void Resources::RegisterTemplate(std::string path, Factory factory) {
  State().templates.insert_or_assign(std::move(path), std::move(factory));
}

void Resources::UnregisterTemplate(std::string_view path) {
  auto& templates = State().templates;
  if (auto it = templates.find(path); it != templates.end()) templates.erase(it);
}

bool Resources::HasTemplate(std::string_view path) {
  auto& templates = State().templates;
  auto it = templates.find(path);
  // A path registered with an empty function counts as missing, as it does in Instantiate, where
  // calling it would throw.
  return it != templates.end() && it->second;
}

GameObject* Resources::Instantiate(std::string_view path, GameObject* parent) {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) {
    Log::Warning("Cannot build \"" + std::string(path) + "\": no engine is running");
    return nullptr;
  }
  return Instantiate(engine->GetScene(), path, parent);
}

GameObject* Resources::Instantiate(Scene& scene, std::string_view path, GameObject* parent) {
  auto& templates = State().templates;
  auto it = templates.find(path);
  if (it == templates.end() || !it->second) {
    Log::Warning("Missing template \"" + std::string(path) + "\"");
    return nullptr;
  }
  // Copied: a factory may register further templates while it runs.
  Factory factory = it->second;
  return factory(scene, parent);
}

}  // namespace engine
