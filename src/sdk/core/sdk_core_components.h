// Registers the SDK core's components with the component registry, so the SDK's templates can
// name them.
#pragma once

namespace Brisk {

// The cohort manager wakes first: analytics reads its cohort from the first event on.
void RegisterSdkCoreComponents();

}  // namespace Brisk
