#include "engine/ScreenSleep.h"

#include <SDL.h>

namespace engine {

namespace {
bool neverSleep = false;
}  // namespace

void ScreenSleep::SetNeverSleep(bool never) {
  neverSleep = never;
  Apply();
}

bool ScreenSleep::NeverSleep() { return neverSleep; }

void ScreenSleep::Apply() {
  // Without a video system (headless) there is no screen to keep awake.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (neverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

}  // namespace engine
