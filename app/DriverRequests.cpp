/*
 * Keeps one process-wide table of command handlers, which Driver::Dispatch consults for names it
 * does not serve itself.
 */
#include "app/DriverRequests.h"

#include <map>

namespace {
std::map<std::string, DriverRequests::Handler>& Handlers() {
  static std::map<std::string, DriverRequests::Handler> handlers;
  return handlers;
}
}  // namespace

void DriverRequests::Add(std::string cmd, Handler handler) { Handlers()[std::move(cmd)] = std::move(handler); }
void DriverRequests::Clear() { Handlers().clear(); }

const DriverRequests::Handler* DriverRequests::Find(const std::string& cmd) {
  auto it = Handlers().find(cmd);
  // An empty handler counts as none, since calling it would throw.
  return it == Handlers().end() || !it->second ? nullptr : &it->second;
}
