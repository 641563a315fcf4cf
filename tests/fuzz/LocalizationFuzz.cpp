// The localization table loader: any table text loads or is refused, and
// lookups answer either way.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "tests/fuzz/FuzzTempDir.h"
#include "ui/LocalizationManager.h"

namespace {

// Lives across all inputs of the process. dir comes before root, which is read from it, and the
// engine comes before the manager created in its scene.
struct World {
  World() {
    engine::Log::SetEcho(false);
    std::filesystem::create_directories(root / "Data");
    engine::Resources::SetRoot(root);
    manager = engine.GetScene().CreateObject("LocalizationManager")->AddComponent<LocalizationManager>();
  }
  FuzzTempDir dir{"zorvik-fuzz-texts"};
  std::filesystem::path root = dir.path();
  engine::Engine engine;
  LocalizationManager* manager = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static World world;
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // loader opens it. Truncating drops the previous input.
  std::ofstream(world.root / "Data" / "LocalizationData.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::Log::Clear();
  const bool ready = world.manager->LoadLocalizedText();
  // The manager is reused, so a refused table must also clear the readiness left by an earlier
  // good one.
  if (ready != world.manager->Is_Ready()) std::abort();
  for (const char* key : {"popup_yes", "", "time_value_01", "a"}) {
    (void)world.manager->GetLocalizedValue(key);
    (void)world.manager->GetLocalizedValue(key, Localization_Type::Japanese);
  }
  return 0;
}
