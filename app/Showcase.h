#pragma once

class App;

// What the binary shows until the game's own scene exists: a world layer
// with a board, and over it a panel with Korean, English and Japanese text, a
// button, a slider, a text field, an image moving along a path and a cover
// that blocks touches. The driver reports it under "showcase".
void BuildShowcase(App& app);
