// snowroll_store_writer <store file> <progress fd>
//
// Writes the paired keys "a" = n and "b" = n and commits them, frame after frame, forever,
// continuing from the stored "a". After each successful commit it writes n (an int32) to the
// progress descriptor, so whoever kills it knows which values were on disk.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "platform/storage/key_value_store.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int progress = std::atoi(argv[2]);
  auto store = engine::KeyValueStore::Open(argv[1]);
  if (store->filePath().empty()) return 3;
  for (int32_t n = store->GetInt("a") + 1;; ++n) {
    store->SetInt("a", n);
    store->SetInt("b", n);
    store->Commit();
    if (!store->HasPendingChanges() && write(progress, &n, sizeof n) != sizeof n) return 0;
  }
}
