// Object trees as JSON: building objects from scene and template files, and capturing live
// objects so that they can be copied. The file format is described in docs/scene-format.md.
//
// Building happens inside one World batch, so nothing wakes until the whole tree (and every
// reference in it) is in place. References name objects by the file's "id" numbers; each file
// (and each template copy inside it) has its own numbering, so copies never point into each other.
//
// Files are outside data: a load builds at most kMaxObjectsPerLoad objects nested at most
// kMaxObjectDepth deep (template copies included), and reports each limit it meets once.
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_visitor.h"

#include "platform/core/world.h"

namespace engine {

class ObjectTreeBuilder {
 public:
  // Deeper than any scene needs, shallow enough for the stack the builder recurses on.
  static constexpr int kMaxObjectDepth = 128;
  // A level is thousands of objects; a template holding copies of itself would be billions.
  static constexpr size_t kMaxObjectsPerLoad = 50000;

  // `source` names the file in log lines.
  ObjectTreeBuilder(World& world, std::string source);
  ~ObjectTreeBuilder();

  // Builds one object node (and its children) under `parent`; null when the node is unusable.
  GameObject* Build(const nlohmann::json& node, Transform* parent);
  // Builds every node of a scene's "objects" array.
  std::vector<GameObject*> BuildAll(const nlohmann::json& objects);
  // Resolves the references collected so far; call once, after the last Build.
  void ResolveReferences();

 private:
  struct Impl;
  Impl* impl_;
};

// Parses a data file's text. A number too large for a double is read as null with a log line
// (the parser would refuse the whole file for it); false, with a log line saying where and why,
// when the text is not JSON.
bool ParseJsonText(std::string_view text, std::string_view path, nlohmann::json& out);
// Sets what `visit` lists from a JSON object of fields, read as a scene file's component fields are
// (same kinds, same log lines, unknown keys reported). For records outside a scene, such as a
// controller file's state behaviours: references have nothing to point at there, so a reference
// field is reported and left empty.
// `reporter` opens the log lines, e.g. "Animator : Load".
void ReadJsonFields(const nlohmann::json& fields, const std::function<void(FieldVisitor&)>& visit,
                    const std::string& where, const std::string& reporter);

// A JSON file of the data folder, parsed once and kept (templates are copied many times).
// Null, with a log line, when the file is missing, refused or not JSON.
const nlohmann::json* LoadJsonResource(std::string_view path);
// Forgets every parsed file (the data folder changed).
void ClearJsonResources();

// The JSON node that rebuilds `root` and its children: fields of every listed component, and
// references inside the subtree as local ids (references outside it by instance id).
nlohmann::json CaptureObjectTree(const GameObject& root);

}  // namespace engine
