#pragma once

// SIGTERM and SIGINT (a session ending, Ctrl-C) ask the game to quit the
// normal way, which saves first. The handler only notes the request and wakes
// whoever waits on WakeFd(); the app and the driver act on it between frames.
// A second signal of the same kind ends the process at once, as usual.
namespace StopSignals {

void Install();
bool Requested();
// Readable once a signal came; -1 before Install.
int WakeFd();

}  // namespace StopSignals
