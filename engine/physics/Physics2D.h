#pragma once

#include <cstddef>

namespace engine {

class Collider2D;
class Engine;

// The trigger pass of each physics step (see Collider2D).
class Physics2D {
 public:
  static void Register(Collider2D& collider);
  static void Unregister(Collider2D& collider);
  // Pairs overlapping after the last step.
  static std::size_t ContactCount(Engine& engine);
  static std::size_t ColliderCount(Engine& engine);
  // Pairs that have begun to overlap since the first collider joined.
  static std::size_t EntryCount(Engine& engine);
};

}  // namespace engine
