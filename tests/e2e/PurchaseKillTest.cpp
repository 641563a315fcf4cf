// A booster is on disk the moment it is bought: the game killed right after
// the purchase starts again with the booster running and its price paid.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/GameProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

void ToPlay(Game& game) {
  game.Advance(3.4);
  for (int page = 0; page < 3 && game.FlowState() == "Intro_Prolog"; ++page) game.Tap("Canvas/Intro/Prolog/Next");
  ASSERT_EQ(game.AdvanceWhile("InGame_Loading", 12), "InGame_Game");
  game.TakeFirstGift();
  game.CloseTutorial();  // the first game's
}

TEST(PurchaseKillTest, ABoosterBoughtJustBeforeAKillRunsAfterTheRestartAndStaysPaidFor) {
  struct Case {
    const char* name;
    const char* button;
    int index;        // in the state's boosters: gold, signal, battery
    const char* pay;  // the popup's choice
    int64_t price;    // in gems
  } cases[] = {
      {"gold for gems", "BoosterGold", 0, "YesBlue", 300},
      {"battery for an advertisement", "BoosterBattery", 2, "No", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fs::temp_directory_path() / ("zorvik-purchase-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Game::Options options;  // on the device clock, as without a network
    options.settings = {{"ad_simulation", "watched"}};
    int64_t gems = 0;
    json bought;
    {
      Game game(dir, "en", options);
      ASSERT_NO_FATAL_FAILURE(ToPlay(game));
      game.Ok({{"cmd", "lifecycle"}, {"op", "gems"}, {"gems", 5000}});
      game.Advance(1);
      game.CloseBanners();
      game.Tap(std::string("Canvas/UI/IngameUI/Hud/Boosters/") + c.button);
      game.Advance(0.3);  // the popup's pop-in
      const std::string choice = std::string("PopupCanvas/NormalPopup/") + c.pay;
      EXPECT_EQ(game.Tap(choice)["hit"], choice);
      // An advertisement plays for a while; the purchase lands when it ends.
      for (int wait = 0; wait < 600 && !game.State()["boosters"][c.index]["running"].get<bool>(); ++wait)
        game.Advance(0.1);
      json state = game.State();
      bought = state["boosters"][c.index];
      ASSERT_TRUE(bought["running"].get<bool>());
      gems = state["board"]["gem"].get<int64_t>();
      EXPECT_EQ(gems, 5000 - c.price);
      // The kill comes as soon as the store's writer has what it was given:
      // one frame commits, then no frame runs until the write lands, which
      // on a busy disk takes seconds of real time, however few frames.
      game.Advance(1.0 / 30);
      state = game.State();
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
      while (!state.value("prefs_on_disk", false) && std::chrono::steady_clock::now() < deadline) state = game.State();
      ASSERT_TRUE(state.value("prefs_on_disk", false));
      game.Process().Signal(SIGKILL);
      EXPECT_EQ(game.Process().Wait().value_or(-1), 128 + SIGKILL);
    }
    Game game(dir, "en", options);
    // Started again two minutes later: the first run's simulated minutes are behind the clock.
    game.Ok({{"cmd", "clock"}, {"offset", 120}});
    ASSERT_NO_FATAL_FAILURE(ToPlay(game));
    const json state = game.State();
    const json booster = state["boosters"][c.index];
    EXPECT_TRUE(booster["running"].get<bool>()) << "the booster survives the kill";
    EXPECT_EQ(booster["end"], bought["end"]);
    EXPECT_EQ(state["board"]["gem"].get<int64_t>(), gems) << "and its price stays paid";
    EXPECT_EQ(game.Finish(), 0);
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
  }
}

}  // namespace
