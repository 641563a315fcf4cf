#pragma once

#include <cstdint>
#include <memory>

#include "data/Module_Info.h"
#include "data/OrderedMap.h"
#include "flow/SceneSingleton.h"

// Owner of the module table.
class Module_Manager : public SceneSingleton<Module_Manager> {
 public:
  OrderedMap<int32_t, std::shared_ptr<const Module_Info>> module_map_;

  // Forgets the table, then reads "Data/ModuleData".
  bool ReadModuleData();
  bool GetModuleInfo(int32_t module_key, std::shared_ptr<const Module_Info>& value) const;
};
