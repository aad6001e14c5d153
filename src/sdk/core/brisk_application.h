// The running application as the SDK reports it.
#pragma once

#include <string>

namespace Brisk {

struct BriskApplication {
  // The game's version ("major.minor.patch" of the build).
  static std::string version();
};

}  // namespace Brisk
