// Registers the money components (the store, the counters, the end-of-level reward).
#pragma once

namespace UniMoney {
void RegisterMoneyComponents();
}
