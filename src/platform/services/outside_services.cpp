#include "platform/services/outside_services.h"

namespace engine {
namespace {
OutsideServices& Installed() {
  static OutsideServices services;
  return services;
}
}  // namespace

const OutsideServices& OutsideServices::Current() { return Installed(); }
void OutsideServices::Install(const OutsideServices& services) { Installed() = services; }

}  // namespace engine
