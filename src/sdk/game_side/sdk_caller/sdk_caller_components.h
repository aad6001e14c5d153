// Registers the SDK caller's components (caller, placements, progress reports, privacy glue).
#pragma once

namespace BriskGameSide {

// The SDK caller wakes with the other callers (-790), before the selectors; the privacy manager
// (-800) before its callers (-790).
void RegisterSdkCallerComponents();

}  // namespace BriskGameSide
