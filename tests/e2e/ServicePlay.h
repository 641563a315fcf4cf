#pragma once

// Steps of a game run signed in to a games service: advancing until its
// answers came, and the way from the title into play.

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "tests/e2e/GameProcess.h"

// Advances in small steps until `done` holds: the answers of a remote
// service come in real time, so the bound is real time too (a hang, not a
// measure: a slow machine only takes more steps).
template <class Done>
bool AdvanceUntil(Game& game, Done done, double step = 0.05) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (std::chrono::steady_clock::now() < give_up) {
    if (done(game.State())) return true;
    game.Advance(step);
  }
  return done(game.State());
}

inline void LoadingToPlay(Game& game) {
  ASSERT_TRUE(AdvanceUntil(game, [](const nlohmann::json& s) { return s["game_state"] != "InGame_Loading"; }));
  ASSERT_EQ(game.FlowState(), "InGame_Game");
}

// Through the title (and the story on a first start), the sign-in and the
// loading into play.
inline void ToPlay(Game& game) {
  game.Advance(3.4);
  if (game.FlowState() == "Intro_Prolog")
    for (int page = 0; page < 3; ++page) game.Tap("Canvas/Intro/Prolog/Next");
  ASSERT_TRUE(AdvanceUntil(game, [](const nlohmann::json& s) { return s["game_state"] != "InGame_Login"; }));
  ASSERT_NO_FATAL_FAILURE(LoadingToPlay(game));
}
