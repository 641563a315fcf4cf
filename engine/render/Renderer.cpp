/*
 * Gives a renderer that draws nothing the shared Screen size.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Screen.h"

namespace engine {

int NullRenderer::Width() const { return Screen::Width(); }
int NullRenderer::Height() const { return Screen::Height(); }

}  // namespace engine
