#include "platform/core/class_wide.h"

#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

void ClassWide::OnReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ClassWide::ResetAll() {
  // A reset may construct class-wide state of its own (a function-local static seen for the
  // first time), so the list is walked by index.
  auto& resets = Resets();
  for (size_t i = 0; i < resets.size(); ++i) resets[i]();
}

}  // namespace engine
