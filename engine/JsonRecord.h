#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Plain records to and from JSON text. A record lists its fields once, in
// order, in a `Fields` member template; the same list drives writing and
// reading, so the two never drift apart.
//
//   struct Save_Module_Data {
//     int32_t level_ = 1;
//     std::string module_key_;
//     template <class F> void Fields(F& f) {
//       f("level_", level_);
//       f("module_key_", module_key_);
//     }
//   };
//   struct Game_Data {
//     int64_t gold = -1;                       // the key need not be the member name
//     int32_t experience = 0;
//     std::vector<Save_Module_Data> modules;   // arrays and nested records
//     template <class F> void Fields(F& f) {
//       f("gem_", gold);
//       f("exp_", experience);
//       f("modules_", modules);
//     }
//   };
//   std::string text = engine::JsonRecord::ToJson(data);   // {"gem_":-1,"exp_":0,"modules_":[]}
//   std::optional<Game_Data> back = engine::JsonRecord::FromJson<Game_Data>(text);
//
// Writing: one compact object, keys in declaration order. Reading: unknown keys
// are ignored; a missing key, or one whose value has the wrong type or does not
// fit the declared width, leaves that field as it was (its default); an array
// with any bad element is left whole. Text that is not a JSON object reads as
// no record. Supported field types: bool, every integer width, float (written
// in its shortest form, so it reads back bit-identical), double, std::string,
// enums (as their underlying integer), std::vector<T>, std::map<std::string, T>
// and nested records. Non-finite floats are written as null and read back as
// the default.
class JsonRecord {
 public:
  using Json = nlohmann::ordered_json;

  template <class T>
  static std::string ToJson(const T& record) {
    return ToValue(record).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }

  template <class T>
  static std::optional<T> FromJson(std::string_view text) {
    T record{};
    if (!FromJsonOverwrite(text, record)) return std::nullopt;
    return record;
  }

  // Reads into an existing record: fields absent from the text keep their
  // current values. False (record untouched) when the text is no JSON object.
  template <class T>
  static bool FromJsonOverwrite(std::string_view text, T& record) {
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) return false;
    return FromValue(value, record);
  }

  // The same on parsed values, for callers that embed records in other JSON.
  template <class T>
  static Json ToValue(const T& value) {
    Json out;
    Write(out, value);
    return out;
  }
  template <class T>
  static bool FromValue(const Json& value, T& out) {
    return Read(value, out);
  }

 private:
  struct Probe {
    template <class V>
    void operator()(std::string_view, V&) {}
  };

 public:
  template <class T>
  static constexpr bool IsRecord = requires(T& t, Probe& p) {
    t.Fields(p);
  };

 private:
  template <class T>
  struct IsVector : std::false_type {};
  template <class T, class A>
  struct IsVector<std::vector<T, A>> : std::true_type {};
  template <class T>
  struct IsStringMap : std::false_type {};
  template <class T, class C, class A>
  struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

  struct Writer {
    Json* out;
    template <class V>
    void operator()(std::string_view key, const V& value) {
      Write((*out)[std::string(key)], value);
    }
  };
  struct Reader {
    const Json* in;
    template <class V>
    void operator()(std::string_view key, V& value) {
      auto it = in->find(std::string(key));
      if (it == in->end()) return;
      V parsed = value;
      if (Read(*it, parsed)) value = std::move(parsed);
    }
  };

  template <class T>
  static void Write(Json& out, const T& value) {
    if constexpr (IsRecord<T>) {
      out = Json::object();
      Writer writer{&out};
      // Fields() only reads the members here; the list is shared with reading.
      const_cast<T&>(value).Fields(writer);
    } else if constexpr (std::is_same_v<T, bool>) {
      out = value;
    } else if constexpr (std::is_enum_v<T>) {
      Write(out, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, float>) {
      if (!std::isfinite(value)) {
        out = nullptr;
        return;
      }
      // The shortest text that reads back as this float, held as the double
      // of that text, so the output is "0.1" and not "0.10000000149011612".
      char buffer[32];
      auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
      double shortest = 0;
      std::from_chars(buffer, end, shortest);
      out = shortest;
    } else if constexpr (std::is_same_v<T, double>) {
      if (std::isfinite(value))
        out = value;
      else
        out = nullptr;
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
      out = static_cast<int64_t>(value);
    } else if constexpr (std::is_integral_v<T>) {
      out = static_cast<uint64_t>(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      out = std::string(std::string_view(value));
    } else if constexpr (IsVector<T>::value) {
      out = Json::array();
      for (const auto& item : value) {
        Json element;
        Write(element, item);
        out.push_back(std::move(element));
      }
    } else if constexpr (IsStringMap<T>::value) {
      out = Json::object();
      for (const auto& [key, item] : value) Write(out[key], item);
    } else {
      static_assert(sizeof(T) == 0, "JsonRecord: unsupported field type");
    }
  }

  template <class T>
  static bool Read(const Json& in, T& out) {
    if constexpr (IsRecord<T>) {
      if (!in.is_object()) return false;
      Reader reader{&in};
      out.Fields(reader);
      return true;
    } else if constexpr (std::is_same_v<T, bool>) {
      if (!in.is_boolean()) return false;
      out = in.get<bool>();
      return true;
    } else if constexpr (std::is_enum_v<T>) {
      std::underlying_type_t<T> raw{};
      if (!Read(in, raw)) return false;
      out = static_cast<T>(raw);
      return true;
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!in.is_number()) return false;
      double d = in.get<double>();
      // Above this a double rounds to infinity as a float; just below, to the largest float.
      if (std::is_same_v<T, float> && std::fabs(d) >= std::ldexp(1.0, 128) - std::ldexp(1.0, 103)) return false;
      out = static_cast<T>(d);
      return true;
    } else if constexpr (std::is_integral_v<T>) {
      return ReadInteger(in, out);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!in.is_string()) return false;
      out = in.get<std::string>();
      return true;
    } else if constexpr (IsVector<T>::value) {
      if (!in.is_array()) return false;
      T items;
      items.reserve(in.size());
      for (const auto& element : in) {
        typename T::value_type item{};
        if (!Read(element, item)) return false;
        items.push_back(std::move(item));
      }
      out = std::move(items);
      return true;
    } else if constexpr (IsStringMap<T>::value) {
      if (!in.is_object()) return false;
      T items;
      for (auto it = in.begin(); it != in.end(); ++it) {
        typename T::mapped_type item{};
        if (!Read(it.value(), item)) return false;
        items.emplace(it.key(), std::move(item));
      }
      out = std::move(items);
      return true;
    } else {
      static_assert(sizeof(T) == 0, "JsonRecord: unsupported field type");
    }
  }

  template <class T>
  static bool ReadInteger(const Json& in, T& out) {
    using Limits = std::numeric_limits<T>;
    if (in.is_number_unsigned()) {
      uint64_t v = in.get<uint64_t>();
      if (v > static_cast<uint64_t>(Limits::max())) return false;
      out = static_cast<T>(v);
      return true;
    }
    if (in.is_number_integer()) {
      int64_t v = in.get<int64_t>();
      if constexpr (std::is_signed_v<T>) {
        if (v < static_cast<int64_t>(Limits::min()) || v > static_cast<int64_t>(Limits::max())) return false;
      } else {
        if (v < 0 || static_cast<uint64_t>(v) > static_cast<uint64_t>(Limits::max())) return false;
      }
      out = static_cast<T>(v);
      return true;
    }
    if (in.is_number_float()) {
      // Other writers put whole numbers as 5.0; accept those, nothing fractional.
      double d = in.get<double>();
      if (std::trunc(d) != d) return false;
      if (d < static_cast<double>(Limits::min()) || d >= std::ldexp(1.0, Limits::digits)) return false;
      out = static_cast<T>(d);
      return true;
    }
    return false;
  }
};

}  // namespace engine
