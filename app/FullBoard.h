#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Engine;
}
class MainBoard;
class Event_Manager;

// The loaded generation-5 board in play, headless, as the benchmarks and the
// tests of steady play run it: every slot bought, signals at their fastest
// emission (the boost's minimum interval, two per emission with the signal
// booster). With `events`, its breakdown checks and bonus switch run, and
// with `catches` the player catches every switch that shows; a capacity drop
// is filled again, so that the load stays the full board's. `observed`:
// whether somebody looks (drawing, a driver) or the loop leaves out what
// only the eyes need.
struct FullBoard {
  struct Options {
    bool events = false;
    bool catches = false;
    bool signals = true;  // off: the battery sends none
    bool observed = true;
    // Played before the board counts as warmed up: every pool, list and
    // cache at its working size (with events: every kind of breakdown come).
    double warmup = -1;  // -1: 1800 s with events, 180 s without
  };
  explicit FullBoard(Options options);
  ~FullBoard();
  FullBoard(const FullBoard&) = delete;
  FullBoard& operator=(const FullBoard&) = delete;

  void RunFor(double seconds);
  void Frame();
  int32_t Repairs() const;
  // What the game keeps of the board's state, as text: the saved game and
  // its modules, each module's states and battery, the touches, checks and
  // catches so far. Equal texts, equal play.
  std::string Digest() const;

  std::unique_ptr<engine::Engine> engine;
  MainBoard* board = nullptr;
  Event_Manager* events = nullptr;
  Options options;
  int catches = 0;
};
