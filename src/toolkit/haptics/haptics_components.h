// Registers the haptic feedback components (see haptic_feedback.h for what lives in this folder).
#pragma once

namespace UniHaptics {

void RegisterHapticsComponents();

}  // namespace UniHaptics
