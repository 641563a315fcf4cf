#pragma once

#include <string>

namespace server {

struct ListenAddress {
  std::string host;  // without brackets for IPv6
  int port = 0;
};

// "HOST:PORT" or "[IPv6]:PORT"; port 0 to 65535.
bool ParseListen(const std::string& text, ListenAddress* out);
// The host as it is written before ":PORT".
std::string HostForDisplay(const std::string& host);

}  // namespace server
