#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/JsonRecord.h"
#include "engine/Log.h"
#include "engine/Resources.h"

// Reads one balance table: resource `path`, a JSON object whose member
// `array_key` holds the rows. A missing resource is false and silent. A text
// that is not such an object, or whose rows do not read, writes `error_line`
// (when not empty) and is false. Rows are handed to `add` in file order; the
// first one it refuses (a duplicate key) writes the error line and ends the
// load, leaving what was added so far.
template <class Wrapper, class Row>
bool LoadTable(std::string_view path, std::string_view array_key, std::vector<Row> Wrapper::*rows,
               std::string_view error_line, const std::function<bool(const Row&)>& add) {
  auto text = engine::Resources::LoadText(path);
  if (!text) return false;
  auto fail = [&](const std::string& detail) {
    if (error_line.empty()) return false;
    engine::Log::Error(error_line);
    engine::Log::Warning(std::string(path) + ": " + detail);
    return false;
  };
  auto json = engine::JsonRecord::Json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return fail("not a JSON object");
  auto array = json.find(std::string(array_key));
  if (array == json.end() || !array->is_array()) return fail("no \"" + std::string(array_key) + "\" array");
  Wrapper wrapper{};
  engine::JsonRecord::FromValue(json, wrapper);
  // The record reader leaves an array with a bad element empty as a whole.
  if ((wrapper.*rows).size() != array->size()) return fail("a row is not an object");
  std::size_t index = 0;
  for (const auto& row : wrapper.*rows) {
    if (!add(row)) return fail("row " + std::to_string(index) + " repeats a key");
    ++index;
  }
  return true;
}
