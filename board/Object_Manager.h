#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "board/Phone_Object.h"
#include "board/Phone_Object_Type.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "flow/SceneSingleton.h"

namespace engine {
class GameObject;
}

// The pool of effect objects. Each kind's template is looked up once (5 s
// after start, one kind per frame); live instances are registered under
// keys that are never handed out twice, and a discarded instance is parked
// (deactivated) and reused by a later request of its kind.
class Object_Manager : public SceneSingleton<Object_Manager> {
 public:
  int32_t key_ = 0;
  bool Is_Ready_ = false;
  std::map<int32_t, engine::Ref<Phone_Object>> object_map_;
  // Kinds whose template is loaded, with the path it is made from.
  std::map<Phone_Object_Type, std::string> template_map_;
  std::list<engine::Ref<Phone_Object>> recycle_list;

  // A parked or new instance of the kind, registered under a new key and
  // drawn on top of its siblings; null when the kind has no template loaded.
  engine::GameObject* Create(Phone_Object_Type type);
  // Create, placed under parent at (0, 0, -2) with scale 1, with the given life
  // (when above 0), started. The key, or -1.
  int32_t AttachEffect(Phone_Object_Type type, engine::GameObject* parent, float lifetime, bool force_destory);
  // The live instance under key; a key whose object is gone is dropped.
  Phone_Object* FindObject(int32_t key);
  // Parks the instance (or with force_destory destroys it 3 s later) and drops the key.
  void DeleteObject(int32_t key, bool force_destory);
  // Parks every live instance.
  void DeleteAllObject();
  // Takes the first parked instance of the kind out of the parked list, active again.
  Phone_Object* GetRecycleObject(Phone_Object_Type type);
  bool AddRecycleObject(Phone_Object* obj);

  // Loads one kind's template now (what the start-up routine does for each kind).
  bool LoadTemplate(Phone_Object_Type type);

  // The order the start-up routine loads the kinds in.
  static const Phone_Object_Type kLoadOrder[kPhoneObjectTypeCount];
  static constexpr double kLoadDelaySeconds = 5;

 protected:
  void Start() override;

 private:
  engine::Routine LoadTemplatesRoutine();
  void Register(Phone_Object* instance);
  void Park(Phone_Object* instance);

  // Map entries and list links of instances gone back to the pool, reused for
  // the next ones: an effect made and parked every few frames allocates nothing.
  std::vector<std::map<int32_t, engine::Ref<Phone_Object>>::node_type> spare_keys_;
  std::list<engine::Ref<Phone_Object>> spare_links_;
};
