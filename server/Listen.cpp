/*
 * Splits a listen address at its last colon, so the colons of a bracketed IPv6 host stay with the
 * host, and puts the brackets back for display. The result is written only after the whole text
 * has passed.
 */
#include "server/Listen.h"

namespace server {

bool ParseListen(const std::string& text, ListenAddress* out) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  std::string host = text.substr(0, colon);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string::npos) {
    return false;  // an IPv6 address needs its brackets
  }
  const std::string digits = text.substr(colon + 1);
  // At most five digits keep the sum far from int overflow: 99999 passes here and fails the range
  // check below.
  if (digits.size() > 5) return false;
  int port = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    port = port * 10 + (c - '0');
  }
  if (port > 65535) return false;
  out->host = host;
  out->port = port;
  return true;
}

std::string HostForDisplay(const std::string& host) {
  return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace server
