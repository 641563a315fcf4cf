/*
 * Puts the progress record back for a new game or a restart with bonus, and finds the booster time
 * texts by type. Reset marks values as not set with -1, while Reassemble sets this run's gold and
 * points to a real 0 and leaves only board and battery at -1. Both empty the module map, and the
 * booster setter and getter share one lookup.
 */
#include "data/Game_Data.h"

void Game_Data::Reset() {
  // The record is incomplete until the -1 values are filled, so it must not count as fit for
  // saving yet.
  vailde_data = false;
  gold_ = accumulate_gold_ = total_gold_ = -1;
  exp_ = new_exp_ = 0;
  have_technical_point_ = -1;
  accumulate_techinical_point = 0;
  total_accumulate_techinical_point_ = -1;
  board_key_ = remain_battery_ = battery_key_ = -1;
  last_connect_time_ = -1.0;
  play_time_ = accumulate_play_time_ = 0;
  battery_discharge_state_ = false;
  active_booster_count_ = active_repair_count_ = active_booster_signal_ = 0;
  gem_ = -1;
  reward_first_gem_ = reward_reassemble_gem_ = false;
  save_module_map_.Clear();
  board_upgrade_end_time_ = MinDateTimeText;
}

void Game_Data::Reassemble() {
  vailde_data = true;
  gold_ = 0;
  total_gold_ = 0;
  have_technical_point_ = 0;
  accumulate_techinical_point = 0;
  board_key_ = remain_battery_ = battery_key_ = -1;
  play_time_ = 0;
  save_module_map_.Clear();
  board_upgrade_end_time_ = MinDateTimeText;
}

namespace {
// One lookup serves both callers: from a const record it yields a pointer to const text, otherwise
// a writable one.
template <class Data>
auto* BoosterField(Data& data, int32_t type, bool end_time) {
  switch (type) {
    case 1:
      return end_time ? &data.boost_end_time_double_gold_ : &data.boost_start_time_double_gold_;
    case 2:
      return end_time ? &data.boost_end_time_double_signal_ : &data.boost_start_time_double_signal_;
    case 4:
      return end_time ? &data.boost_end_time_double_battery_ : &data.boost_start_time_double_battery_;
    default:
      // The deduced return type must be the same in every branch, so the null pointer is cast to
      // the field's pointer type.
      return static_cast<decltype(&data.boost_end_time_double_gold_)>(nullptr);
  }
}
}  // namespace

void Game_Data::SetBoosterTime(int32_t type, const std::string& time, bool end_time) {
  if (std::string* field = BoosterField(*this, type, end_time)) *field = time;
}

std::string Game_Data::GetBoosterTime(int32_t type, bool end_time) const {
  const std::string* field = BoosterField(*this, type, end_time);
  return field && !field->empty() ? *field : std::string(MinDateTimeText);
}
