/*
 * Holds one process-wide pointer to the notifications object in use; it is never deleted here, and
 * uninstalling clears it only for the object still installed.
 */
#include "platform/LocalNotifications.h"

namespace platform {

namespace {
LocalNotifications* installed = nullptr;
}

LocalNotifications* LocalNotifications::Current() { return installed; }

void LocalNotifications::Install(LocalNotifications* notifications) { installed = notifications; }

void LocalNotifications::Uninstall(LocalNotifications* notifications) {
  if (installed == notifications) installed = nullptr;
}

}  // namespace platform
