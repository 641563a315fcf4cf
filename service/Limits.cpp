/*
 * Checks the shape of names, ids, tokens and addresses byte by byte against plain ASCII ranges.
 * The three predicates only answer yes or no, while NormalizeEmail builds a new string and returns
 * an empty one as its refusal.
 */
#include "service/Limits.h"

#include <algorithm>

namespace service {
namespace {

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

bool IsSaveName(std::string_view name) {
  // Refusing a leading dot also rules out "." and "..".
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return IsAlnum(c) || c == '.' || c == '_' || c == '-'; });
}

bool IsDeviceId(std::string_view id) {
  if (id.empty() || id.size() > 128) return false;
  return std::all_of(id.begin(), id.end(),
                     [](char c) { return IsAlnum(c) || c == '.' || c == '_' || c == ':' || c == '-'; });
}

bool IsToken(std::string_view token) {
  return token.size() == kTokenBytes * 2 && std::all_of(token.begin(), token.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string NormalizeEmail(std::string_view email) {
  while (!email.empty() && (email.front() == ' ' || email.front() == '\t')) email.remove_prefix(1);
  while (!email.empty() && (email.back() == ' ' || email.back() == '\t')) email.remove_suffix(1);
  if (email.size() < 3 || email.size() > 254) return {};
  const auto at = email.find('@');
  // Exactly one @ with text on both sides: "a@b" passes, "@b", "a@" and "a@b@c" do not.
  if (at == 0 || at == std::string_view::npos || at + 1 == email.size() || email.find('@', at + 1) != email.npos)
    return {};
  std::string out;
  for (char c : email) {
    const auto u = static_cast<unsigned char>(c);
    // Blanks and control bytes inside the address refuse it; bytes from 0x80 up are kept
    // unchanged.
    if (u <= ' ' || u == 0x7f) return {};
    out.push_back(u < 0x80 ? static_cast<char>(std::tolower(u)) : c);
  }
  return out;
}

}  // namespace service
