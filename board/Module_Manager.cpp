#include "board/Module_Manager.h"

#include "data/TableLoader.h"

bool Module_Manager::ReadModuleData() {
  module_map_.Clear();
  return LoadTable<Module_Data, Module_Info>(
      "Data/ModuleData", "modules_", &Module_Data::modules_, "ModuleData load error", [this](const Module_Info& row) {
        return module_map_.Add(row.module_key_, std::make_shared<const Module_Info>(row));
      });
}

bool Module_Manager::GetModuleInfo(int32_t module_key, std::shared_ptr<const Module_Info>& value) const {
  auto* found = module_map_.Find(module_key);
  value = found ? *found : nullptr;
  return found != nullptr;
}
