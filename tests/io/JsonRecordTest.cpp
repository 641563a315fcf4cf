/*
 * Checks that JsonRecord turns text into records and back without losing anything. A record names
 * its members in a Fields template, and the same list drives both reading and writing. Reading is
 * lenient inside an object, where a value that does not fit leaves the member as it was, but
 * strict about the whole: anything other than a complete JSON object gives no record. The tests
 * compare whole records, so a change to a member that the text never named is caught as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include "engine/JsonRecord.h"

using engine::JsonRecord;

namespace {

enum class Colour : int32_t { Red = 0, Green = 1, Blue = 2 };

// The defaults are not zero or empty, so a kept default cannot be confused with a cleared member.
struct Inner {
  int16_t level_ = 1;
  std::string name_ = "inner";
  template <class F>
  void Fields(F& f) {
    f("level_", level_);
    f("name_", name_);
  }
  bool operator==(const Inner&) const = default;
};

// Has a member for each kind of value under test. The numbers start nonzero and different from one
// another, which shows up both a cleared member and a value stored in the wrong place.
struct Record {
  int8_t tiny = 1;
  int16_t small = 2;
  int32_t normal = 3;
  int64_t gold = 4;
  uint8_t byte_ = 5;
  float ratio = 0.5f;
  double precise = 0.25;
  bool flag = true;
  std::string text = "default";
  Colour colour = Colour::Green;
  std::vector<int32_t> list{1};
  std::vector<std::vector<int64_t>> grid;
  std::vector<Inner> inners;
  std::map<std::string, int32_t> counts;
  Inner inner;
  // The order of these calls is the order of the keys in the output. A member left out here would
  // still take part in the comparison below but would never be read or written.
  template <class F>
  void Fields(F& f) {
    f("tiny_", tiny);
    f("small_", small);
    f("normal_", normal);
    f("gem_", gold);  // key and member name differ
    f("byte_", byte_);
    f("ratio_", ratio);
    f("precise_", precise);
    f("flag_", flag);
    f("text_", text);
    f("colour_", colour);
    f("list_", list);
    f("grid_", grid);
    f("inners_", inners);
    f("counts_", counts);
    f("inner_", inner);
  }
  bool operator==(const Record&) const = default;
};

// Gives a default record with one member changed. T is deduced from both arguments and they must
// agree, so an int literal for the 64-bit gold needs With<int64_t> spelled out.
template <class T>
Record With(T Record::*member, T value) {
  Record r;
  r.*member = value;
  return r;
}

struct Single {
  float value_ = 0;
  template <class F>
  void Fields(F& f) {
    f("value_", value_);
  }
};

// Compares floats by their bits, because == calls -0.0 and 0.0 equal.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace

TEST(JsonRecordTest, ReadsTextIntoRecords) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<Record> expected;  // nothing: no record
  };
  const Record defaults;
  // Limits are tried from both sides: tiny_ accepts -128, while 128 is one too many and leaves the
  // default 1. The grid value 9007199254740993 is 2^53 + 1, which a double cannot hold, so it
  // shows that integers are not read through one. The long run of brackets must be refused without
  // exhausting the stack.
  const Case cases[] = {
      {"empty object keeps every default", "{}", defaults},
      {"unknown keys are ignored", R"({"zzz":[1,{"a":2}],"normal_":9,"Normal_":8})", With(&Record::normal, 9)},
      {"renamed key", R"({"gem_":77})", With<int64_t>(&Record::gold, 77)},
      {"wrong types keep the defaults",
       R"({"normal_":"9","text_":5,"flag_":1,"list_":{"a":1},"inner_":[],"ratio_":"0.5","grid_":7})", defaults},
      {"values beyond the declared width keep the defaults",
       R"({"tiny_":128,"small_":-32769,"byte_":-1,"normal_":2147483648})", defaults},
      {"widths at their limits", R"({"tiny_":-128,"small_":32767,"byte_":255,"normal_":-2147483648})",
       [] {
         Record r;
         r.tiny = -128;
         r.small = 32767;
         r.byte_ = 255;
         r.normal = std::numeric_limits<int32_t>::min();
         return r;
       }()},
      {"64-bit maximum", R"({"gem_":9223372036854775807})", With(&Record::gold, std::numeric_limits<int64_t>::max())},
      {"64-bit minimum", R"({"gem_":-9223372036854775808})", With(&Record::gold, std::numeric_limits<int64_t>::min())},
      {"64-bit overflow keeps the default", R"({"gem_":9223372036854775808})", defaults},
      {"whole numbers written as decimals are integers", R"({"normal_":5.0})", With(&Record::normal, 5)},
      {"fractions are not integers", R"({"normal_":5.5})", defaults},
      {"integers are floats", R"({"ratio_":3,"precise_":-2})",
       [] {
         Record r;
         r.ratio = 3;
         r.precise = -2;
         return r;
       }()},
      {"float beyond its range keeps the default", R"({"ratio_":1e39})", defaults},
      {"null keeps the default", R"({"ratio_":null,"text_":null})", defaults},
      {"enum from its number", R"({"colour_":2})", With(&Record::colour, Colour::Blue)},
      {"nested arrays", R"({"grid_":[[1,2],[],[9007199254740993]]})",
       With(&Record::grid, std::vector<std::vector<int64_t>>{{1, 2}, {}, {9007199254740993}})},
      {"an array with one bad element is left whole", R"({"list_":[1,"x",3],"grid_":[[1],[2.5]]})", defaults},
      {"empty array replaces the default", R"({"list_":[]})", With(&Record::list, std::vector<int32_t>{})},
      {"nested record fills only what it names", R"({"inner_":{"level_":7}})", With(&Record::inner, Inner{7, "inner"})},
      {"records inside arrays start from their defaults", R"({"inners_":[{"name_":"a"},{"level_":3}]})",
       With(&Record::inners, std::vector<Inner>{{1, "a"}, {3, "inner"}})},
      {"string map", R"({"counts_":{"x":1,"y":2}})",
       With(&Record::counts, std::map<std::string, int32_t>{{"x", 1}, {"y", 2}})},
      {"escaped and non-ASCII text", R"({"text_":"a\"b\\c\n\u00e9한"})",
       With<std::string>(&Record::text, "a\"b\\c\né한")},
      {"empty text", "", std::nullopt},
      {"not JSON", "gem_=5", std::nullopt},
      {"cut short", R"({"gem_":5,"text_":"ab)", std::nullopt},
      {"an array", "[1,2]", std::nullopt},
      {"a number", "5", std::nullopt},
      {"a string", "\"{}\"", std::nullopt},
      {"deep junk", std::string(100000, '['), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = JsonRecord::FromJson<Record>(c.text);
    // Stops the test on a mismatch, so both sides hold a record when they are dereferenced below.
    ASSERT_EQ(read.has_value(), c.expected.has_value());
    if (read) {
      EXPECT_TRUE(*read == *c.expected) << JsonRecord::ToJson(*read);
    }
  }
}

// Uses the lowest 64-bit value, nested arrays and text that needs escaping, since these are the
// likeliest to change on the way out and back.
TEST(JsonRecordTest, WritesKeysInDeclarationOrderAndReadsBackEqual) {
  Record r;
  r.gold = std::numeric_limits<int64_t>::min();
  r.grid = {{1}, {2, 3}};
  r.inners = {{4, "four"}};
  r.counts = {{"k", 1}};
  r.text = "tab\there \"q\" 日本";
  const std::string text = JsonRecord::ToJson(r);
  // Compares only the text before byte_, which is enough to show the order and that gold is
  // written under its key gem_.
  EXPECT_EQ(text.substr(0, text.find(",\"byte_\"")),
            R"({"tiny_":1,"small_":2,"normal_":3,"gem_":-9223372036854775808)");
  EXPECT_EQ(text.find('\n'), std::string::npos);
  auto back = JsonRecord::FromJson<Record>(text);
  ASSERT_TRUE(back);
  EXPECT_TRUE(*back == r);
}

// A float must be printed with just enough digits to read back as itself. Printed as a double,
// 0.1f would come out as 0.10000000149011612.
TEST(JsonRecordTest, FloatsRoundTripBitForBitAndPrintShort) {
  EXPECT_EQ(JsonRecord::ToJson(Single{0.1f}), R"({"value_":0.1})");
  EXPECT_EQ(JsonRecord::ToJson(Single{1.2345f}), R"({"value_":1.2345})");

  std::vector<float> values = {0.1f,
                               1.2345f,
                               -0.0f,
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::lowest(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min(),
                               16777217.0f,
                               3.14159274f};
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937 random(12345);
  std::uniform_int_distribution<uint32_t> bits;
  while (values.size() < 20000) {
    // Random bit patterns reach every exponent, including the denormals, which a uniform range of
    // values would hardly touch.
    uint32_t u = bits(random);
    float f;
    std::memcpy(&f, &u, sizeof f);
    // Infinities and NaN are left out because they are written as null and cannot come back.
    if (std::isfinite(f)) values.push_back(f);
  }
  for (float f : values) {
    auto back = JsonRecord::FromJson<Single>(JsonRecord::ToJson(Single{f}));
    ASSERT_TRUE(back);
    ASSERT_EQ(Bits(back->value_), Bits(f)) << JsonRecord::ToJson(Single{f});
  }
}

// JSON has no form for these numbers, so they do not survive a round trip: the null is read as a
// missing value, and ratio returns as 0.5 and precise as 0.25.
TEST(JsonRecordTest, NonFiniteNumbersWriteAsNullAndReadAsDefault) {
  Record r;
  r.ratio = std::numeric_limits<float>::infinity();
  r.precise = std::numeric_limits<double>::quiet_NaN();
  const std::string text = JsonRecord::ToJson(r);
  EXPECT_NE(text.find(R"("ratio_":null,"precise_":null)"), std::string::npos);
  auto back = JsonRecord::FromJson<Record>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ratio, Record{}.ratio);
  EXPECT_EQ(back->precise, Record{}.precise);
}

// Unlike FromJson, which starts from the defaults, this fills an existing record: normal stays 50
// and does not fall back to 3.
TEST(JsonRecordTest, OverwriteKeepsCurrentValuesForAbsentKeys) {
  Record r;
  r.normal = 50;
  r.text = "kept";
  EXPECT_TRUE(JsonRecord::FromJsonOverwrite(R"({"gem_":1})", r));
  EXPECT_EQ(r.normal, 50);
  EXPECT_EQ(r.text, "kept");
  EXPECT_EQ(r.gold, 1);
  // Text that is not an object is refused and leaves the record as the previous call made it.
  EXPECT_FALSE(JsonRecord::FromJsonOverwrite("[]", r));
  EXPECT_EQ(r.gold, 1);
}
