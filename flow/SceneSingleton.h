#pragma once

#include "engine/Engine.h"
#include "engine/Handle.h"
#include "engine/TypeName.h"

// Base of every manager that lives as a component on a scene object. All
// subclasses naming the same T share one instance.
template <class T>
class SceneSingleton : public engine::Component {
 public:
  // The stored instance; else the first active object carrying a T; else a new
  // object "@<T>" that survives scene changes. Never null.
  static T* Instance() {
    if (T* stored = instance.Get()) return stored;
    auto& scene = engine::Engine::Current().GetScene();
    if (T* found = scene.template FindObjectOfType<T>()) {
      instance = found;
      return found;
    }
    auto* object = scene.CreateObject("@" + engine::TypeName<T>());
    object->DontDestroyOnLoad();
    T* created = object->template AddComponent<T>();
    instance = created;
    return created;
  }
  // The stored or found instance, without creating one. A miss is kept until
  // the scene could answer otherwise (asked every step, each would walk it
  // all): until one is added when there is none, else until one is shown.
  static T* Existing() {
    if (T* stored = instance.Get()) return stored;
    if (auto* engine = engine::Engine::CurrentOrNull()) {
      const engine::Scene& scene = engine->GetScene();
      if (scene.AddedVersion() == absent || scene.LookupVersion() == hidden) return nullptr;
      if (T* found = scene.template FindObjectOfType<T>()) {
        instance = found;
        return found;
      }
      if (scene.template FindObjectOfType<T>(true))
        hidden = scene.LookupVersion();
      else
        absent = scene.AddedVersion();
    }
    return nullptr;
  }

 protected:
  static inline engine::Ref<T> instance;
  // The scene's versions at the last miss, with none at all or only inactive ones.
  static inline uint64_t absent = 0, hidden = 0;
};
