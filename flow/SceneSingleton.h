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
  // The stored or found instance, without creating one.
  static T* Existing() {
    if (T* stored = instance.Get()) return stored;
    if (auto* engine = engine::Engine::CurrentOrNull()) {
      if (T* found = engine->GetScene().template FindObjectOfType<T>()) {
        instance = found;
        return found;
      }
    }
    return nullptr;
  }

 protected:
  static inline engine::Ref<T> instance;
};
