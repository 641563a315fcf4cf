#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// The unqualified class name of a type, e.g. "Game_Data_Manager".
std::string DemangledName(const std::type_info& info);

template <class T>
const std::string& TypeName() {
  static const std::string name = DemangledName(typeid(T));
  return name;
}

}  // namespace engine
