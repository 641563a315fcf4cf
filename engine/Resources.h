#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/AudioClip.h"
#include "engine/Image.h"

namespace engine {

class GameObject;
class Scene;

// Game resources addressed by path without extension, relative to one root:
// "Data/BoardData" is <root>/Data/BoardData.json (or .txt), textures are PNGs,
// sounds WAVs. Templates ("Prefabs/...", "Effects/...") are factories
// registered in code under such a path. A missing resource is an empty result
// and one warning, never a crash. Main thread only.
class Resources {
 public:
  // Search order unless SetRoot was called: env ZORVIK_RESOURCES,
  // <exe dir>/resources, <exe dir>/../resources, <exe dir>/../share/zorvik/resources
  // (installed), then ZORVIK_SOURCE_DIR "/resources".
  // An empty root searches again.
  static void SetRoot(std::filesystem::path root);
  static std::filesystem::path Root();

  static std::optional<std::string> LoadText(std::string_view path);
  // Decoded once and cached; null if missing.
  static std::shared_ptr<const Image> LoadImage(std::string_view path);
  static std::shared_ptr<const AudioClip> LoadClip(std::string_view path);
  // Drops the cached images and clips (after SetRoot, or in tests).
  static void ClearCache();

  using Factory = std::function<GameObject*(Scene&, GameObject* parent)>;
  // A later registration under the same path replaces the earlier one.
  static void RegisterTemplate(std::string path, Factory factory);
  static void UnregisterTemplate(std::string_view path);
  static bool HasTemplate(std::string_view path);
  // Builds the template in the current engine's scene; null and a warning if missing.
  static GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);
  static GameObject* Instantiate(Scene& scene, std::string_view path, GameObject* parent = nullptr);

  // The file a resource path resolves to (first existing of the extensions), if any.
  static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                      std::initializer_list<std::string_view> extensions);
};

}  // namespace engine
