// Registers the continue offer's and the skip button's components, so scene files can name them.
#pragma once

namespace GameFramework {

void RegisterContinueComponents();

}  // namespace GameFramework
