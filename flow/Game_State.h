#pragma once

#include <cstdint>

// The screens of a run, from the intro to play. The intro object walks
// Intro_*, the in-game object InGame_*.
enum class Game_State : int32_t {
  State_None = 0,
  Intro_Company = 1,
  Intro_Game = 2,
  Intro_Prolog = 3,
  Intro_End = 4,
  InGame_Epilogue_Cartoon = 5,
  InGame_Epilogue_Upgrade = 6,
  InGame_Login = 7,
  InGame_Loading = 8,
  InGame_Board_Upgrade = 9,
  InGame_Game = 10,
  InGame_End = 11,
};

// The value's own name ("InGame_Loading"); "State_None" for values outside the list.
constexpr const char* Game_StateName(Game_State state) {
  switch (state) {
    case Game_State::State_None:
      return "State_None";
    case Game_State::Intro_Company:
      return "Intro_Company";
    case Game_State::Intro_Game:
      return "Intro_Game";
    case Game_State::Intro_Prolog:
      return "Intro_Prolog";
    case Game_State::Intro_End:
      return "Intro_End";
    case Game_State::InGame_Epilogue_Cartoon:
      return "InGame_Epilogue_Cartoon";
    case Game_State::InGame_Epilogue_Upgrade:
      return "InGame_Epilogue_Upgrade";
    case Game_State::InGame_Login:
      return "InGame_Login";
    case Game_State::InGame_Loading:
      return "InGame_Loading";
    case Game_State::InGame_Board_Upgrade:
      return "InGame_Board_Upgrade";
    case Game_State::InGame_Game:
      return "InGame_Game";
    case Game_State::InGame_End:
      return "InGame_End";
  }
  return "State_None";
}
