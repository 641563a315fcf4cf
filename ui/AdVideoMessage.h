#pragma once

#include "services/RewardedVideoCloseType.h"

// What a player is told when a rewarded video ends without its reward; every
// place that offers a video answers the same way.

// Opens the one-button message with the localized title and text.
void ShowOkMessage(const char* title_key, const char* text_key);

// For a video that did not complete, tells the player why and returns true;
// a completed one says nothing and returns false.
bool ShowAdVideoFailure(RewardedVideoCloseType type);
