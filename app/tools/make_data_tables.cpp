// Writes the balance tables of resources/Data (all but the localization
// table) from the few curves below, so that the numbers stay consistent
// along module lines and generations. The JSON it writes is committed; run
// it again after changing a curve:
//
//   make_data_tables [output-dir]     (default: <source>/resources/Data)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "data/Battery_Info.h"
#include "data/Board_Info.h"
#include "data/Board_Slot.h"
#include "data/Buff_Data.h"
#include "data/Default_Game_Data.h"
#include "data/Event_Data.h"
#include "data/Level_Data.h"
#include "data/Module_Info.h"
#include "data/Path_Manager.h"
#include "engine/Engine.h"
#include "engine/JsonRecord.h"
#include "engine/Math.h"
#include "events/Buff_Type.h"

namespace {

constexpr int kGenerations = 5;
constexpr int kTiers = 2;  // modules per slot type and generation
// Every amount of gold the tables set (rewards, prices, development and
// battery costs, the starting gold) is this many times its curve. The repairs
// of the board and the battery pay by formulas of levels and module counts
// alone; a larger scale keeps them to minutes of the board's income.
constexpr int64_t kGoldScale = 3;

// A slot type: the generation it first appears in, touches per payout, and
// how its reward compares with the others of its generation.
struct SlotType {
  const char* name;
  int first_generation;
  int supply_gauge;
  double reward_factor;
  bool starts_placed;  // bought from the start of its generation
};

const std::vector<SlotType> kSlotTypes = {
    {"cpu", 1, 3, 1.00, true},     {"ram", 1, 4, 0.90, true},      {"rom", 1, 5, 0.85, false},
    {"camera", 1, 6, 1.20, false}, {"speaker", 1, 3, 0.80, false}, {"antenna", 1, 4, 0.95, false},
    {"wifi", 2, 5, 1.10, true},    {"gps", 2, 4, 1.05, false},     {"gpu", 3, 6, 1.30, true},
    {"sensor", 3, 3, 1.00, false}, {"nfc", 4, 4, 1.10, true},      {"fingerprint", 4, 5, 1.15, false},
    {"ai_chip", 5, 6, 1.40, true}, {"lidar", 5, 5, 1.25, false},
};

// Per generation: signal interval and cost, the battery capacity per touch,
// and the development price into the next board. The TP asked for is about
// what a player has earned by buying steadily for the time the board is meant
// to last; the gold is at most a quarter of an hour of what the board earns by
// then, so that nobody saves for long once the TP is there.
struct Generation {
  float signal_interval;
  float signal_cost;
  int32_t battery_charge;
  int64_t change_cost_gold;
  int32_t change_cost_tp;
  double breakdown_scale;  // on the base breakdown chances
};

const Generation kGeneration[kGenerations] = {
    {3.0f, 6, 5, 50'000, 200, 0.5},
    {2.6f, 8, 10, 1'500'000, 1'200, 0.75},
    {2.2f, 10, 20, 40'000'000, 2'400, 1.0},
    {1.9f, 12, 40, 600'000'000, 4'000, 1.1},
    {1.6f, 15, 80, 0, 0, 1.2},  // the last board develops no further
};

// Gold to upgrade each battery into the next one (the last has no next).
const int64_t kBatteryChangeCost[kGenerations * 3] = {
    400,        2'500,       15'000,      50'000,        200'000,       800'000,        3'000'000, 10'000'000,
    40'000'000, 150'000'000, 500'000'000, 1'500'000'000, 5'000'000'000, 15'000'000'000, 0,
};

// Base chances of the eight breakdown types (1/10,000 per check), in type order.
const int kBreakdownBase[8] = {500, 100, 200, 200, 100, 100, 300, 500};

int32_t ModuleKey(int generation, int type_index, int tier) { return generation * 1000 + (type_index + 1) * 10 + tier; }

// Module grade along all generations: 0 for generation 1 tier 1 up to 9.
int Grade(int generation, int tier) { return (generation - 1) * kTiers + (tier - 1); }

int64_t BaseReward(int grade) { return static_cast<int64_t>(std::llround(5.0 * kGoldScale * std::pow(3.5, grade))); }

// Round to two significant digits so the tables read well.
int64_t Nice(double value) {
  if (value < 100) return std::llround(value);
  double magnitude = std::pow(10.0, std::floor(std::log10(value)) - 1);
  return static_cast<int64_t>(std::llround(value / magnitude) * magnitude);
}

// How a generation's modules are priced, in units of the module's reward per
// touch: the first level-up and the purchase, and the top level. A tier takes
// about the same number of touches to climb on the first two boards; from the
// third on, a tier takes longer (more levels, dearer ones), as each board is
// meant to be played for longer.
struct ModuleCurve {
  double levelup_cost;
  double purchase_price;
  uint8_t level_max;
};
const ModuleCurve kModuleCurve[kGenerations] = {
    {10, 50, 10}, {10, 50, 10}, {15, 100, 12}, {15, 100, 12}, {15, 100, 15}};

// The last module of every line has a long run of levels whose price grows
// with the cube of the level, so that there is always something to buy on the
// last board and while its development runs, at an ever slower pace.
bool LastOfLine(int generation, int tier) { return generation == kGenerations && tier == kTiers; }
uint8_t LevelMax(int generation, int tier) {
  return LastOfLine(generation, tier) ? 99 : kModuleCurve[generation - 1].level_max;
}

std::vector<Module_Info> ModuleRows() {
  std::vector<Module_Info> modules;
  for (std::size_t t = 0; t < kSlotTypes.size(); ++t) {
    const SlotType& type = kSlotTypes[t];
    int previous = 0;
    for (int g = type.first_generation; g <= kGenerations; ++g) {
      for (int tier = 1; tier <= kTiers; ++tier) {
        const int grade = Grade(g, tier);
        const double reward = static_cast<double>(BaseReward(grade)) * type.reward_factor;
        Module_Info m;
        m.module_key_ = ModuleKey(g, static_cast<int>(t), tier);
        m.module_type_ = type.name;
        m.generation_ = static_cast<uint8_t>(g);
        m.name_ = "module_name_" + std::to_string(m.module_key_);
        m.texture_name_ = std::string(type.name) + "_" + std::to_string(g) + "_" + std::to_string(tier);
        m.supply_gauge_ = static_cast<uint8_t>(type.supply_gauge);
        m.reward_gold_ = std::max<int64_t>(1, std::llround(reward));
        const ModuleCurve& curve = kModuleCurve[g - 1];
        // A level-up costs some ten touches at first and grows with the square of the level.
        m.lvup_cost_ = Nice(reward * curve.levelup_cost);
        m.property_1_ = 2.0f;                               // each level adds 1/8 of the base reward per touch
        m.property_2_ = LastOfLine(g, tier) ? 3.0f : 2.0f;  // level-up price grows with L^2 (L^3) ...
        m.property_3_ = 18.0f;                              // ... by a quarter of the first price per step
        m.lv_max_ = LevelMax(g, tier);
        m.reward_levelup_tp_ = static_cast<uint8_t>(std::min(255, (g == 1 ? 1 : 2 * (g - 1)) + (tier - 1) * g));
        m.purchase_price_ = Nice(reward * curve.purchase_price);
        m.change_module_key_ = 0;
        m.prev_md_ = previous;
        m.reward_change_tp_ = static_cast<uint8_t>(std::min(255, 5 * g * tier));
        m.durability_ = 1000 * g;
        m.repair_cost_ = 20 + 5 * (g - 1);
        if (!modules.empty() && previous != 0) modules.back().change_module_key_ = m.module_key_;
        previous = m.module_key_;
        modules.push_back(m);
      }
    }
  }
  return modules;
}

// Where the battery sits on each board; slots keep clear of it.
const engine::Vec2 kBatteryPosition[kGenerations] = {{49, 56}, {-258, -532}, {31, 87}, {222, -194.5f}, {-172.6f, -181}};

engine::Vec2 PointAt(const std::vector<engine::Vec3>& route, double s) {
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    engine::Vec2 a = route[i].XY(), b = route[i + 1].XY();
    double length = (b - a).Length();
    if (s <= length || i + 2 == route.size()) {
      double u = length > 0 ? std::min(1.0, s / length) : 0;
      return a + (b - a) * static_cast<float>(u);
    }
    s -= length;
  }
  return route.back().XY();
}

double RouteLength(const std::vector<engine::Vec3>& route) {
  double total = 0;
  for (std::size_t i = 0; i + 1 < route.size(); ++i) total += (route[i + 1].XY() - route[i].XY()).Length();
  return total;
}

float Round1(float v) { return std::round(v * 10.0f) / 10.0f; }

// Where the heads-up display's buttons lie over the board (board-local,
// with room for a module around them): the development and repair buttons at
// the top right, the boosters at the bottom left and the modules-info button
// at the bottom right, and the bars along the top. A module there could not be
// tapped.
struct Box {
  float left, bottom, right, top;
  bool Holds(engine::Vec2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
};
const Box kUnderHud[] = {
    {220, 900, 720, 1280}, {-720, -1280, 130, -990}, {480, -1280, 720, -1080}, {-720, 1160, 720, 1280}};

bool UnderHud(engine::Vec2 p) {
  for (const Box& box : kUnderHud)
    if (box.Holds(p)) return true;
  return false;
}

// How often a signal running the whole route enters a module's collider at p
// (with some room to spare): a slot where the route comes back past it
// would be paid twice a trip.
int Passes(const std::vector<engine::Vec3>& route, engine::Vec2 p, double length) {
  constexpr float kReach = 48 + 24 + 18;  // half the module's box, the signal's radius, room
  int passes = 0;
  bool inside = false;
  for (double at = 0; at <= length; at += 2) {
    const engine::Vec2 q = PointAt(route, at);
    const bool now = std::abs(q.x - p.x) <= kReach && std::abs(q.y - p.y) <= kReach;
    passes += now && !inside;
    inside = now;
  }
  return passes;
}

// Spreads the slots evenly along the route, moving a slot further along when
// it would sit on the battery, under the heads-up display, too close to
// another slot or where the route passes it twice (routes fold back on
// themselves).
std::vector<engine::Vec2> SlotPositions(const std::vector<engine::Vec3>& route, std::size_t count,
                                        engine::Vec2 battery) {
  constexpr float kClearOfBattery = 260;
  constexpr float kClearOfSlot = 190;
  const double length = RouteLength(route);
  const double spacing = length / static_cast<double>(count);
  std::vector<engine::Vec2> placed;
  double s = spacing * 0.5;
  for (std::size_t i = 0; i < count; ++i) {
    const double from = std::max(s, spacing * (static_cast<double>(i) + 0.5));
    // Along the route from there, round to its start again when the end is full.
    engine::Vec2 p{};
    double walked = 0;
    for (; walked < length; walked += 5) {
      p = PointAt(route, std::fmod(from + walked, length));
      bool clear = (p - battery).Length() >= kClearOfBattery && !UnderHud(p);
      for (auto q : placed) clear = clear && (p - q).Length() >= kClearOfSlot;
      if (clear && Passes(route, p, length) == 1) break;
    }
    if (walked >= length) {
      std::cerr << "no room for slot " << i << " on a route of length " << length << "\n";
      std::exit(1);
    }
    placed.push_back({Round1(p.x), Round1(p.y)});
    s = from + walked + kClearOfSlot;
  }
  return placed;
}

std::vector<Board_Slot> SlotRows(const std::map<int32_t, std::vector<engine::Vec3>>& routes) {
  std::vector<Board_Slot> slots;
  for (int g = 1; g <= kGenerations; ++g) {
    std::vector<std::size_t> types;
    for (std::size_t t = 0; t < kSlotTypes.size(); ++t)
      if (kSlotTypes[t].first_generation <= g) types.push_back(t);
    auto positions = SlotPositions(routes.at(g), types.size(), kBatteryPosition[g - 1]);
    for (std::size_t i = 0; i < types.size(); ++i) {
      const SlotType& type = kSlotTypes[types[i]];
      Board_Slot slot;
      slot.generation_ = g;
      slot.module_slot_name_ = type.name;
      slot.module_key_ = ModuleKey(g, static_cast<int>(types[i]), 1);
      // Types bought from the start stay bought; a type new to this board
      // is a gift only when it is marked so.
      slot.placed_ = type.starts_placed && (type.first_generation == g || type.first_generation == 1);
      slot.position_x_ = positions[i].x;
      slot.position_y_ = positions[i].y;
      slot.module_scale_x_ = 1;
      slot.module_scale_y_ = 1;
      slot.angle_ = 0;
      slots.push_back(slot);
    }
  }
  return slots;
}

std::vector<Board_Info> BoardRows() {
  std::vector<Board_Info> boards;
  for (int g = 1; g <= kGenerations; ++g) {
    const Generation& gen = kGeneration[g - 1];
    Board_Info b;
    b.key_ = g;
    b.name_ = "board_name_" + std::to_string(g);
    b.generation_ = g;
    b.image_ = "board_" + std::to_string(g);
    b.change_cost_gold_ = gen.change_cost_gold * kGoldScale;
    b.change_cost_tp_ = gen.change_cost_tp;
    b.change_board_key_ = g < kGenerations ? g + 1 : 0;
    int count = 0;
    for (auto& t : kSlotTypes) count += t.first_generation <= g;
    b.slot_count_ = static_cast<uint8_t>(count);
    b.signal_cost_ = gen.signal_cost;
    b.signal_interval_ = gen.signal_interval;
    b.battery_charge_ = gen.battery_charge;
    boards.push_back(b);
  }
  return boards;
}

std::vector<Battery_Info> BatteryRows() {
  std::vector<Battery_Info> batteries;
  for (int g = 1; g <= kGenerations; ++g) {
    for (int grade = 1; grade <= 3; ++grade) {
      const int index = (g - 1) * 3 + grade - 1;
      Battery_Info b;
      b.key_ = index + 1;
      b.name_ = "battery_name_" + std::to_string(b.key_);
      b.image_ = "battery_" + std::to_string(g) + "_" + std::to_string(grade);
      b.generation_ = g;
      b.grade_ = static_cast<uint8_t>(grade);
      // A quarter more capacity with every battery along the chain.
      b.battery_capacity_ = static_cast<int32_t>(Nice(300 * std::pow(1.25, index)));
      b.change_cost_ = kBatteryChangeCost[index] * kGoldScale;
      b.change_battery_key_ = kBatteryChangeCost[index] > 0 ? b.key_ + 1 : 0;
      batteries.push_back(b);
    }
  }
  return batteries;
}

std::vector<Level_Data> LevelRows() {
  constexpr int kLevels = 60;
  constexpr double kFirst = 30;        // experience that ends level 1
  constexpr double kLast = 1'247'000;  // the experience cap ends the last level
  const double growth = std::pow(kLast / kFirst, 1.0 / (kLevels - 1));
  std::vector<Level_Data> levels;
  int32_t previous = 0;
  for (int k = 1; k <= kLevels; ++k) {
    Level_Data l;
    l.key_ = k;
    double exp = k == kLevels ? kLast : kFirst * std::pow(growth, k - 1);
    l.exp_ = std::max(previous + 1, static_cast<int32_t>(k == kLevels ? kLast : Nice(exp)));
    previous = l.exp_;
    char title[32];
    std::snprintf(title, sizeof title, "level_title_%02d", (k - 1) / 10 + 1);
    l.title_ = title;
    l.gold_ = static_cast<float>(k - 1);  // percent on offline earnings
    l.gem_reward_ = k == 1 ? 0 : (k % 5 == 0 ? 50 : 10);
    l.repair_buff_ = std::min(30, (k - 1) / 2);
    l.charge_buff_ = std::min(100, (k - 1) * 2);
    levels.push_back(l);
  }
  return levels;
}

// Bonus-switch buffs: every step adds gold, from step 5 the signals come
// faster, from step 10 breakdowns grow likelier.
constexpr int kSteps = 20;
int32_t GoldBuffKey(int step) { return 1000 + step; }
int32_t SignalBuffKey(int step) { return 2000 + step; }
int32_t BreakdownBuffKey(int step) { return 3000 + step; }

std::vector<Buff_Data> BuffRows() {
  std::vector<Buff_Data> buffs;
  for (int s = 1; s <= kSteps; ++s) buffs.push_back({GoldBuffKey(s), static_cast<int32_t>(Buff_Type::add_gold), 5 * s});
  for (int s = 5; s <= kSteps; ++s)
    buffs.push_back({SignalBuffKey(s), static_cast<int32_t>(Buff_Type::signal_output), 2 * s});
  for (int s = 10; s <= kSteps; ++s)
    buffs.push_back({BreakdownBuffKey(s), static_cast<int32_t>(Buff_Type::break_down), 25 * (s - 9)});
  return buffs;
}

std::vector<Event_Data> EventRows() {
  std::vector<Event_Data> events;
  for (int type = 1; type <= 8; ++type) {
    Event_Data e;
    e.key_ = type;
    e.type_ = "board";
    e.sub_type_ = static_cast<uint8_t>(type);
    int16_t* per_generation[kGenerations] = {&e.gne_1_, &e.gne_2_, &e.gne_3_, &e.gne_4_, &e.gne_5_};
    for (int g = 0; g < kGenerations; ++g)
      *per_generation[g] = static_cast<int16_t>(std::lround(kBreakdownBase[type - 1] * kGeneration[g].breakdown_scale));
    events.push_back(e);
  }
  for (int s = 1; s <= kSteps; ++s) {
    Event_Data e;
    e.key_ = 100 + s;
    e.type_ = "bonus";
    e.sub_type_ = static_cast<uint8_t>(s);
    e.gne_1_ = static_cast<int16_t>(GoldBuffKey(s));
    e.gne_2_ = static_cast<int16_t>(s >= 5 ? SignalBuffKey(s) : 0);
    e.gne_3_ = static_cast<int16_t>(s >= 10 ? BreakdownBuffKey(s) : 0);
    events.push_back(e);
  }
  return events;
}

Default_Game_Data DefaultData(const std::vector<Module_Info>& modules, const std::vector<Battery_Info>& batteries) {
  Default_Game_Data d;
  d.gold_ = 300 * kGoldScale;
  d.gem_ = 50;
  d.technical_point_ = 0;
  d.board_key_ = 1;
  d.battery_key_ = batteries.front().key_;
  d.remain_battery_ = batteries.front().battery_capacity_;
  for (const auto& m : modules) {
    if (m.generation_ != 1 || m.prev_md_ != 0) continue;
    for (const auto& t : kSlotTypes)
      if (m.module_type_ == t.name && t.starts_placed) {
        Save_Module_Data saved(m);
        saved.active_module_slot_ = 1;
        d.modules_.push_back(saved);
      }
  }
  return d;
}

// One row per line keeps the tables readable and their diffs small.
template <class Row>
std::string Table(const char* array_key, const std::vector<Row>& rows) {
  std::string out = std::string("{\"") + array_key + "\":[\n";
  for (std::size_t i = 0; i < rows.size(); ++i)
    out += "  " + engine::JsonRecord::ToJson(rows[i]) + (i + 1 < rows.size() ? ",\n" : "\n");
  return out + "]}\n";
}

void Write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) {
    std::cerr << "cannot write " << file << "\n";
    std::exit(1);
  }
  std::cout << "wrote " << file.string() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path dir =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(ZORVIK_SOURCE_DIR) / "resources" / "Data";
  std::filesystem::create_directories(dir);

  engine::Engine engine;
  auto* paths = Path_Manager::Instance();
  paths->ReadPath();

  auto modules = ModuleRows();
  auto batteries = BatteryRows();
  Write(dir / "BoardSlotData.json", Table("board_slots_", SlotRows(paths->waypoints_)));
  Write(dir / "BoardData.json", Table("board_infos_", BoardRows()));
  Write(dir / "BatteryData.json", Table("battery_infos_", batteries));
  Write(dir / "ModuleData.json", Table("modules_", modules));
  Write(dir / "LevelData.json", Table("level_", LevelRows()));
  Write(dir / "EventData.json", Table("event_infos_", EventRows()));
  Write(dir / "BuffData.json", Table("buffs_", BuffRows()));
  Write(dir / "SaveData.json", engine::JsonRecord::ToValue(DefaultData(modules, batteries)).dump(2) + "\n");
  return 0;
}
