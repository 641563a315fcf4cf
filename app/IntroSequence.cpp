/*
 * Holds the intro at the title for kTitleSeconds of game time, counted from the first update in
 * Intro_Game, then calls ActiveProlog once.
 */
#include "app/IntroSequence.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "flow/GameStateIntro.h"

void IntroSequence::Update() {
  if (done_) return;
  auto* intro = gameObject().GetComponent<GameStateIntro>();
  if (!intro || intro->CurrentState() != Game_State::Intro_Game) return;
  const double now = engine().GameTime();
  if (title_since_ < 0) title_since_ = now;
  if (now - title_since_ < kTitleSeconds) return;
  done_ = true;
  intro->ActiveProlog();
}
