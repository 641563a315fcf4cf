#pragma once

#include <httplib.h>

#include <thread>

// Serves `server` on a loopback port in a thread of its own and returns the
// port once the server is running. A stop() that comes before the server runs
// is lost, and joining its thread would then wait for ever, so never hand a
// server to a test before it runs. Returns a port <= 0 when nothing could bind.
inline int ServeOnLoopback(httplib::Server& server, std::thread& thread) {
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return port;
  thread = std::thread([&server] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
  return port;
}
