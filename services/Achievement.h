#pragma once

// One open achievement as the games service holds it, and what the game has computed.
struct Achievement {
  bool Completed = false;
  bool Hidden = false;
  bool UpdateFail = false;
  double Percent_Completed = 0;  // what the games service holds
  double Current_Percent = 0;    // what the game has computed, 0 to 100
};
