// Setting the fields of a state behaviour from its entry in a controller file (internal to the
// animator). Behaviours carry tuning, not references: numbers, flags, texts, enumerations (by name
// or number), vectors and colours. A key the behaviour has no field for, or a value of the wrong
// kind, is logged (once per process) and skipped, and the field keeps its default.
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/core/field_visitor.h"

namespace engine::anim_detail {

void ReadJsonFields(const nlohmann::json& fields, const std::function<void(FieldVisitor&)>& visit,
                    const std::string& where);

}  // namespace engine::anim_detail
