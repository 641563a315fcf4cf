#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// URL-encoded form fields (application/x-www-form-urlencoded).
namespace service {

// The fields by name (the first of a repeated name); nullopt for a broken
// escape.
std::optional<std::map<std::string, std::string>> ParseForm(std::string_view body);

// A decimal whole number that fits 64 bits, with an optional minus sign.
std::optional<long long> ParseWhole(std::string_view text);

}  // namespace service
