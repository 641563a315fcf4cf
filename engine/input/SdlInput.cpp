/*
 * Drains SDL's event queue and routes what it finds: pointer, wheel and text events to the
 * EventSystem, back and quit requests to Input, size changes to the window renderer. Mouse
 * positions are converted from window to view coordinates on the way. Minimised and hidden are
 * tracked as separate flags, and once the queue is empty SDL's text input mode is matched to what
 * the EventSystem wants.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/WindowRenderer.h"
#include "engine/ui/EventSystem.h"

namespace engine {

SdlInput::SdlInput(Engine& engine, EventSystem& events, WindowRenderer& window)
    : engine_(&engine), events_(&events), window_(&window) {
  // SDL can start with text input already on; stopping it here makes SDL agree with textInput_,
  // which begins false, since Pump calls SDL only when that flag changes.
  SDL_StopTextInput();
}

SdlInput::~SdlInput() {
  if (textInput_) SDL_StopTextInput();
}

void SdlInput::Pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        Input::RequestQuit(*engine_);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          // An idle game plays on behind other windows and minimised:
          // neither focus nor minimising pauses it; what cannot be seen is
          // only not drawn.
          case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            minimized_ = false;
            window_->OnResized();
            break;
          case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
            hidden_ = false;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            window_->OnResized();
            break;
          case SDL_WINDOWEVENT_LEAVE:
            // A held press keeps its pointer outside the window, so a drag is not cut off at the
            // edge.
            if (!events_->IsPressed()) events_->PointerLeave();
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) events_->PointerDown(window_->WindowToView(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) events_->PointerUp(window_->WindowToView(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        events_->PointerMove(window_->WindowToView(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEWHEEL:
        events_->Scroll(events_->PointerPosition(), e.wheel.preciseY);
        break;
      case SDL_KEYDOWN:
        // Holding Escape goes back once, while a held Backspace keeps deleting.
        if (e.key.repeat && e.key.keysym.sym != SDLK_BACKSPACE) break;
        switch (e.key.keysym.sym) {
          case SDLK_ESCAPE:
          case SDLK_AC_BACK:
            Input::PressBack(*engine_);
            break;
          case SDLK_BACKSPACE:
            events_->Backspace();
            break;
          case SDLK_RETURN:
          case SDLK_KP_ENTER:
            events_->Submit();
            break;
        }
        break;
      case SDL_TEXTINPUT:
        events_->TextInput(e.text.text);
        break;
    }
  }
  // Asked after the loop, because the events just handled may have changed the answer.
  bool wants = events_->WantsTextInput();
  if (wants != textInput_) {
    textInput_ = wants;
    if (wants)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
}

}  // namespace engine
