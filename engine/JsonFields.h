#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// Fields of an answer read from outside: a field that is missing, or of
// another type, reads as empty, 0 or false, so an odd answer never throws.
inline std::string JsonText(const nlohmann::json& json, const char* key) {
  if (!json.is_object()) return {};
  auto it = json.find(key);
  return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

inline int64_t JsonInteger(const nlohmann::json& json, const char* key) {
  if (!json.is_object()) return 0;
  auto it = json.find(key);
  return it != json.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

inline double JsonNumber(const nlohmann::json& json, const char* key) {
  if (!json.is_object()) return 0;
  auto it = json.find(key);
  return it != json.end() && it->is_number() ? it->get<double>() : 0.0;
}

inline bool JsonFlag(const nlohmann::json& json, const char* key) {
  if (!json.is_object()) return false;
  auto it = json.find(key);
  return it != json.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace engine
