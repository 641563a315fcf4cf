#pragma once

#include "engine/Component.h"

// Base of the rows a ListView makes from its template. A list reuses the rows
// it cleared; before a reused row is filled again it goes back to what the
// template showed, so nothing of its last entry shows through.
class ListViewRow : public engine::Component {
 public:
  virtual void ResetToTemplate() {}
};
