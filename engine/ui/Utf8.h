#pragma once

#include <string>
#include <string_view>

namespace engine {

// Code points of UTF-8 text; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// The same, appended to `out` (whose storage is reused).
void AppendUtf8Decoded(std::string_view text, std::u32string& out);
std::string EncodeUtf8(std::u32string_view text);
// Removes the last whole code point (what backspace does).
void PopLastCodePoint(std::string& text);
std::size_t CodePointCount(std::string_view text);

}  // namespace engine
