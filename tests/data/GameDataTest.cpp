/*
 * Checks the two ways a progress record is started over. Both tests fill the same record through
 * one helper, call one restart method on it and compare it field by field, those that must change
 * first and those that must stay after them. Reset goes back to the values of a new game, while
 * Reassemble begins another run with the running totals left standing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/Game_Data.h"

namespace {
// A record in the middle of a run, every field away from its new value.
Game_Data Played() {
  Game_Data d;
  d.vailde_data = true;
  d.gold_ = d.accumulate_gold_ = d.total_gold_ = 1000;
  d.loan_gold_ = 50;
  d.have_technical_point_ = 40;
  d.accumulate_techinical_point = 400;
  d.total_accumulate_techinical_point_ = 4000;
  d.board_key_ = 3;
  d.remain_battery_ = 120;
  d.battery_key_ = 5;
  d.last_connect_time_ = 99.5;
  d.play_time_ = 60;
  d.accumulate_play_time_ = 600;
  d.battery_discharge_state_ = true;
  d.active_booster_count_ = d.active_repair_count_ = d.active_booster_signal_ = 2;
  d.exp_ = 7;
  d.new_exp_ = 700;
  d.gem_ = 30;
  d.reward_first_gem_ = d.reward_reassemble_gem_ = true;
  d.reward_event_value_ = 6;
  d.boost_end_time_double_gold_ = "2024-01-01 00:00:00";
  d.board_upgrade_end_time_ = "2024-01-02 00:00:00";
  d.coupon_flag_ = 1;
  d.reassemble_add_gold_ = 10;
  d.reassemble_count_ = 1;
  // One module is enough to make the map non-empty, so the later Empty() checks show that it was
  // really cleared.
  d.save_module_map_.Add("cpu", std::make_shared<Save_Module_Data>());
  return d;
}
}  // namespace

TEST(GameDataTest, ResetStartsANewGameAndKeepsPurchasesAndRewards) {
  Game_Data d = Played();
  d.Reset();
  EXPECT_FALSE(d.vailde_data);
  EXPECT_EQ(d.gold_, -1);
  EXPECT_EQ(d.accumulate_gold_, -1);
  EXPECT_EQ(d.total_gold_, -1);
  EXPECT_EQ(d.have_technical_point_, -1);
  // The start value differs by field: this one goes to 0, while the total on the next line goes to
  // -1.
  EXPECT_EQ(d.accumulate_techinical_point, 0);
  EXPECT_EQ(d.total_accumulate_techinical_point_, -1);
  EXPECT_EQ(d.board_key_, -1);
  EXPECT_EQ(d.remain_battery_, -1);
  EXPECT_EQ(d.battery_key_, -1);
  EXPECT_EQ(d.last_connect_time_, -1.0);
  EXPECT_EQ(d.play_time_, 0);
  EXPECT_EQ(d.accumulate_play_time_, 0);
  EXPECT_FALSE(d.battery_discharge_state_);
  // Each counter began at 2, so a single one left alone would make the sum 2.
  EXPECT_EQ(d.active_booster_count_ + d.active_repair_count_ + d.active_booster_signal_, 0);
  EXPECT_EQ(d.exp_, 0);
  EXPECT_EQ(d.new_exp_, 0);
  EXPECT_EQ(d.gem_, -1);
  EXPECT_FALSE(d.reward_first_gem_ || d.reward_reassemble_gem_);
  EXPECT_TRUE(d.save_module_map_.Empty());
  EXPECT_EQ(d.board_upgrade_end_time_, Game_Data::MinDateTimeText);
  // Kept.
  EXPECT_EQ(d.loan_gold_, 50);
  EXPECT_EQ(d.reward_event_value_, 6);
  EXPECT_EQ(d.boost_end_time_double_gold_, "2024-01-01 00:00:00");
  EXPECT_EQ(d.coupon_flag_, 1);
  EXPECT_EQ(d.reassemble_add_gold_, 10);
  EXPECT_EQ(d.reassemble_count_, 1);
}

TEST(GameDataTest, ReassembleRestartsTheRunAndKeepsTheTotals) {
  Game_Data d = Played();
  d.Reassemble();
  EXPECT_TRUE(d.vailde_data);
  // Gold and technical points restart at 0 here, not at the -1 that Reset gives, while the board
  // and battery keys go to -1 in both.
  EXPECT_EQ(d.gold_, 0);
  EXPECT_EQ(d.total_gold_, 0);
  EXPECT_EQ(d.have_technical_point_, 0);
  EXPECT_EQ(d.accumulate_techinical_point, 0);
  EXPECT_EQ(d.board_key_, -1);
  EXPECT_EQ(d.remain_battery_, -1);
  EXPECT_EQ(d.battery_key_, -1);
  EXPECT_EQ(d.play_time_, 0);
  EXPECT_TRUE(d.save_module_map_.Empty());
  EXPECT_EQ(d.board_upgrade_end_time_, Game_Data::MinDateTimeText);
  // Kept.
  EXPECT_EQ(d.accumulate_gold_, 1000);
  EXPECT_EQ(d.total_accumulate_techinical_point_, 4000);
  EXPECT_EQ(d.accumulate_play_time_, 600);
  EXPECT_EQ(d.gem_, 30);
  EXPECT_EQ(d.new_exp_, 700);
  EXPECT_EQ(d.exp_, 7);
  EXPECT_EQ(d.loan_gold_, 50);
  EXPECT_TRUE(d.reward_first_gem_ && d.reward_reassemble_gem_);
  // Still 1 as set in Played(): Reassemble does not raise the count itself.
  EXPECT_EQ(d.reassemble_count_, 1);
  EXPECT_EQ(d.last_connect_time_, 99.5);
}
