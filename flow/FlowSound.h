#pragma once

// The sounds the screen flow and the application object ask for, gathered in
// one place: the sound manager that plays them is not part of the game yet,
// so each call here is answered as "no sound" until it is.
namespace FlowSound {

// Starts the looping cartoon music at volume 0.2; its key, or -1 for none.
int PlayCartoonMusic();
// Stops a sound started with a key above 0.
void StopSound(int key);
void PlayBGM();
void StopBGM();
// The saved sound switch.
void SetSoundEnabled(bool on);
// Gone before the application quits.
void DestroyAudioSource();

}  // namespace FlowSound
