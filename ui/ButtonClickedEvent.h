#pragma once

#include <functional>

// A popup's answer: true for the positive (or gem) choice, false for the
// negative (or advertisement) one. Empty when nobody waits for an answer.
using ButtonClickedEvent = std::function<void(bool ad_click)>;
