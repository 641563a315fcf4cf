#pragma once

// What a player learns of the battery by watching its numbers: how fast the
// signals spend it while it runs, and how fast it comes back while it is
// empty (the timed charge and the player's own taps together). Older looks
// weigh less, so the pace follows the boosters and breakdowns of the moment.

#include <cmath>
#include <optional>

class BatteryWatch {
 public:
  // Looks that far apart in play seconds count half as much as the latest.
  static constexpr double kHalfLife = 300.0;

  // One look: the generation (a new board spends and charges at its own
  // pace), the play seconds, what the battery holds and whether it is empty
  // and recharging. A bigger battery keeps the pace.
  void Look(int generation, double when, double remain, bool discharged) {
    if (generation != generation_) {
      *this = BatteryWatch();
      generation_ = generation;
    } else if (seen_ && when > when_ && discharged == discharged_) {
      const double span = when - when_, change = remain - remain_;
      const double keep = std::exp2(-span / kHalfLife);
      // A rise while it runs is a fast charge or a refill after an absence,
      // a fall while it recharges cannot be: neither tells the pace.
      if (!discharged && change <= 0) {
        spent_ = spent_ * keep - change;
        spent_time_ = spent_time_ * keep + span;
      } else if (discharged && change >= 0) {
        gained_ = gained_ * keep + change;
        gained_time_ = gained_time_ * keep + span;
      }
    }
    seen_ = true;
    when_ = when;
    remain_ = remain;
    discharged_ = discharged;
  }
  // The taps of a burst and what the battery held before and after it.
  void Tapped(int taps, double before, double after) {
    if (taps > 0 && after > before) per_tap_ = (after - before) / taps;
  }

  // Capacity spent a second while the battery runs; none before it was
  // watched running for a while.
  std::optional<double> Drain() const {
    if (spent_time_ < kEnough || spent_ <= 0) return std::nullopt;
    return spent_ / spent_time_;
  }
  // Capacity regained a second while it is empty; none before it was seen empty.
  std::optional<double> Charge() const {
    if (gained_time_ < kEnough || gained_ <= 0) return std::nullopt;
    return gained_ / gained_time_;
  }
  // What one tap seemed to add (the timed charge of the burst included).
  std::optional<double> PerTap() const { return per_tap_; }

 private:
  static constexpr double kEnough = 10.0;  // seconds watched before the pace is believed

  int generation_ = 0;
  bool seen_ = false, discharged_ = false;
  double when_ = 0, remain_ = 0;
  double spent_ = 0, spent_time_ = 0, gained_ = 0, gained_time_ = 0;
  std::optional<double> per_tap_;
};
