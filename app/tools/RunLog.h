#pragma once

// The autoplayer's record of a run: one CSV row a minute of play and one at
// each event (a session's start and end, an offline reward, a development
// started, a new generation), every number as the game showed it.

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

struct RunRow {
  double world = 0;   // seconds since the run began, absences included
  double active = 0;  // seconds of play so far
  int session = 0;
  int generation = 0;
  int64_t gold = 0;
  double gold_per_min = 0;  // earned by play over the last minute of play
  int64_t tp = 0, tp_need = 0;
  int64_t gold_need = 0;
  int level = 0;
  int64_t exp = 0, gems = 0;
  int modules_bought = 0;
  int line_levels = 0;  // the "+n" of every bought module, summed
  int purchases = 0;    // level-ups, buys, changes, battery upgrades, developments
  double since_purchase = 0;
  int breakdowns = 0, repairs = 0;
  int battery = 0;
  double discharged = 0;     // seconds of play with an empty battery, so far
  double develop_left = -1;  // seconds until the running development ends; -1: none
  int64_t next_price = 0;    // the price of the purchase that pays back best
  std::string saving_for;    // what the player waits to afford
  std::string event;
};

class RunLog {
 public:
  explicit RunLog(std::ostream& out) : out_(&out) {
    *out_ << "world_s,day,active_s,session,generation,gold,gold_per_min,tp,tp_need,gold_need,level,exp,gems,"
             "modules_bought,line_levels,purchases,since_purchase_s,breakdowns,repairs,battery,discharged_s,"
             "develop_left_s,next_price,saving_for,event\n";
  }
  void Write(const RunRow& r) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "%.0f,%.3f,%.0f,%d,%d,%lld,%.0f,%lld,%lld,%lld,%d,%lld,%lld,%d,%d,%d,%.0f,%d,%d,%d,%.0f,%.0f,%lld,",
                  r.world, r.world / 86400.0, r.active, r.session, r.generation, static_cast<long long>(r.gold),
                  r.gold_per_min, static_cast<long long>(r.tp), static_cast<long long>(r.tp_need),
                  static_cast<long long>(r.gold_need), r.level, static_cast<long long>(r.exp),
                  static_cast<long long>(r.gems), r.modules_bought, r.line_levels, r.purchases, r.since_purchase,
                  r.breakdowns, r.repairs, r.battery, r.discharged, r.develop_left,
                  static_cast<long long>(r.next_price));
    *out_ << line << Field(r.saving_for) << "," << Field(r.event) << "\n";
    out_->flush();
  }

 private:
  // Texts are plain words; a comma or quote would split the column.
  static std::string Field(const std::string& text) {
    std::string out;
    for (char c : text) out += (c == ',' || c == '"' || c == '\n') ? ' ' : c;
    return out;
  }
  std::ostream* out_;
};
