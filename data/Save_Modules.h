#pragma once

#include <vector>

#include "data/Save_Module_Data.h"

// Wrapper of the saved modules text: {"modules_":[...]}.
struct Save_Modules {
  std::vector<Save_Module_Data> modules_;

  template <class F>
  void Fields(F& f) {
    f("modules_", modules_);
  }
};
