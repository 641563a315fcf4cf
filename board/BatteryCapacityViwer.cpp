/*
 * Turns the battery's current and maximum capacity into a level picture and a coloured text.
 * UpdateCapacity works out a percentage, maps it to a level and touches the pictures just when
 * that level differs from the remembered one; the text is rebuilt on each call that finds a text
 * object.
 */
#include "board/BatteryCapacityViwer.h"

#include <charconv>

#include "board/Battery.h"
#include "board/MainBoard.h"
#include "data/CommonValue.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "flow/Singleton.h"

namespace {
void Append(std::string& out, int64_t value) {
  // An int64_t needs at most 19 digits and a sign, so 24 characters are enough.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}
}  // namespace

// UpdateCapacity cuts the percentage to a whole number first: 149 of 200 is 74.5, arrives as 74
// and gives level 3, while 150 of 200 gives 4.
int32_t BatteryCapacityViwer::LevelOf(int32_t percent) {
  if (percent > 74) return 4;
  if (percent >= 50) return 3;
  if (percent >= 25) return 2;
  if (percent >= 10) return 1;
  return 0;
}

void BatteryCapacityViwer::UpdateCapacity(int32_t cur_capacity, int32_t max_capacity) {
  const int32_t percent =
      max_capacity > 0
          ? static_cast<int32_t>(static_cast<float>(cur_capacity) / static_cast<float>(max_capacity) * 100.0f)
          : 0;
  const int32_t level = LevelOf(percent);
  if (level != active_image_index_) {
    for (auto& image : images_)
      if (engine::GameObject* o = image.Get()) o->SetActive(false);
    if (level < static_cast<int32_t>(images_.size()))
      if (engine::GameObject* o = images_[static_cast<std::size_t>(level)].Get()) o->SetActive(true);
    active_image_index_ = level;
  }

  engine::Text* text = capacity_text_.Get();
  if (!text) return;
  // Built in place in the shared builder: this runs with every signal.
  CommonValue& common = Singleton<CommonValue>::Instance();
  common.ClearString();
  std::string& out = common.my_stringbuilder_;
  out += level >= 3 ? "<color=lime>" : "<color=red>";
  Append(out, cur_capacity);
  out += "</color>/<color=silver>";
  Append(out, max_capacity);
  out += "</color>";
  int32_t base = 0;
  if (const MainBoard* board = MainBoard::Current())
    if (const Battery* battery = board->battery_.Get()) base = battery->Battery_Init_Max_Capacity();
  // With 300 of 600 and a base of 500 the text reads 300/600(+100).
  if (max_capacity > base) {
    out += "<color=#edff9aff>(+";
    Append(out, max_capacity - base);
    out += ")</color>";
  }
  text->AssignText(out);
}
