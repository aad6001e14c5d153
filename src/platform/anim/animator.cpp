/*
 * Plays a controller's state machine on one object: it moves each layer's states through time,
 * takes transitions, writes the blended pose and calls state behaviours and clip event handlers.
 * An update runs in two phases. First the layers are stepped and the pose is written, with hooks
 * and events only collected as notes; then the notes are delivered in order. User code therefore
 * runs when the playback state is already consistent, and it may update, replace or destroy the
 * animator. Parameters and Play requests are stored when they are set and take effect at the next
 * update.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "platform/anim/animation_event.h"
#include "platform/anim/enabled_animators.h"
#include "platform/anim/pose_bindings.h"
#include "platform/anim/state_machine_behaviour.h"
#include "platform/core/log.h"
#include "platform/scene/object_tree.h"

namespace engine {
namespace {

// A hook that updates its own animator from inside an update is fine once or twice (a forced
// zero update); beyond this it is a loop.
constexpr int kMaxNestedUpdates = 8;
// Clips shorter than this time their states as 1 s, so normalised time still moves.
constexpr double kMinClipLength = 1e-4;
// A frame longer than this many loops of a clip fires the events of the last ones only.
constexpr int64_t kMaxLoopsPerUpdate = 1000;
// Playback times stay within this many seconds, so loop counting stays exact (a state would
// have to play for thirty thousand years to reach it).
constexpr double kMaxTime = 1e12;

// Infinities and NaN become 0, not the nearest limit, so a bad time restarts at the clip's
// beginning.
double ClampTime(double t) { return std::isfinite(t) ? std::clamp(t, -kMaxTime, kMaxTime) : 0.0; }

// One slot per controller parameter, at the same index. The controller's parameter type decides
// which member counts.
struct ParameterValue {
  float f = 0;
  int i = 0;
  bool b = false;  // bools and triggers
};

// A state being played. Time keeps growing over loops: 2.25 in a looping 1 s clip is a quarter of
// the way into the third loop.
struct Playing {
  int state = -1;
  double time = 0;     // seconds into the clip, unbounded
  bool fresh = false;  // just entered: events at the start instant are still due
};

// Playback of one layer. A Play request waits in the pending members until the layer is next
// stepped, and `started` stays false until a first state has been entered.
struct LayerRun {
  Playing current;
  Playing previous;  // the state fading out, or state -1
  double fadeElapsed = 0, fadeDuration = 0;
  float weight = 1;
  bool started = false;
  bool hasPending = false;
  int pendingState = -1;
  float pendingTime = 0;  // normalised; -infinity: from the start unless already current
};

enum class ENote { Enter, Update, Exit, Event };
// A call owed to user code. `playing` is a copy, so a hook sees the time at which the note was
// made even if the layer has moved on since. `event` is set only for event notes and points into
// the controller's clips, which must outlive the note.
struct Note {
  ENote kind;
  int layer;
  Playing playing;
  const AnimationClipEvent* event = nullptr;
};

const char* TypeWord(EAnimatorParameterType type) {
  switch (type) {
    case EAnimatorParameterType::Float: return "float";
    case EAnimatorParameterType::Int: return "int";
    case EAnimatorParameterType::Bool: return "bool";
    case EAnimatorParameterType::Trigger: return "trigger";
  }
  return "";
}

}  // namespace

// `parameters`, `layers` and `behaviours` are parallel to the controller's own arrays and are
// indexed without checks, so they must only be rebuilt together with it, as Install does.
struct Animator::Impl {
  explicit Impl(Animator& o) : owner(o) {}

  using Behaviours = std::vector<std::unique_ptr<StateMachineBehaviour>>;

  Animator& owner;
  std::shared_ptr<const AnimatorController> controller;
  // The path that the present controller stands for. Rebind compares it with the public field to
  // choose between loading and restarting.
  std::string loadedPath;
  bool loadAttempted = false;
  std::vector<ParameterValue> parameters;
  std::vector<LayerRun> layers;
  std::vector<std::vector<Behaviours>> behaviours;  // [layer][state]
  std::vector<Behaviours> retired;  // replaced while a hook may still be running; freed after
  anim_detail::PoseBindings pose;
  bool bound = false;
  // Number of updates of this animator now on the stack. Retired behaviours may only be freed when
  // it is 0.
  int depth = 0;
  uint64_t generation = 0;  // bumped whenever playback is replaced, so stale notes are dropped
  // The step as passed to the latest update, before the animator's speed is applied.
  float deltaTime = 0;
  std::set<std::string, std::less<>> reported;

  // ---- loading --------------------------------------------------------------------------------

  bool EnsureLoaded() {
    if (!loadAttempted) {
      // Set before loading, so a failed load is not tried again on each call.
      loadAttempted = true;
      loadedPath = owner.controller;
      if (!loadedPath.empty()) Install(AnimatorController::Load(loadedPath));
    }
    return controller != nullptr;
  }

  // Replaces the controller and everything derived from it; null leaves the animator
  // uninitialised. No exit hooks are sent for the states that were playing.
  void Install(std::shared_ptr<const AnimatorController> c) {
    ++generation;
    for (auto& layer : behaviours) {
      // A hook that calls SetController is itself one of these behaviours, so destroying them here
      // would pull the object out from under its running method.
      for (auto& state : layer) retired.push_back(std::move(state));
    }
    behaviours.clear();
    layers.clear();
    parameters.clear();
    bound = false;
    controller = std::move(c);
    if (depth == 0) retired.clear();
    if (!controller) return;
    for (const AnimatorParameter& p : controller->parameters) parameters.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    for (const AnimatorControllerLayer& l : controller->layers) {
      LayerRun run;
      run.weight = l.weight;
      layers.push_back(run);
      auto& states = behaviours.emplace_back();
      for (const AnimatorState& s : l.states) {
        // Added even for a state without behaviours, because the position in this list is the
        // state index.
        auto& list = states.emplace_back();
        for (const AnimatorStateBehaviourEntry& entry : s.behaviours) {
          auto b = StateMachineBehaviourRegistry::Instance().Create(entry.type);
          // An entry whose type cannot be created is left out and the rest of the state still
          // loads.
          if (!b) continue;
          ReadJsonFields(*entry.fields, [&](FieldVisitor& v) { b->VisitFields(v); },
                         controller->source + " state '" + s.name + "' " + entry.type, "Animator : Load");
          list.push_back(std::move(b));
        }
      }
    }
  }

  // Puts the layers back before their first update. Weights, parameter values and behaviour
  // instances are kept; pending Play requests are dropped, and no exit hooks are sent.
  void Restart() {
    ++generation;
    for (LayerRun& l : layers) {
      const float weight = l.weight;
      l = LayerRun{};
      l.weight = weight;
    }
  }

  // Logs a given text once in this animator's life, so a mistake repeated each frame does not
  // flood the log. The set also survives a change of controller.
  void Report(std::string_view method, const std::string& detail) {
    std::string key = std::string(method) + " : " + detail;
    if (reported.insert(key).second) Debug::LogWarning("Animator : " + key);
  }

  // Gives the index into both parameter arrays, or -1 when the name is missing or has another
  // type, with a warning. Without a controller it gives -1 silently.
  int Parameter(std::string_view name, EAnimatorParameterType type, std::string_view method) {
    if (!EnsureLoaded()) return -1;
    const int i = controller->FindParameter(name);
    if (i < 0 || controller->parameters[static_cast<size_t>(i)].type != type) {
      Report(method, std::string("no ") + TypeWord(type) + " parameter '" + std::string(name) + "' in " +
                         controller->source);
      return -1;
    }
    return i;
  }

  // ---- timing ---------------------------------------------------------------------------------

  const AnimatorState& StateOf(int layer, int state) const {
    return controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
  }
  const AnimationClip* ClipOf(const AnimatorState& s) const {
    return s.clip >= 0 ? &controller->clips[static_cast<size_t>(s.clip)] : nullptr;
  }
  double LengthOf(const AnimatorState& s) const {
    const AnimationClip* clip = ClipOf(s);
    // States without a clip, or with a nearly empty one, count as 1 s long. Callers divide by
    // this, so it must stay above 0.
    return clip && clip->length > kMinClipLength ? clip->length : 1.0;
  }
  float MultiplierOf(const AnimatorState& s) const {
    return s.speedParameter >= 0 ? parameters[static_cast<size_t>(s.speedParameter)].f : 1.0f;
  }
  // The state's speed in clip seconds per animator second (the animator's own speed is in dt).
  double SpeedOf(const AnimatorState& s) const { return static_cast<double>(s.speed) * MultiplierOf(s); }
  // The animator's own speed counts too, so two negative speeds play forwards. A speed of 0 counts
  // as forwards.
  bool Backwards(const AnimatorState& s) const { return SpeedOf(s) * owner.speed < 0; }
  // Where a state begins: `offset` of the way in, from the end when it plays backwards.
  double StartTime(const AnimatorState& s, float offset) const {
    // In a 2 s clip an offset of 0.25 starts at 0.5 s forwards and at 1.5 s backwards.
    return (Backwards(s) ? 1.0 - offset : offset) * LengthOf(s);
  }

  AnimatorStateInfo Info(int layer, const Playing& p) const {
    AnimatorStateInfo info;
    if (p.state < 0) return info;
    const AnimatorState& s = StateOf(layer, p.state);
    info.name = s.name;
    info.length = static_cast<float>(LengthOf(s));
    info.normalizedTime = static_cast<float>(p.time / LengthOf(s));
    info.speed = s.speed;
    info.speedMultiplier = MultiplierOf(s);
    info.loop = s.loop;
    return info;
  }

  // ---- one update of one layer ----------------------------------------------------------------

  void Notify(std::vector<Note>& notes, ENote kind, int layer, const Playing& p) {
    // States without behaviours make no note. The state index must be valid here; -1 is not
    // handled.
    if (!behaviours[static_cast<size_t>(layer)][static_cast<size_t>(p.state)].empty()) notes.push_back({kind, layer, p});
  }

  void Enter(int layer, int state, double time, std::vector<Note>& notes) {
    LayerRun& l = layers[static_cast<size_t>(layer)];
    // Overwrites the current state without an exit note, so callers must first end it or move it
    // to `previous`.
    l.current = {state, ClampTime(time), true};
    Notify(notes, ENote::Enter, layer, l.current);
  }

  void ExitAll(int layer, std::vector<Note>& notes) {
    LayerRun& l = layers[static_cast<size_t>(layer)];
    // The state fading out is the older one and is told first.
    if (l.previous.state >= 0) Notify(notes, ENote::Exit, layer, l.previous);
    l.previous.state = -1;
    if (l.started && l.current.state >= 0) Notify(notes, ENote::Exit, layer, l.current);
  }

  // Events whose time the playback passes from t0 to t1 (the start instant too when
  // `includeStart`), each once per crossing, in the order the playback meets them.
  void FireEvents(int layer, int state, double t0, double t1, bool includeStart, std::vector<Note>& notes) const {
    const AnimatorState& s = StateOf(layer, state);
    const AnimationClip* clip = ClipOf(s);
    if (!clip || clip->events.empty()) return;
    const auto& events = clip->events;
    auto add = [&](const AnimationClipEvent& e) { notes.push_back({ENote::Event, layer, {}, &e}); };
    const double len = clip->length;
    const bool forward = t1 >= t0;
    if (!s.loop || len <= kMinClipLength) {
      // Outside the clip both ends clamp to the same value, so a finished state fires its last
      // event once and then nothing. The start instant is still let through when it is due.
      const double c0 = std::clamp(t0, 0.0, len), c1 = std::clamp(t1, 0.0, len);
      if (c0 == c1 && !includeStart) return;
      if (forward) {
        for (const auto& e : events) {
          if ((includeStart ? e.time >= c0 : e.time > c0) && e.time <= c1) add(e);
        }
      } else {
        // Walking the events from the back gives the order that backward playback meets them, as
        // long as the clip keeps them sorted by time.
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
          if (it->time >= c1 && (includeStart ? it->time <= c0 : it->time < c0)) add(*it);
        }
      }
      return;
    }
    // Indices of the loops that hold the two ends of the span. In a 0.5 s clip going from 0.4 to
    // 1.2 they are 0 and 2, so an event at 0.1 is tested at 0.1, 0.6 and 1.1, and the last two
    // fire.
    auto k0 = static_cast<int64_t>(std::floor(t0 / len)), k1 = static_cast<int64_t>(std::floor(t1 / len));
    if (forward) {
      // Drops the oldest loops, so one huge step cannot produce an unbounded number of notes.
      k0 = std::max(k0, k1 - kMaxLoopsPerUpdate);
      for (int64_t k = k0; k <= k1; ++k) {
        for (const auto& e : events) {
          const double u = static_cast<double>(k) * len + e.time;
          if ((includeStart ? u >= t0 : u > t0) && u <= t1) add(e);
        }
      }
    } else {
      k1 = std::max(k1, k0 - kMaxLoopsPerUpdate);
      for (int64_t k = k0; k >= k1; --k) {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
          const double u = static_cast<double>(k) * len + it->time;
          if (u >= t1 && (includeStart ? u <= t0 : u < t0)) add(*it);
        }
      }
    }
  }

  void Advance(int layer, Playing& p, double dt, std::vector<Note>& notes) {
    const double t0 = p.time;
    const double step = dt * SpeedOf(StateOf(layer, p.state));
    // `dt` already includes the animator's speed. A step that is not finite, such as one from an
    // infinite speed parameter, leaves the time where it was.
    p.time = ClampTime(std::isfinite(step) ? t0 + step : t0);
    FireEvents(layer, p.state, t0, p.time, p.fresh, notes);
    p.fresh = false;
  }

  // All conditions must hold, and an empty list holds at once. Triggers are only read here; Take
  // clears them.
  bool ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
      const ParameterValue& v = parameters[static_cast<size_t>(c.parameter)];
      const bool isFloat = controller->parameters[static_cast<size_t>(c.parameter)].type == EAnimatorParameterType::Float;
      // Ints are compared as floats, which is exact up to 16777216.
      const float x = isFloat ? v.f : static_cast<float>(v.i);
      bool holds = false;
      switch (c.mode) {
        case EAnimatorConditionMode::If: holds = v.b; break;
        case EAnimatorConditionMode::IfNot: holds = !v.b; break;
        case EAnimatorConditionMode::Greater: holds = x > c.threshold; break;
        case EAnimatorConditionMode::Less: holds = x < c.threshold; break;
        case EAnimatorConditionMode::Equals: holds = x == c.threshold; break;
        case EAnimatorConditionMode::NotEqual: holds = x != c.threshold; break;
      }
      if (!holds) return false;
    }
    return true;
  }

  // Whether this update's playback from n0 to n1 (normalised) reached the transition's exit
  // time. A looping state exits each time it passes the exit time's point in a loop (for exit
  // times below 1); otherwise once its time is at or past it, in the direction it plays.
  static bool ExitTimeReached(const AnimatorTransition& t, bool loop, bool backwards, double n0, double n1) {
    if (!t.hasExitTime) return true;
    const double e = t.exitTime;
    if (loop && e < 1) {
      // Finds the first exit point strictly after n0. For an exit time of 0.75, going from 0.7 to
      // 0.8 gives 0.75 and exits. From 0.8 the next point is 1.75, so the same pass does not count
      // twice.
      if (!backwards) return n1 > n0 && e + (std::floor(n0 - e) + 1) <= n1;
      // The mirror image, with the first point strictly below n0: exit time 0.25 going from 1.3
      // down to 1.2 gives 1.25 and exits.
      return n1 < n0 && e + (std::ceil(n0 - e) - 1) >= n1;
    }
    // Exit times of 1 or more in a looping state also end here, so 2.5 means after two and a half
    // loops.
    return backwards ? n1 <= e : n1 >= e;
  }

  // Takes the first transition that is ready, any-state ones before the state's own, so their
  // order in the controller is their priority. At most one is taken per call; the new state's own
  // transitions wait for the next update.
  void TryTransitions(int layer, double n0, double n1, std::vector<Note>& notes) {
    const AnimatorControllerLayer& cl = controller->layers[static_cast<size_t>(layer)];
    const LayerRun& l = layers[static_cast<size_t>(layer)];
    const AnimatorState& s = StateOf(layer, l.current.state);
    const bool backwards = Backwards(s);
    for (const AnimatorTransition& t : cl.anyStateTransitions) {
      if (t.destination == l.current.state && !t.canTransitionToSelf) continue;
      // The exit time of an any-state transition is measured against the state now playing.
      if (ConditionsHold(t) && ExitTimeReached(t, s.loop, backwards, n0, n1)) return Take(layer, t, notes);
    }
    for (const AnimatorTransition& t : s.transitions) {
      if (ConditionsHold(t) && ExitTimeReached(t, s.loop, backwards, n0, n1)) return Take(layer, t, notes);
    }
  }

  void Take(int layer, const AnimatorTransition& t, std::vector<Note>& notes) {
    for (const AnimatorCondition& c : t.conditions) {
      if (controller->parameters[static_cast<size_t>(c.parameter)].type == EAnimatorParameterType::Trigger) {
        // Parameters are shared by the layers, which are stepped in order, so a trigger used up by
        // one layer is no longer set for the layers after it in the same update.
        parameters[static_cast<size_t>(c.parameter)].b = false;
      }
    }
    LayerRun& l = layers[static_cast<size_t>(layer)];
    const double start = StartTime(StateOf(layer, t.destination), t.offset);
    // Only a positive duration starts a fade, which also keeps fadeDuration above 0 for the
    // division in WritePose.
    if (t.duration <= 0) {
      ExitAll(layer, notes);
    } else {
      // A new fade interrupts one in progress: the state that was fading out stops at once.
      if (l.previous.state >= 0) Notify(notes, ENote::Exit, layer, l.previous);
      // The old state keeps its time and goes on playing during the fade. Its exit note comes when
      // the fade ends or is cut short.
      l.previous = l.current;
      l.fadeElapsed = 0;
      l.fadeDuration = t.duration;
    }
    Enter(layer, t.destination, start, notes);
    // Events at the new state's start fire in this update. Clearing `fresh` afterwards keeps the
    // next Advance from firing them again.
    FireEvents(layer, t.destination, start, start, true, notes);
    l.current.fresh = false;
  }

  void StepLayer(int layer, double dt, std::vector<Note>& notes) {
    const AnimatorControllerLayer& cl = controller->layers[static_cast<size_t>(layer)];
    LayerRun& l = layers[static_cast<size_t>(layer)];
    // A layer without states never starts, so later code must not index its default state.
    if (cl.states.empty()) return;
    bool entered = false;
    if (l.hasPending) {
      l.hasPending = false;
      const bool fromStart = std::isinf(l.pendingTime);
      // Play without a time leaves a state that is already current running. With an explicit time,
      // even 0, the state is left and entered again.
      if (!(fromStart && l.started && l.current.state == l.pendingState)) {
        ExitAll(layer, notes);
        const AnimatorState& s = StateOf(layer, l.pendingState);
        Enter(layer, l.pendingState, fromStart ? StartTime(s, 0) : l.pendingTime * LengthOf(s), notes);
        entered = true;
      }
      l.started = true;
    }
    if (!l.started) {
      Enter(layer, cl.defaultState, StartTime(StateOf(layer, cl.defaultState), 0), notes);
      l.started = true;
      entered = true;
    }
    if (l.previous.state >= 0) {
      Advance(layer, l.previous, dt, notes);
      Notify(notes, ENote::Update, layer, l.previous);
      // The fade runs on the animator's time, not on the speed of either state, and the absolute
      // value lets it finish when the animator plays backwards.
      l.fadeElapsed += std::fabs(dt);
      if (l.fadeElapsed >= l.fadeDuration) {
        Notify(notes, ENote::Exit, layer, l.previous);
        l.previous.state = -1;
      }
    }
    const double length = LengthOf(StateOf(layer, l.current.state));
    // Must be read before Advance moves the time, because exit times are tested against the span
    // from n0 to the new time.
    const double n0 = l.current.time / length;
    Advance(layer, l.current, dt, notes);
    // An entering state is advanced by the full step but gets its enter hook only.
    if (!entered) Notify(notes, ENote::Update, layer, l.current);
    TryTransitions(layer, n0, l.current.time / length, notes);
  }

  // ---- the pose -------------------------------------------------------------------------------

  void Sample(int layer, const Playing& p, float blend) {
    const AnimatorState& s = StateOf(layer, p.state);
    const AnimationClip* clip = ClipOf(s);
    if (!clip) return;
    const double len = clip->length;
    // Looping times wrap into the clip, also below zero: in a 1 s clip 2.25 becomes 0.25 and -0.25
    // becomes 0.75. Other times hold the first or last pose.
    const double t = s.loop && len > kMinClipLength ? p.time - std::floor(p.time / len) * len : std::clamp(p.time, 0.0, len);
    const auto clipIndex = static_cast<size_t>(s.clip);
    for (size_t i = 0; i < clip->curves.size(); ++i) {
      const int b = pose.BindingOf(clipIndex, i);
      // A negative binding means the curve has nothing to write to on this object.
      if (b >= 0) pose.Sample(b, clip->curves[i].curve.Evaluate(static_cast<float>(t)), blend);
    }
  }

  void WritePose() {
    pose.BeginPose();
    for (size_t i = 0; i < layers.size(); ++i) {
      const LayerRun& l = layers[i];
      // A layer with weight 0 is left out of the pose only. It is still stepped, so its hooks and
      // events go on.
      if (!l.started || l.current.state < 0 || l.weight <= 0) continue;
      const int layer = static_cast<int>(i);
      pose.BeginLayer();
      float fade = 1;
      // During a fade the old state is sampled in full first and the new one after it with the
      // part of the fade that is done, for example 0.6 after 0.06 s of 0.1 s.
      if (l.previous.state >= 0) {
        Sample(layer, l.previous, 1);
        fade = static_cast<float>(std::clamp(l.fadeElapsed / l.fadeDuration, 0.0, 1.0));
      }
      Sample(layer, l.current, fade);
      pose.EndLayer(l.weight);
    }
    pose.Apply();
  }
};

// ---- the component ------------------------------------------------------------------------------

Animator::Animator() : impl_(std::make_unique<Impl>(*this)) {}

// The tracking list holds raw pointers, so the animator must leave it here even if OnDisable
// already took it out. Removing it twice does no harm.
Animator::~Animator() { anim_detail::UntrackAnimator(this); }

void Animator::Awake() { impl_->EnsureLoaded(); }
void Animator::OnEnable() { anim_detail::TrackAnimator(this); }
void Animator::OnDisable() { anim_detail::UntrackAnimator(this); }

// Steps the layers, writes the pose and then delivers the notes. Calling it from a hook is
// allowed: the inner call runs completely, its own notes included, before the outer one goes on
// with its notes.
void Animator::Update(float deltaTime) {
  Impl& m = *impl_;
  if (!m.EnsureLoaded()) return;
  if (m.depth >= kMaxNestedUpdates) {
    m.Report("Update", "updates nested too deeply in " + m.controller->source + " (a hook keeps updating its animator)");
    return;
  }
  // Binding waits for the first update after a controller is installed, and is then kept until the
  // next Install or Rebind.
  if (!m.bound) {
    m.pose.Bind(*gameObject(), *m.controller);
    m.bound = true;
  }
  // Hooks and event handlers may replace the controller, disable or even destroy this animator:
  // the controller stays alive until the notes are delivered, and every note checks first.
  const std::shared_ptr<const AnimatorController> keep = m.controller;
  const Ref<Animator> self(this);
  const uint64_t generation = m.generation;
  // From here on there must be no return that skips the matching decrement while the animator is
  // alive, or retired behaviours would never be freed.
  ++m.depth;
  m.deltaTime = deltaTime;
  std::vector<Note> notes;
  double dt = static_cast<double>(deltaTime) * speed;
  if (!std::isfinite(dt)) {
    m.Report("Update", "a time step that is not a finite number is taken as 0");
    dt = 0;
  }
  for (size_t i = 0; i < m.layers.size(); ++i) m.StepLayer(static_cast<int>(i), dt, notes);
  m.WritePose();

  // `self` is tested first because `m` belongs to the animator and is gone once that is destroyed.
  // A changed generation means the remaining notes index arrays that have been replaced.
  auto stale = [&] { return !self || m.generation != generation; };
  for (const Note& note : notes) {
    if (stale()) break;
    if (note.kind == ENote::Event) {
      // Receivers are gathered first: a handler may destroy components, this one included.
      std::vector<Ref<Component>> receivers;
      for (const auto& c : gameObject()->components()) {
        if (dynamic_cast<IAnimationEventHandler*>(c.get())) receivers.emplace_back(c.get());
      }
      bool handled = false;
      for (const Ref<Component>& r : receivers) {
        Component* c = r.get();
        // An earlier receiver may have destroyed or disabled this one since the list was gathered.
        if (!c || !c->enabled()) continue;
        if (dynamic_cast<IAnimationEventHandler*>(c)->HandleAnimationEvent(note.event->function, note.event->arg)) {
          handled = true;
          break;
        }
      }
      if (!handled) Debug::LogWarning("Animator : Event : no receiver for " + note.event->function);
      continue;
    }
    const AnimatorStateInfo info = m.Info(note.layer, note.playing);
    for (size_t i = 0;; ++i) {
      if (stale()) break;
      // Looked up again for each behaviour, after the stale check, because the previous hook may
      // have replaced the whole table.
      const auto& list = m.behaviours[static_cast<size_t>(note.layer)][static_cast<size_t>(note.playing.state)];
      if (i >= list.size()) break;
      StateMachineBehaviour& b = *list[i];
      switch (note.kind) {
        case ENote::Enter: b.OnStateEnter(*this, info, note.layer); break;
        case ENote::Update: b.OnStateUpdate(*this, info, note.layer); break;
        case ENote::Exit: b.OnStateExit(*this, info, note.layer); break;
        case ENote::Event: break;
      }
    }
  }
  // After destruction even the depth counter is gone, so nothing may be touched any more.
  if (!self) return;
  if (--m.depth == 0) m.retired.clear();
}

// A nested update overwrites this value and it is not put back, so hooks delivered after one see
// the inner step.
float Animator::updateDeltaTime() const { return impl_->deltaTime; }

// Only records a request, so a later call for the same layer before the next update replaces it.
// Layer -1 searches the layers in order for the name; an empty name means the layer's current
// state, or its default one before the first update.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  Impl& m = *impl_;
  if (!m.EnsureLoaded()) return;
  const AnimatorController& c = *m.controller;
  const int layers = static_cast<int>(c.layers.size());
  if (layer < -1 || layer >= layers || (layer == -1 && stateName.empty() && layers == 0)) {
    m.Report("Play", "no layer " + std::to_string(layer) + " in " + c.source);
    return;
  }
  int li = std::max(layer, 0), state = -1;
  if (stateName.empty()) {
    const LayerRun& l = m.layers[static_cast<size_t>(li)];
    if (!c.layers[static_cast<size_t>(li)].states.empty()) state = l.started ? l.current.state : c.layers[static_cast<size_t>(li)].defaultState;
  } else if (layer == -1) {
    for (li = 0; li < layers && state < 0; ++li) state = c.FindState(li, stateName);
    // The loop has already stepped past the layer where it found the state: a match in layer 1
    // leaves li at 2.
    --li;
  } else {
    state = c.FindState(li, stateName);
  }
  if (state < 0) {
    m.Report("Play", "no state '" + std::string(stateName) + "' in " + c.source);
    return;
  }
  LayerRun& l = m.layers[static_cast<size_t>(li)];
  l.hasPending = true;
  l.pendingState = state;
  l.pendingTime = std::isfinite(normalizedTime) ? normalizedTime : -Mathf::Infinity;
}

void Animator::SetTrigger(std::string_view name) {
  // Stays set until a transition with this trigger among its conditions is taken, or until
  // ResetTrigger.
  if (int i = impl_->Parameter(name, EAnimatorParameterType::Trigger, "SetTrigger"); i >= 0) impl_->parameters[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = impl_->Parameter(name, EAnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) impl_->parameters[static_cast<size_t>(i)].b = false;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (int i = impl_->Parameter(name, EAnimatorParameterType::Bool, "SetBool"); i >= 0) impl_->parameters[static_cast<size_t>(i)].b = value;
}
bool Animator::GetBool(std::string_view name) const {
  // Even this const getter may load the controller, since the lookup goes through the
  // implementation object.
  const int i = impl_->Parameter(name, EAnimatorParameterType::Bool, "GetBool");
  return i >= 0 && impl_->parameters[static_cast<size_t>(i)].b;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = impl_->Parameter(name, EAnimatorParameterType::Float, "SetFloat"); i >= 0) impl_->parameters[static_cast<size_t>(i)].f = value;
}
float Animator::GetFloat(std::string_view name) const {
  const int i = impl_->Parameter(name, EAnimatorParameterType::Float, "GetFloat");
  return i >= 0 ? impl_->parameters[static_cast<size_t>(i)].f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = impl_->Parameter(name, EAnimatorParameterType::Int, "SetInteger"); i >= 0) impl_->parameters[static_cast<size_t>(i)].i = value;
}
int Animator::GetInteger(std::string_view name) const {
  const int i = impl_->Parameter(name, EAnimatorParameterType::Int, "GetInteger");
  return i >= 0 ? impl_->parameters[static_cast<size_t>(i)].i : 0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
  Impl& m = *impl_;
  // Loading must come first, because the layer count is 0 until then. During a fade the result
  // describes the state being entered, not the one fading out.
  if (!m.EnsureLoaded() || layerIndex < 0 || layerIndex >= layerCount()) return {};
  const AnimatorControllerLayer& cl = m.controller->layers[static_cast<size_t>(layerIndex)];
  if (cl.states.empty()) return {};
  const LayerRun& l = m.layers[static_cast<size_t>(layerIndex)];
  if (l.started) return m.Info(layerIndex, l.current);
  // Before the first update: the default state at its start.
  const AnimatorState& s = cl.states[static_cast<size_t>(cl.defaultState)];
  // Worked out without starting the layer, so asking early sends no hooks. A waiting Play request
  // is not reflected.
  return m.Info(layerIndex, {cl.defaultState, m.StartTime(s, 0), true});
}

bool Animator::IsInTransition(int layerIndex) const {
  const Impl& m = *impl_;
  return layerIndex >= 0 && layerIndex < layerCount() && m.layers[static_cast<size_t>(layerIndex)].previous.state >= 0;
}

int Animator::layerCount() const { return static_cast<int>(impl_->layers.size()); }

float Animator::GetLayerWeight(int layerIndex) const {
  return layerIndex >= 0 && layerIndex < layerCount() ? impl_->layers[static_cast<size_t>(layerIndex)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layerIndex, float weight) {
  // This does not load the controller, so before loading there are no layers and the call only
  // warns.
  if (layerIndex < 0 || layerIndex >= layerCount()) {
    impl_->Report("SetLayerWeight", "no layer " + std::to_string(layerIndex));
    return;
  }
  impl_->layers[static_cast<size_t>(layerIndex)].weight = std::isnan(weight) ? 0.0f : Mathf::Clamp01(weight);
}

bool Animator::isInitialized() const { return impl_->EnsureLoaded(); }

const AnimatorController* Animator::runtimeAnimatorController() const {
  impl_->EnsureLoaded();
  // The pointer is borrowed; it can dangle once another controller is installed.
  return impl_->controller.get();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  Impl& m = *impl_;
  m.loadAttempted = true;
  // Records the path field as it is now, so a later Rebind restarts the given controller and loads
  // from the path only if the field has changed since.
  m.loadedPath = controller;
  m.Install(std::move(c));
}

// Both branches raise the generation, so when a hook calls this the update around it drops its
// remaining notes. A restart keeps the parameter values; a reload takes the defaults again.
void Animator::Rebind() {
  Impl& m = *impl_;
  if (!m.loadAttempted || m.loadedPath != controller) {
    m.loadAttempted = true;
    m.loadedPath = controller;
    m.Install(controller.empty() ? nullptr : AnimatorController::Load(controller));
  } else {
    m.Restart();
  }
  // Binds again even if already bound, so the curves are matched against the objects as they are
  // now.
  if (m.controller) {
    m.pose.Bind(*gameObject(), *m.controller);
    m.bound = true;
  }
}

}  // namespace engine
