#include "engine/Quality.h"

#include "engine/Engine.h"

namespace engine {

// The level belongs to the running engine, so a new engine (a test) starts on High.
const std::vector<Quality::Level>& Quality::Levels() {
  static const std::vector<Level> levels = {{"Low", 0.5f, false}, {"High", 1.0f, true}};
  return levels;
}

int Quality::Current() {
  const Engine* engine = Engine::CurrentOrNull();
  const int level = engine ? engine->QualityLevel() : 1;
  return level >= 0 && level < static_cast<int>(Levels().size()) ? level : 1;
}

const Quality::Level& Quality::CurrentLevel() { return Levels()[Current()]; }

void Quality::SetLevel(int index, bool) {
  if (index < 0 || index >= static_cast<int>(Levels().size())) return;
  if (Engine* engine = Engine::CurrentOrNull()) engine->SetQualityLevel(index);
}

}  // namespace engine
