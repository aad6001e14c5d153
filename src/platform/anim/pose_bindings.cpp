/*
 * Turns animation curves into numbered bindings and writes blended values through them. Bind
 * resolves each curve to an index into bindings_, and curves with the same path, component and
 * property share one. During a pose, Sample gathers a layer's value in layerValue, EndLayer folds
 * it into value, and Apply writes the result to the targets. Stamps raised by BeginPose and
 * BeginLayer make older marks stale, so nothing has to be reset per binding. The touched lists
 * limit the work to what was sampled, which is why the calls must keep that order.
 */
#include "platform/anim/pose_bindings.h"

#include <set>

#include "platform/core/class_wide.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/renderer_component.h"
#include "platform/ui/graphic.h"

namespace engine::anim_detail {
namespace {

// Colours are reached by member instead of by index, so these overloads let the templates below
// treat them like vectors. Any channel above 2 means alpha.
float Channel(const Color& c, int ch) { return ch == 0 ? c.r : ch == 1 ? c.g : ch == 2 ? c.b : c.a; }
void SetChannel(Color& c, int ch, float v) { (ch == 0 ? c.r : ch == 1 ? c.g : ch == 2 ? c.b : c.a) = v; }
template <class V>
float Channel(const V& v, int ch) {
  return v[ch];
}
template <class V>
void SetChannel(V& v, int ch, float x) {
  v[ch] = x;
}

// The index of `letter` in `letters`, or -1.
int ChannelIndex(std::string_view letter, std::string_view letters) {
  // The length test also refuses an empty suffix, which is what a property without a dot gives.
  // "z" in "xyz" gives 2; "xy" gives -1.
  if (letter.size() != 1) return -1;
  size_t i = letters.find(letter[0]);
  return i == std::string_view::npos ? -1 : static_cast<int>(i);
}

template <class V>
bool ReadChannel(Component& c, const FieldTable::Entry& e, int ch, float& out) {
  V value{};
  if (!FieldTable::Read(c, e, value)) return false;
  out = Channel(value, ch);
  return true;
}

template <class V>
void WriteChannel(Component& c, const FieldTable::Entry& e, int ch, float x) {
  // A field with an address is changed in place. Otherwise the whole value is read, one channel
  // replaced and the whole written back, so the other channels survive; if the read fails, nothing
  // is written.
  if (V* p = FieldTable::Address<V>(c, e)) {
    SetChannel(*p, ch, x);
    return;
  }
  V value{};
  if (FieldTable::Read(c, e, value)) {
    SetChannel(value, ch, x);
    FieldTable::Write(c, e, value);
  }
}

// Curves that found nothing, reported once each for the life of the process (tests reset it).
std::set<std::string>& Reported() {
  static ClassWideValue<std::set<std::string>> reported;
  return reported.get();
}

}  // namespace

// Starts from nothing each time, so indices from an earlier call no longer hold and rest values
// are read afresh from the objects' present state.
void PoseBindings::Bind(GameObject& root, const AnimatorController& controller) {
  bindings_.clear();
  keys_.clear();
  transforms_.clear();
  renderers_.clear();
  layerTouched_.clear();
  poseTouched_.clear();
  touchedTransforms_.clear();
  curveBindings_.assign(controller.clips.size(), {});
  for (size_t k = 0; k < controller.clips.size(); ++k) {
    const AnimationClip& clip = controller.clips[k];
    for (size_t i = 0; i < clip.curves.size(); ++i) {
      const AnimationClipCurve& curve = clip.curves[i];
      const std::string key = curve.path + "|" + curve.component + "|" + curve.property;
      int found = -1;
      // Two clips that move the same property must get the same binding, or a cross-fade between
      // them would write it twice instead of mixing.
      for (size_t b = 0; b < keys_.size() && found < 0; ++b) {
        if (keys_[b] == key) found = static_cast<int>(b);
      }
      if (found < 0) {
        std::string why;
        found = Resolve(root, curve, why);
        if (found >= 0) {
          // Resolve has just appended to bindings_, so appending the key only on success keeps
          // both lists at the same index.
          keys_.push_back(key);
        } else if (Reported().insert(controller.source + "|" + clip.name + "|" + std::to_string(i)).second) {
          Debug::LogWarning("Animator : Bind : " + controller.source + " : clip '" + clip.name + "' curve " +
                            std::to_string(i) + " (" + curve.component + "." + curve.property + ") : " + why +
                            "; the curve is skipped");
        }
      }
      // A failed curve is stored as -1 instead of being left out, so positions here still match
      // the curve numbers in the clip.
      curveBindings_[k].push_back(found);
    }
  }
}

// Appends a binding and returns its index, or fills why and returns -1 with bindings_ unchanged.
// An empty path means the root itself. The property is split at its last dot: "tint.g" gives head
// "tint" and tail "g".
int PoseBindings::Resolve(GameObject& root, const AnimationClipCurve& curve, std::string& why) {
  Transform* t = curve.path.empty() ? root.transform() : root.transform()->Find(curve.path);
  if (!t) {
    why = "no child '" + curve.path + "'";
    return -1;
  }
  GameObject* go = t->gameObject();
  const std::string& type = curve.component;
  const std::string& property = curve.property;
  const size_t dot = property.rfind('.');
  const std::string head = dot == std::string::npos ? property : property.substr(0, dot);
  const std::string tail = dot == std::string::npos ? std::string() : property.substr(dot + 1);
  Binding b;

  if (type == "Transform") {
    if (head == "localPosition") b.kind = EKind::Position;
    else if (head == "localEulerAngles") b.kind = EKind::Euler;
    else if (head == "localScale") b.kind = EKind::Scale;
    b.channel = ChannelIndex(tail, "xyz");
    // The suffix alone may be valid, as in "position.x", so an unknown head has to cancel the
    // channel.
    if (head != "localPosition" && head != "localEulerAngles" && head != "localScale") b.channel = -1;
    if (b.channel < 0) {
      why = "a transform animates localPosition, localEulerAngles or localScale .x, .y or .z";
      return -1;
    }
    b.target = t;
    b.group = TransformGroupOf(t);
  } else {
    Component* c = nullptr;
    // These two names are looked up by base class, so a curve can say Graphic and reach an image.
    // Other names must equal the component's own type name, and the first match on the object is
    // taken.
    if (type == "Graphic") {
      c = go->GetComponent<ui::Graphic>();
    } else if (type == "Renderer") {
      c = go->GetComponent<RendererComponent>();
    } else {
      for (const auto& owned : go->components()) {
        if (owned->TypeName() == type) {
          c = owned.get();
          break;
        }
      }
    }
    if (!c) {
      why = "no " + type + " on '" + (curve.path.empty() ? go->name : curve.path) + "'";
      return -1;
    }
    b.target = c;
    auto* renderer = type == "Renderer" ? static_cast<RendererComponent*>(c) : nullptr;
    if (renderer && property.rfind("material.", 0) == 0) {
      // "material._Color.r" (a colour channel) or "material._Offset" (a float).
      const std::string name = property.substr(9);
      const size_t d = name.rfind('.');
      const int ch = d == std::string::npos ? -1 : ChannelIndex(std::string_view(name).substr(d + 1), "rgba");
      b.materialProperty = ch >= 0 ? name.substr(0, d) : name;
      b.channel = ch;
      b.kind = ch >= 0 ? EKind::MaterialColor : EKind::MaterialFloat;
      if (!renderer->drawnMaterial()->HasProperty(b.materialProperty)) {
        why = "the material's shader has no property '" + b.materialProperty + "'";
        return -1;
      }
      b.group = RendererGroupOf(renderer);
    } else {
      const FieldTable& table = FieldTable::Of(*c);
      const FieldTable::Entry* whole = table.Find(property);
      // The full name is tried first and must be a single number or flag. Only then is the last
      // part read as a channel, so naming a colour without a channel leaves entry null and is
      // reported.
      if (whole && (whole->kind == EFieldKind::Float || whole->kind == EFieldKind::Int ||
                    whole->kind == EFieldKind::Bool || whole->kind == EFieldKind::Double)) {
        b.entry = whole;
      } else if (const FieldTable::Entry* e = dot == std::string::npos ? nullptr : table.Find(head)) {
        switch (e->kind) {
          case EFieldKind::Color: b.channel = ChannelIndex(tail, "rgba"); break;
          case EFieldKind::Vector2: b.channel = ChannelIndex(tail, "xy"); break;
          case EFieldKind::Vector3: b.channel = ChannelIndex(tail, "xyz"); break;
          case EFieldKind::Vector4: b.channel = ChannelIndex(tail, "xyzw"); break;
          default: break;
        }
        if (b.channel >= 0) b.entry = e;
      }
      if (!b.entry) {
        why = "no float, int, bool, colour or vector field '" + property + "' on " + std::string(c->TypeName());
        return -1;
      }
      b.kind = EKind::Field;
    }
  }
  // Read depends on kind, channel, target, group and entry, so it can run only once they are all
  // set. EndLayer uses this value as the base for partial weights.
  b.rest = Read(b);
  bindings_.push_back(std::move(b));
  const int index = static_cast<int>(bindings_.size()) - 1;
  if (bindings_.back().kind == EKind::MaterialColor || bindings_.back().kind == EKind::MaterialFloat) {
    // Apply walks a renderer's own bindings from this list, so all its overrides go into one
    // block.
    renderers_[static_cast<size_t>(bindings_.back().group)].bindings.push_back(index);
  }
  return index;
}

// One group per transform lets its channels be collected and set together. Indices stay valid
// until the next Bind, since groups are only appended.
int PoseBindings::TransformGroupOf(Transform* t) {
  for (size_t i = 0; i < transforms_.size(); ++i) {
    if (transforms_[i].transform.get() == t) return static_cast<int>(i);
  }
  TransformGroup g;
  g.transform = t;
  // Rotation curves own all three angles of their transform: the angles no curve plays keep the
  // values read here, because reading angles back from a rotation is ambiguous.
  g.euler = t->localEulerAngles();
  transforms_.push_back(g);
  return static_cast<int>(transforms_.size()) - 1;
}

int PoseBindings::RendererGroupOf(RendererComponent* r) {
  for (size_t i = 0; i < renderers_.size(); ++i) {
    if (renderers_[i].renderer.get() == r) return static_cast<int>(i);
  }
  RendererGroup g;
  g.renderer = r;
  renderers_.push_back(std::move(g));
  return static_cast<int>(renderers_.size()) - 1;
}

float PoseBindings::Read(const Binding& b) const {
  Component* c = b.target.get();
  if (!c) return 0;
  switch (b.kind) {
    case EKind::Position: return static_cast<Transform*>(c)->localPosition()[b.channel];
    case EKind::Scale: return static_cast<Transform*>(c)->localScale()[b.channel];
    // Taken from the angles stored in the group, not from the transform, so that the rest value
    // agrees with what Apply will write for unplayed angles.
    case EKind::Euler: return transforms_[static_cast<size_t>(b.group)].euler[b.channel];
    case EKind::MaterialColor:
    case EKind::MaterialFloat: {
      auto* r = static_cast<RendererComponent*>(c);
      const MaterialPropertyBlock& block = r->propertyBlock();
      if (b.kind == EKind::MaterialFloat) {
        // An override already on the renderer counts before the material's own value, because it
        // is what the property currently shows.
        return block.HasProperty(b.materialProperty) ? block.GetFloat(b.materialProperty)
                                                     : r->drawnMaterial()->GetFloat(b.materialProperty);
      }
      const Color color = block.HasProperty(b.materialProperty) ? block.GetColor(b.materialProperty)
                                                                : r->drawnMaterial()->GetColor(b.materialProperty);
      return Channel(color, b.channel);
    }
    case EKind::Field: break;
  }
  const FieldTable::Entry& e = *b.entry;
  float out = 0;
  switch (e.kind) {
    case EFieldKind::Float: FieldTable::Read(*c, e, out); break;
    case EFieldKind::Int: {
      int v = 0;
      if (FieldTable::Read(*c, e, v)) out = static_cast<float>(v);
      break;
    }
    case EFieldKind::Bool: {
      bool v = false;
      if (FieldTable::Read(*c, e, v)) out = v ? 1.0f : 0.0f;
      break;
    }
    case EFieldKind::Double: {
      double v = 0;
      if (FieldTable::Read(*c, e, v)) out = static_cast<float>(v);
      break;
    }
    case EFieldKind::Color: ReadChannel<Color>(*c, e, b.channel, out); break;
    case EFieldKind::Vector2: ReadChannel<Vector2>(*c, e, b.channel, out); break;
    case EFieldKind::Vector3: ReadChannel<Vector3>(*c, e, b.channel, out); break;
    case EFieldKind::Vector4: ReadChannel<Vector4>(*c, e, b.channel, out); break;
    default: break;
  }
  return out;
}

void PoseBindings::WriteField(Binding& b) {
  Component* c = b.target.get();
  if (!c) return;
  const FieldTable::Entry& e = *b.entry;
  switch (e.kind) {
    case EFieldKind::Float: FieldTable::Write(*c, e, b.value); break;
    // Blending happens in floats, and whole numbers and flags are formed only here. A count of 2.5
    // is written as 2, and a flag turns on from 0.5.
    case EFieldKind::Int: FieldTable::Write(*c, e, Mathf::RoundToInt(b.value)); break;
    case EFieldKind::Bool: FieldTable::Write(*c, e, b.value >= 0.5f); break;
    case EFieldKind::Double: FieldTable::Write(*c, e, static_cast<double>(b.value)); break;
    case EFieldKind::Color: WriteChannel<Color>(*c, e, b.channel, b.value); break;
    case EFieldKind::Vector2: WriteChannel<Vector2>(*c, e, b.channel, b.value); break;
    case EFieldKind::Vector3: WriteChannel<Vector3>(*c, e, b.channel, b.value); break;
    case EFieldKind::Vector4: WriteChannel<Vector4>(*c, e, b.channel, b.value); break;
    default: break;
  }
}

void PoseBindings::BeginPose() {
  ++poseStamp_;
  poseTouched_.clear();
}

void PoseBindings::BeginLayer() {
  ++layerStamp_;
  layerTouched_.clear();
}

void PoseBindings::Sample(int binding, float value, float blend) {
  Binding& b = bindings_[static_cast<size_t>(binding)];
  if (b.layerMark == layerStamp_) {
    // Mixes from what the layer holds toward the new sample: 0 followed by 10 at blend 0.3 gives
    // 3. At 1 or more the new value replaces the old exactly, without rounding error.
    b.layerValue = blend >= 1 ? value : b.layerValue + (value - b.layerValue) * blend;
    return;
  }
  b.layerMark = layerStamp_;
  b.layerValue = value;
  layerTouched_.push_back(binding);
}

void PoseBindings::EndLayer(float weight) {
  for (int i : layerTouched_) {
    Binding& b = bindings_[static_cast<size_t>(i)];
    float base = b.value;
    if (b.poseMark != poseStamp_) {
      b.poseMark = poseStamp_;
      // Added only at the first touch, so Apply meets each binding once however many layers play
      // it.
      poseTouched_.push_back(i);
      base = b.rest;
    }
    b.value = weight >= 1 ? b.layerValue : base + (b.layerValue - base) * weight;
  }
}

void PoseBindings::Apply() {
  touchedTransforms_.clear();
  bool renderersTouched = false;
  for (int i : poseTouched_) {
    Binding& b = bindings_[static_cast<size_t>(i)];
    switch (b.kind) {
      case EKind::Position:
      case EKind::Euler:
      case EKind::Scale: {
        const auto bit = static_cast<uint8_t>(1u << b.channel);
        TransformGroup& g = transforms_[static_cast<size_t>(b.group)];
        // All masks at zero means this transform is not yet listed, so it is added once even when
        // several of its channels play.
        if ((g.positionMask | g.eulerMask | g.scaleMask) == 0) touchedTransforms_.push_back(b.group);
        if (b.kind == EKind::Position) {
          g.position[b.channel] = b.value;
          g.positionMask |= bit;
        } else if (b.kind == EKind::Euler) {
          g.euler[b.channel] = b.value;
          g.eulerMask |= bit;
        } else {
          g.scale[b.channel] = b.value;
          g.scaleMask |= bit;
        }
        break;
      }
      case EKind::Field: WriteField(b); break;
      case EKind::MaterialColor:
      case EKind::MaterialFloat:
        // Material values are not written yet; the flag only marks the renderer so that its block
        // is built once below.
        renderers_[static_cast<size_t>(b.group)].touched = true;
        renderersTouched = true;
        break;
    }
  }
  for (int gi : touchedTransforms_) {
    TransformGroup& g = transforms_[static_cast<size_t>(gi)];
    if (auto* t = static_cast<Transform*>(g.transform.get())) {
      auto merge = [](Vector3 current, const Vector3& played, uint8_t mask) {
        for (int ch = 0; ch < 3; ++ch) {
          if (mask & (1u << ch)) current[ch] = played[ch];
        }
        return current;
      };
      // Position and scale are read back first, so a channel without a curve keeps whatever game
      // code last gave it. With mask 2 only y is replaced.
      if (g.positionMask) t->SetLocalPosition(merge(t->localPosition(), g.position, g.positionMask));
      // All three angles are written even if one plays; the group holds the others.
      if (g.eulerMask) t->SetLocalEulerAngles(g.euler);
      if (g.scaleMask) t->SetLocalScale(merge(t->localScale(), g.scale, g.scaleMask));
    }
    // Cleared even when the transform is gone, since leftover bits would keep the group off the
    // next pose's list.
    g.positionMask = g.eulerMask = g.scaleMask = 0;
  }
  if (!renderersTouched) return;
  for (RendererGroup& g : renderers_) {
    if (!g.touched) continue;
    g.touched = false;
    auto* r = static_cast<RendererComponent*>(g.renderer.get());
    if (!r) continue;
    r->GetPropertyBlock(block_);
    for (int i : g.bindings) {
      const Binding& b = bindings_[static_cast<size_t>(i)];
      // The renderer may have other bindings that were not sampled in this pose; their value is
      // old and must not be written.
      if (b.poseMark != poseStamp_) continue;
      if (b.kind == EKind::MaterialFloat) {
        block_.SetFloat(b.materialProperty, b.value);
        continue;
      }
      // Reading from the block first lets several channels of one colour add up: after r is set,
      // the binding for g finds that colour and changes only g.
      Color color = block_.HasProperty(b.materialProperty) ? block_.GetColor(b.materialProperty)
                                                           : r->drawnMaterial()->GetColor(b.materialProperty);
      SetChannel(color, b.channel, b.value);
      block_.SetColor(b.materialProperty, color);
    }
    r->SetPropertyBlock(block_);
  }
}

}  // namespace engine::anim_detail
