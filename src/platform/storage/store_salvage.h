// Inside the store: reading what can still be read from a damaged store file.
//
// SQLite stops at the first damaged page it meets, so a few flipped bytes cost every value. The
// salvage reads the file's pages itself instead, with its write-ahead log laid over them as SQLite
// would: every row of every page of the store's table that still decodes as a key, a type and a
// value of that type is kept; a row whose bytes no longer add up is lost, and counted. Pages on
// the free list are skipped (the store deletes securely, so freed pages hold nothing anyway).
// Only a file that carries the store's application id is read.
#pragma once

#include <cstddef>
#include <string>

#include "platform/storage/store_value.h"

namespace engine::store {

// The application id written into every store file's header.
inline constexpr uint32_t kApplicationId = 0x536E5231;

struct Salvage {
  Values values;
  size_t lostValues = 0;    // rows found that could not be read
  size_t damagedPages = 0;  // pages of the table whose structure is broken: their rows are not counted
};

// `path` is the damaged file; "<path>-wal" is read too when it lies beside it.
Salvage SalvageStore(const std::string& path);

}  // namespace engine::store
