// Registers the SDK core's components with the component registry, so the SDK's templates can
// name them.
#pragma once

namespace Brisk {

// The start-up component wakes before everything (game components that reach the SDK when they
// are created find it built), then the cohort manager (analytics reads its cohort from the first
// event on).
void RegisterSdkCoreComponents();

}  // namespace Brisk
