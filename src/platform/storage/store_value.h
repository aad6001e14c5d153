// Inside the store: a value as kept in memory, and the rules for reading one back from a row,
// shared by the normal load (through SQLite) and the salvage of a damaged file (from raw pages).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

namespace engine::store {

// The stored `type` column is the variant's index: 0 int, 1 float, 2 string.
using Value = std::variant<int, float, std::string>;
using Values = std::unordered_map<std::string, Value>;

// One column of a row, by SQLite's storage classes.
struct Column {
  enum class EKind { Null, Integer, Float, Text, Blob };
  EKind kind = EKind::Null;
  int64_t integer = 0;
  double real = 0;
  std::string bytes;  // text or blob
};

// The value a row holds, or nothing when it does not hold what its type says (the file is
// outside data: it may have been edited, damaged, or written by a newer game).
std::optional<Value> DecodeValue(int64_t type, const Column& column);

}  // namespace engine::store
