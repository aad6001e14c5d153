// Registers the sound components (see sound.h, audio_manager.h and sound_triggers.h for what lives
// in this folder).
#pragma once

namespace UniAudio {

void RegisterAudioToolkitComponents();

}  // namespace UniAudio
