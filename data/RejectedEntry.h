#pragma once

#include <filesystem>
#include <optional>
#include <string>

// A stored entry the game refuses (its digest does not match) is not simply
// forgotten: its value and both digest entries are written, in the preference
// file's own form, beside the preference file as "<file>.rejected" (then
// ".rejected.1", ...), the way a damaged preference file is kept as
// ".corrupt". Where the copy went; nothing when the store has no file or the
// copy could not be written.
std::optional<std::filesystem::path> KeepRejectedEntry(const std::string& key);
