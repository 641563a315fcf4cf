/*
 * Hands out effect objects by key and takes them back for reuse. Create prefers a parked instance
 * over a new one and registers it in object_map_; DeleteObject removes the key and either parks
 * the instance in recycle_list or has it destroyed. An instance is thus reached by key only while
 * in use, and a key kept after that finds nothing, even once the same object serves again under a
 * new key.
 */
#include "board/Object_Manager.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

using T = Phone_Object_Type;

// The table's order, except that the light signal follows the signal.
const Phone_Object_Type Object_Manager::kLoadOrder[kPhoneObjectTypeCount] = {
    T::Object_MoveText,
    T::Object_Levelup,
    T::Object_Effect_Charge_L,
    T::Object_Effect_Charge_S,
    T::Object_Effect_Boost,
    T::Object_Effect_Boost_Small,
    T::Object_Effect_Water,
    T::Object_Effect_Smoke,
    T::Object_Effect_Rust,
    T::Object_Effect_Signal,
    T::Object_Effect_Signal_Light,
    T::Object_Effect_Sparks,
    T::Object_Effect_Loading,
    T::Object_Effect_Broken,
    T::Object_Effect_Charge,
    T::Object_Simple_Module_Info,
};

void Object_Manager::Start() {
  Is_Ready_ = false;
  StartCoroutine(LoadTemplatesRoutine());
}

engine::Routine Object_Manager::LoadTemplatesRoutine() {
  co_await engine::WaitSeconds{kLoadDelaySeconds};
  for (auto type : kLoadOrder) {
    LoadTemplate(type);
    co_await engine::NextFrame{};
  }
  // Set even when some kinds had no template, since LoadTemplate's result is not looked at. A kind
  // can be created as soon as its own template is in, before this turns true.
  Is_Ready_ = true;
}

bool Object_Manager::LoadTemplate(Phone_Object_Type type) {
  const std::string path(PhoneObjectPath(type));
  if (path.empty() || !engine::Resources::HasTemplate(path)) return false;
  template_map_[type] = path;
  return true;
}

engine::GameObject* Object_Manager::Create(Phone_Object_Type type) {
  Phone_Object* instance = GetRecycleObject(type);
  if (!instance) {
    auto found = template_map_.find(type);
    if (found == template_map_.end()) return nullptr;
    engine::GameObject* made = engine::Resources::Instantiate(scene(), found->second);
    if (!made) return nullptr;
    instance = made->GetComponent<Phone_Object>();
    if (!instance) {
      scene().Destroy(made);
      return nullptr;
    }
  }
  engine::GameObject& object = instance->gameObject();
  object.SetAsLastSibling();
  // Reused instances get a fresh key too. Both fields must be set before the instance can be
  // parked again: Register files it by key_, and GetRecycleObject matches on type_.
  instance->key_ = ++key_;
  instance->type_ = type;
  Register(instance);
  return &object;
}

void Object_Manager::Register(Phone_Object* instance) {
  if (spare_keys_.empty()) {
    object_map_[instance->key_] = instance;
    return;
  }
  // An extracted map node may have its key changed and be inserted again without allocating. Keys
  // only go up, so the insert doesn't meet an existing entry.
  auto node = std::move(spare_keys_.back());
  spare_keys_.pop_back();
  node.key() = instance->key_;
  node.mapped() = instance;
  object_map_.insert(std::move(node));
}

void Object_Manager::Park(Phone_Object* instance) {
  if (spare_links_.empty()) {
    recycle_list.emplace_back(instance);
    return;
  }
  // Splicing moves the link itself, so the list's new last element is the spare one, ready to take
  // the instance.
  recycle_list.splice(recycle_list.end(), spare_links_, spare_links_.begin());
  recycle_list.back() = instance;
}

int32_t Object_Manager::AttachEffect(Phone_Object_Type type, engine::GameObject* parent, float lifetime,
                                     bool force_destory) {
  engine::GameObject* object = Create(type);
  if (!object) return -1;
  // The parent comes first because the position and scale below are relative to it. Both are reset
  // since a reused instance may carry values from its last use.
  object->SetParent(parent);
  object->transform().localPosition = {0, 0, -2};
  object->transform().localScale = {1, 1};
  auto* instance = object->GetComponent<Phone_Object>();
  if (!instance) {
    scene().Destroy(object);
    return -1;
  }
  if (lifetime > 0) instance->life_time_ = lifetime;
  instance->force_destory_ = force_destory;
  instance->ActiveObject();
  return instance->key_;
}

Phone_Object* Object_Manager::FindObject(int32_t key) {
  auto found = object_map_.find(key);
  if (found == object_map_.end()) return nullptr;
  Phone_Object* instance = found->second.Get();
  if (instance && !instance->gameObject().PendingDestroy()) return instance;
  // The object is already gone, so this only drops the entry; the force flag has no effect here.
  DeleteObject(key, true);
  return nullptr;
}

void Object_Manager::DeleteObject(int32_t key, bool force_destory) {
  auto found = object_map_.find(key);
  if (found == object_map_.end()) return;
  engine::Ref<Phone_Object> instance = found->second;
  // The key goes before the instance is parked or destroyed, so a second delete with the same key
  // does nothing and can't park the instance twice.
  auto node = object_map_.extract(found);
  node.mapped().Reset();
  spare_keys_.push_back(std::move(node));
  Phone_Object* live = instance.Get();
  if (!live || live->gameObject().PendingDestroy()) return;
  if (force_destory) {
    // Hidden at once, as the destruction itself comes 3 s later.
    live->gameObject().SetActive(false);
    live->Destory_Phone_Object();
  } else {
    AddRecycleObject(live);
  }
}

void Object_Manager::DeleteAllObject() {
  // Works on a copy because parking calls DisablePhoneObject, an overridable hook that could
  // change the map during the loop. Instances are parked here even if their force_destory_ is set.
  const auto live = object_map_;
  object_map_.clear();
  for (const auto& [key, instance] : live)
    if (Phone_Object* object = instance.Get(); object && !object->gameObject().PendingDestroy())
      AddRecycleObject(object);
}

Phone_Object* Object_Manager::GetRecycleObject(Phone_Object_Type type) {
  for (auto it = recycle_list.begin(); it != recycle_list.end();) {
    Phone_Object* parked = it->Get();
    if (!parked) {
      it = recycle_list.erase(it);  // destroyed with its parent while parked
      continue;
    }
    if (parked->type_ != type) {
      ++it;
      continue;
    }
    // Emptied before it becomes a spare, so the spare list refers to no instance. The first match
    // ends the search; dead entries met on the way are removed.
    it->Reset();
    spare_links_.splice(spare_links_.end(), recycle_list, it);
    if (parked->gameObject().PendingDestroy()) {
      engine::Log::Warning("GetRecycleObject gameobject null");
      return nullptr;
    }
    parked->gameObject().SetActive(true);
    return parked;
  }
  return nullptr;
}

bool Object_Manager::AddRecycleObject(Phone_Object* obj) {
  if (!obj || obj->gameObject().PendingDestroy()) return true;
  // Runs while the object is still active, so an override can act on it before it is switched off.
  obj->DisablePhoneObject();
  obj->gameObject().SetActive(false);
  Park(obj);
  return true;
}
