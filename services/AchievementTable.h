#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/AchievementData.h"

// The achievement table "Data/Achievements": its rows in the table's order.
// The service reads the same file (key_ and hidden_ only), so the game adds no
// fields of its own; names and texts are localization keys made from the id.
namespace AchievementTable {

// Nothing when the text is not an object with the array "achievements"; rows
// without a key are left out.
std::optional<std::vector<AchievementData>> Parse(const std::string& text);

// The shipped table, read once (empty when it is missing or unreadable).
const std::vector<AchievementData>& Shipped();

// The localization keys of an achievement's name and of what it asks for.
std::string NameKey(const std::string& id);
std::string TextKey(const std::string& id);

}  // namespace AchievementTable
