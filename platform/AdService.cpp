/*
 * Keeps one process-wide pointer to the advertising service, borrowed and never owned, and null
 * until Install runs.
 */
#include "platform/AdService.h"

namespace platform {

namespace {
AdService* installed = nullptr;
}

AdService* AdService::Current() { return installed; }

void AdService::Install(AdService* service) { installed = service; }

void AdService::Uninstall(AdService* service) {
  if (installed == service) installed = nullptr;
}

}  // namespace platform
