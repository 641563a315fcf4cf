#pragma once

// SIGTERM, SIGINT and SIGHUP (a session ending, Ctrl-C, a closed terminal) ask the game to quit the
// normal way, which saves first. The handler only notes the request and wakes
// whoever waits on WakeFd(); the app and the driver act on it between frames.
// A second signal of the same kind ends the process at once, as usual.
// SIGXFSZ is ignored, so a file-size limit is a failed write, not an end.
namespace StopSignals {

void Install();
bool Requested();
// Readable once a signal came; -1 before Install.
int WakeFd();

}  // namespace StopSignals
