#pragma once

#include "board/Phone_Object.h"
#include "engine/Handle.h"

namespace engine {
class Text;
}

// The pooled label the modules overview puts on each module: its gold.
class SimpleModuleInfo : public Phone_Object {
 public:
  engine::Ref<engine::Text> gold_;
};
