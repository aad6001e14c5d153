/*
 * Gives each object its id and shared handle, and passes destroy requests on to the world the
 * object belongs to.
 */
#include "platform/core/object.h"

#include <atomic>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {
namespace {

std::atomic<uint64_t> g_nextId{1};

World* WorldOf(Object* object) {
  if (auto* go = dynamic_cast<GameObject*>(object)) return go->world();
  if (auto* c = dynamic_cast<Component*>(object)) return c->gameObject() ? c->gameObject()->world() : nullptr;
  return nullptr;
}

}  // namespace

Object::Object() : handle_(std::make_shared<detail::Handle>(detail::Handle{this})), id_(g_nextId++) {}

// The handle is shared with Refs and may outlive the object, so it is emptied here for them to
// read null.
Object::~Object() { handle_->object = nullptr; }

void Object::Destroy(Object* object, float delay) {
  if (!object) return;
  // An object without a world is left as it is.
  if (World* w = WorldOf(object)) w->RequestDestroy(object, delay);
}

void Object::DestroyImmediate(Object* object) {
  if (!object) return;
  if (World* w = WorldOf(object)) w->DestroyNow(object);
}

}  // namespace engine
