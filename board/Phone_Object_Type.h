#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The kinds of pooled objects; each is made from the template at its path.
enum class Phone_Object_Type : int32_t {
  Object_MoveText = 0,
  Object_Levelup = 1,
  Object_Effect_Charge_L = 2,
  Object_Effect_Charge_S = 3,
  Object_Effect_Boost = 4,
  Object_Effect_Boost_Small = 5,
  Object_Effect_Water = 6,
  Object_Effect_Smoke = 7,
  Object_Effect_Rust = 8,
  Object_Effect_Signal = 9,
  Object_Effect_Sparks = 10,
  Object_Effect_Loading = 11,
  Object_Effect_Broken = 12,
  Object_Effect_Charge = 13,
  Object_Simple_Module_Info = 14,
  Object_Effect_Signal_Light = 15,
  Object_Max = 16,
};

constexpr int32_t kPhoneObjectTypeCount = static_cast<int32_t>(Phone_Object_Type::Object_Max);

// Template path of each kind, indexed by its value.
inline constexpr std::array<std::string_view, kPhoneObjectTypeCount> kPhoneObjectPaths = {
    "Prefabs/Fx/Reward_Fx",
    "Prefabs/Fx/Levelup_Fx",
    "Effects/boost_charge_00_L",
    "Effects/boost_charge_00_S",
    "Effects/boost_battery",
    "Effects/boost_battery_Small",
    "Effects/water_00",
    "Effects/smoke",
    "Effects/rust_00",
    "Prefabs/Fx/Electric_Fx_Make",
    "Effects/sparks_00",
    "Effects/Loading_Plane",
    "Effects/broken_00",
    "Effects/battery_charge",
    "Prefabs/Fx/SimpleModuleInfo",
    "Effects/elec_ball_effect_light",
};

// Empty for Object_Max and anything outside the table.
constexpr std::string_view PhoneObjectPath(Phone_Object_Type type) {
  const auto index = static_cast<int32_t>(type);
  return index >= 0 && index < kPhoneObjectTypeCount ? kPhoneObjectPaths[static_cast<std::size_t>(index)]
                                                     : std::string_view{};
}
