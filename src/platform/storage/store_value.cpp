/*
 * Turns a row's type code and raw column into a typed value, checking the storage class and the
 * range first, so that a row that does not fit its type comes back as nullopt.
 */
#include "platform/storage/store_value.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

namespace engine::store {

std::optional<Value> DecodeValue(int64_t type, const Column& column) {
  using EKind = Column::EKind;
  switch (type) {
    case 0:
      if (column.kind == EKind::Integer && column.integer >= INT_MIN && column.integer <= INT_MAX) {
        return Value(static_cast<int>(column.integer));
      }
      return std::nullopt;
    case 1: {
      // SQLite keeps no NaN: binding one stores NULL, so NULL in a float row reads back as NaN.
      if (column.kind == EKind::Null) return Value(std::numeric_limits<float>::quiet_NaN());
      if (column.kind != EKind::Float && column.kind != EKind::Integer) return std::nullopt;
      const double v = column.kind == EKind::Float ? column.real : static_cast<double>(column.integer);
      // Infinity passes and stays infinity. A finite double beyond the float range, such as 1e39,
      // is refused because a float cannot hold it.
      if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return std::nullopt;
      return Value(static_cast<float>(v));
    }
    case 2:
      if (column.kind == EKind::Text || column.kind == EKind::Blob) return Value(column.bytes);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace engine::store
