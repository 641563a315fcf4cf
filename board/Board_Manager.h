#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Battery_Info.h"
#include "data/Board_Info.h"
#include "data/Board_Slot.h"
#include "data/OrderedMap.h"
#include "engine/Clocks.h"
#include "engine/Handle.h"
#include "flow/SceneSingleton.h"

class MainBoard;

// Owner of the board, slot and battery tables.
class Board_Manager : public SceneSingleton<Board_Manager> {
 public:
  engine::Ref<MainBoard> main_board_;  // set when the scene is built

  // Slot key: module_slot_name_ "_" generation_, e.g. "cpu_2".
  OrderedMap<std::string, std::shared_ptr<const Board_Slot>> slot_map_;
  OrderedMap<int32_t, std::shared_ptr<const Board_Info>> board_map_;
  OrderedMap<int32_t, std::shared_ptr<const Battery_Info>> battery_map_;

  void LoadData();
  bool LoadBoardSlotData();
  bool LoadBoardData();
  bool LoadBatteryData();

  bool GetBoardInfo(int32_t key, std::shared_ptr<const Board_Info>& value) const;
  bool GetBatteryInfo(int32_t key, std::shared_ptr<const Battery_Info>& value) const;
  bool GetBoardSlotInfo(int32_t generation, const std::string& key, std::shared_ptr<const Board_Slot>& value) const;
  // Every slot of the generation in table order; false and empty when none.
  bool GetBoardSlots(int32_t generation, std::vector<std::shared_ptr<const Board_Slot>>& slots) const;

  static std::string SlotKey(const std::string& slot_name, int32_t generation);

  // A board development is under way: its end time is recorded (neither
  // empty nor the minimum date).
  bool IsProcessBoardDevelopment() const;
  // A development is under way and the real time has reached its end.
  bool IsBoardDevelopmentComplete() const;
  // The recorded end of the development, when one is under way. An end time
  // that does not read as a date counts as reached, so a development already
  // paid for can always be finished.
  static std::optional<engine::DeviceTime> DevelopmentEndTime();
  // The server-corrected clock development is measured with.
  static engine::DeviceTime RealTime();

  // Gold a repaired battery pays: property × 3^G × n × (G + D)^4, with n the
  // bought modules in the save, G and D the battery's generation and grade.
  int64_t GetBatteryRepairReward(int32_t battery_key, float property) const;
  // Gold a repaired board pays: property × 2 × (G × S)², S the summed levels of the bought modules.
  int64_t GetBoardRepairReward(int32_t key, float property) const;
  // What a reassembly is worth: one per thousand TP earned this run.
  static int32_t GetCurrentReassembleRewardValue();

 protected:
  // Once the next board can be developed, its hint, once per generation.
  void FixedUpdate() override;
};
