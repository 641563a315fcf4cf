#pragma once

// The driver's view of the application's lifecycle: the "lifecycle"
// development request (reset, reload, the reassemble popup) and the state
// keys "offline", "server_time" and "boosters".
namespace LifecycleDriver {

void Register();

}  // namespace LifecycleDriver
