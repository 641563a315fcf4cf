// The JSON record reader on records of every supported field type and on the
// game's saved progress and modules: any text reads as a record or as none,
// and what it reads writes back to a text that reads as the same record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/Game_Data.h"
#include "data/Save_Modules.h"
#include "engine/JsonRecord.h"

namespace {

enum class Kind : int16_t { A = 1, B = 2 };

struct Inner {
  uint8_t small = 0;
  std::string name;
  template <class F>
  void Fields(F& f) {
    f("small", small);
    f("name", name);
  }
};

struct Every {
  bool flag = false;
  int8_t i8 = 0;
  uint16_t u16 = 0;
  int32_t i32 = -1;
  uint32_t u32 = 0;
  int64_t i64 = 0;
  uint64_t u64 = 0;
  float f = 0;
  double d = 0;
  std::string text;
  Kind kind = Kind::A;
  std::vector<int32_t> numbers;
  std::vector<Inner> inners;
  std::map<std::string, double> table;
  Inner inner;
  template <class F>
  void Fields(F& f) {
    f("flag", flag);
    f("i8", i8);
    f("u16", u16);
    f("i32", i32);
    f("u32", u32);
    f("i64", i64);
    f("u64", u64);
    f("f", this->f);
    f("d", d);
    f("text", text);
    f("kind", kind);
    f("numbers", numbers);
    f("inners", inners);
    f("table", table);
    f("inner", inner);
  }
};

template <class T>
void RoundTrip(std::string_view text) {
  auto record = engine::JsonRecord::FromJson<T>(text);
  if (!record) return;
  const std::string written = engine::JsonRecord::ToJson(*record);
  auto back = engine::JsonRecord::FromJson<T>(written);
  if (!back) std::abort();
  if (engine::JsonRecord::ToJson(*back) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RoundTrip<Every>(text);
  RoundTrip<Game_Data>(text);
  RoundTrip<Save_Modules>(text);
  return 0;
}
