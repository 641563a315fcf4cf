/*
 * Silent bodies for the flow's sound calls; -1 means nothing started playing.
 */
#include "flow/FlowSound.h"

namespace FlowSound {

int PlayCartoonMusic() { return -1; }
void StopSound(int /*key*/) {}
void PlayBGM() {}
void StopBGM() {}
void SetSoundEnabled(bool /*on*/) {}
void DestroyAudioSource() {}

}  // namespace FlowSound
