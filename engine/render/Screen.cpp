/*
 * Keeps one view size for the whole program, never below 1×1, and passes on real changes to the
 * placed objects.
 */
#include "engine/render/Screen.h"

#include "engine/GameObject.h"

namespace engine {
namespace {
int width = Screen::kDefaultWidth;
int height = Screen::kDefaultHeight;
}  // namespace

int Screen::Width() { return width; }
int Screen::Height() { return height; }

void Screen::SetSize(int w, int h) {
  w = w > 0 ? w : 1;
  h = h > 0 ? h : 1;
  if (w == width && h == height) return;
  // Stored before the call below, so code reading the size from there gets the new one.
  width = w;
  height = h;
  GameObject::AllPlacementsChanged();  // screen canvases scale to it
}

}  // namespace engine
