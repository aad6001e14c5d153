/*
 * Turns controller JSON into an AnimatorController, checks it on the way and keeps the result of
 * each load for later callers. Load looks in the cache, reads the file on a miss and hands the
 * text to Parse, which runs a ControllerReader over the document. The reader goes through
 * parameters, then clips, then layers, because states and conditions store indices into the
 * earlier lists instead of names. A fault ends the read with one message and a null controller,
 * while smaller oddities such as unknown keys are logged as warnings and passed over.
 * FindParameter serves the reader during the load as well as later lookups by name.
 */
#include "platform/anim/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/anim/state_machine_behaviour.h"
#include "platform/core/log.h"
#include "platform/scene/object_tree.h"
#include "platform/scene/resources.h"

namespace engine {

using nlohmann::json;

namespace {

// Reads one controller document. The first fault stops the read and becomes the log line.
class ControllerReader {
 public:
  // Fills `out` in place, so it must outlive the reader, and its `source` must already be set
  // because warnings print it. After a failed read it is left partly filled and has to be thrown
  // away.
  explicit ControllerReader(AnimatorController& out) : c_(out) {}

  bool Read(const json& doc) {
    if (!doc.is_object()) return Fail("expected a JSON object");
    Keys(doc, {"parameters", "clips", "layers"}, "the file");
    // The order matters: a state looks up its clip and speed parameter in the lists read before
    // it, and && stops at the first part that fails.
    return Parameters(doc) && Clips(doc) && Layers(doc);
  }

  // Empty means no fault so far. Besides being the final message, it is how callers of List tell a
  // missing list from a malformed one.
  std::string error;

 private:
  // Keeps the first message, so a later and vaguer failure cannot replace it. Returning false lets
  // a reader method report and stop in one statement.
  bool Fail(std::string detail) {
    if (error.empty()) error = std::move(detail);
    return false;
  }
  void Warn(const std::string& detail) const { Debug::LogWarning("Animator : Load : " + c_.source + " : " + detail); }

  // Keys a reader does not know are almost always typos: say so, and go on.
  void Keys(const json& object, std::initializer_list<const char*> known, const std::string& where) const {
    for (auto it = object.begin(); it != object.end(); ++it) {
      const std::string& key = it.key();
      if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; })) {
        Warn(where + " : unknown key '" + key + "' ignored");
      }
    }
  }

  // Optional typed members: absent leaves `out` alone; present with the wrong type fails.
  bool Number(const json& object, const char* key, float& out, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number()) return Fail(where + " : '" + key + "' must be a number");
    const double v = it->get<double>();
    // The range is checked on the double, before the narrowing to float: 1e10 would fit a float
    // but is refused here.
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return Fail(where + " : '" + key + "' is out of range");
    out = static_cast<float>(v);
    return true;
  }
  bool Integer(const json& object, const char* key, int& out, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    // A number written with a fraction, such as 3.0, is stored by the JSON library as floating
    // point and so is refused, even though its value is whole.
    if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX) {
      return Fail(where + " : '" + key + "' must be a whole number");
    }
    out = static_cast<int>(it->get<int64_t>());
    return true;
  }
  bool Flag(const json& object, const char* key, bool& out, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_boolean()) return Fail(where + " : '" + key + "' must be true or false");
    out = it->get<bool>();
    return true;
  }
  // With `required`, both a missing key and an empty string fail. Otherwise an empty string is
  // accepted and stored, and callers treat it like an absent one.
  bool Text(const json& object, const char* key, std::string& out, const std::string& where, bool required) {
    auto it = object.find(key);
    if (it == object.end()) return required ? Fail(where + " : '" + key + "' is missing") : true;
    if (!it->is_string()) return Fail(where + " : '" + key + "' must be a string");
    out = it->get<std::string>();
    if (required && out.empty()) return Fail(where + " : '" + key + "' is empty");
    return true;
  }
  // Returns null both when the key is absent and when the value is not a list; only the second
  // sets `error`. Callers therefore have to check `error` before they take null to mean "nothing
  // to read". The pointer refers into the document and is valid only as long as that is.
  const json* List(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return nullptr;
    if (!it->is_array()) {
      Fail(where + " : '" + key + "' must be a list");
      return nullptr;
    }
    return &*it;
  }

  bool Parameters(const json& doc) {
    const json* list = List(doc, "parameters", "the file");
    if (!error.empty()) return false;
    if (!list) return true;
    for (const json& p : *list) {
      // Each entry read so far has added one parameter, so the size is the index of this entry,
      // counted from 0. Once the name is known, messages use that instead.
      const std::string where = "parameter " + std::to_string(c_.parameters.size());
      if (!p.is_object()) return Fail(where + " : expected an object");
      Keys(p, {"name", "type", "default"}, where);
      AnimatorParameter param;
      std::string type;
      if (!Text(p, "name", param.name, where, true) || !Text(p, "type", type, where, true)) return false;
      // Only the parameters already stored are searched, so the second of two equal names is the
      // one reported. Names have to be unique because conditions and speed parameters are resolved
      // to an index by name.
      if (c_.FindParameter(param.name) >= 0) return Fail(where + " : '" + param.name + "' is declared twice");
      const std::string named = "parameter '" + param.name + "'";
      if (type == "Float") {
        param.type = EAnimatorParameterType::Float;
        if (!Number(p, "default", param.defaultFloat, named)) return false;
      } else if (type == "Int") {
        param.type = EAnimatorParameterType::Int;
        if (!Integer(p, "default", param.defaultInt, named)) return false;
      } else if (type == "Bool") {
        param.type = EAnimatorParameterType::Bool;
        if (!Flag(p, "default", param.defaultBool, named)) return false;
      } else if (type == "Trigger") {
        param.type = EAnimatorParameterType::Trigger;
      } else {
        return Fail(named + " : type '" + type + "' is not Float, Int, Bool or Trigger");
      }
      c_.parameters.push_back(std::move(param));
    }
    return true;
  }

  // Clips come as an object keyed by name, which makes each name unique, so the lookup in State
  // can match one clip at most. A value is either the clip itself or the path of a file holding
  // it.
  bool Clips(const json& doc) {
    auto it = doc.find("clips");
    if (it == doc.end()) return true;
    if (!it->is_object()) return Fail("'clips' must be an object of clips by name");
    for (const auto& [name, value] : it->items()) {
      AnimationClip clip;
      clip.name = name;
      if (value.is_string()) {
        // A clip of its own file, shared by controllers that name it.
        const std::string path = value.get<std::string>();
        auto text = Resources::LoadText(path);
        if (!text) return Fail("clip '" + name + "' : cannot read '" + path + "'");
        json file;
        if (!ParseJsonText(*text, path, file)) return Fail("clip '" + name + "' : '" + path + "' is not valid JSON");
        // The clip keeps the name it has in this controller, not its path; the path goes into the
        // messages so a fault can be traced to the right file.
        if (!Clip(file, "clip '" + name + "' (" + path + ")", clip)) return false;
      } else if (!Clip(value, "clip '" + name + "'", clip)) {
        return false;
      }
      c_.clips.push_back(std::move(clip));
    }
    return true;
  }

  // Reads curves and events first, because the latest time among them is the clip's length unless
  // the file gives one. For example, a last key at 0.5 and an event at 0.8 make a clip of 0.8 s.
  bool Clip(const json& j, const std::string& where, AnimationClip& clip) {
    if (!j.is_object()) return Fail(where + " : expected an object or a clip file path");
    Keys(j, {"length", "loop", "curves", "events"}, where);
    float end = 0;
    if (const json* curves = List(j, "curves", where)) {
      for (const json& cj : *curves) {
        const std::string at = where + " curve " + std::to_string(clip.curves.size());
        AnimationClipCurve curve;
        if (!Curve(cj, at, curve)) return false;
        // Curve refuses an empty key list and sorts the keys by time, so the last key exists and
        // is the latest.
        end = std::max(end, curve.curve.keys.back().time);
        clip.curves.push_back(std::move(curve));
      }
    }
    // List may have returned null because 'curves' is not a list; the check catches that before
    // the events are read.
    if (!error.empty()) return false;
    if (const json* events = List(j, "events", where)) {
      for (const json& ej : *events) {
        const std::string at = where + " event " + std::to_string(clip.events.size());
        if (!ej.is_object()) return Fail(at + " : expected an object");
        Keys(ej, {"time", "function", "string", "float", "int"}, at);
        AnimationClipEvent e;
        // Number accepts an absent key, so an event without a time would otherwise slip through
        // with the field's initial value.
        if (!ej.contains("time")) return Fail(at + " : 'time' is missing");
        if (!Number(ej, "time", e.time, at) || !Text(ej, "function", e.function, at, true) ||
            !Text(ej, "string", e.arg.stringParameter, at, false) || !Number(ej, "float", e.arg.floatParameter, at) ||
            !Integer(ej, "int", e.arg.intParameter, at)) {
          return false;
        }
        end = std::max(end, e.time);
        clip.events.push_back(std::move(e));
      }
    }
    if (!error.empty()) return false;
    // A stable sort, so events at the same time keep the order they have in the file.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationClipEvent& a, const AnimationClipEvent& b) { return a.time < b.time; });
    // Set before Number runs, which leaves the value alone when 'length' is absent. An explicit
    // length may be shorter than the content.
    clip.length = end;
    if (!Number(j, "length", clip.length, where) || !Flag(j, "loop", clip.loop, where)) return false;
    if (clip.length < 0) return Fail(where + " : 'length' is negative");
    // An event outside the clip could never be reached by a non-looping play and would fire at
    // a shifted time in a loop.
    std::erase_if(clip.events, [&](const AnimationClipEvent& e) {
      // Both ends count as inside: with a length of 0.6, an event at 0.6 stays and one at 0.8 is
      // dropped.
      if (e.time >= 0 && e.time <= clip.length) return false;
      Warn(where + " : event '" + e.function + "' at " + std::to_string(e.time) + " s is outside the clip; dropped");
      return true;
    });
    return true;
  }

  // Builds one curve in three steps: read the keys as written, put them in time order, then work
  // out tangents for the keys that gave none.
  bool Curve(const json& j, const std::string& where, AnimationClipCurve& curve) {
    if (!j.is_object()) return Fail(where + " : expected an object");
    Keys(j, {"path", "component", "property", "keys", "interpolation"}, where);
    std::string interpolation = "linear";
    if (!Text(j, "path", curve.path, where, false) || !Text(j, "component", curve.component, where, false) ||
        !Text(j, "property", curve.property, where, true) || !Text(j, "interpolation", interpolation, where, false)) {
      return false;
    }
    if (curve.component.empty()) curve.component = "Transform";
    if (interpolation != "linear" && interpolation != "smooth") {
      return Fail(where + " : interpolation '" + interpolation + "' is not linear or smooth");
    }
    const json* keys = List(j, "keys", where);
    // Null without an error means the key is absent, which is a fault here; null with an error has
    // been reported by List already.
    if (!keys) return error.empty() ? Fail(where + " : 'keys' is missing") : false;
    if (keys->empty()) return Fail(where + " : 'keys' is empty");
    std::vector<Keyframe> frames;
    std::vector<bool> explicitTangents;
    for (const json& k : *keys) {
      if (!k.is_array() || (k.size() != 2 && k.size() != 4)) {
        return Fail(where + " : a key is [time, value] or [time, value, inTangent, outTangent]");
      }
      // The tangents start at zero, and a two-value key leaves them so. That is already the flat
      // tangent "smooth" wants, so only "linear" needs the pass further down.
      float v[4] = {0, 0, 0, 0};
      for (size_t i = 0; i < k.size(); ++i) {
        if (!k[i].is_number() || !std::isfinite(k[i].get<double>()) || std::fabs(k[i].get<double>()) > 1e9) {
          return Fail(where + " : key values must be numbers in range");
        }
        v[i] = k[i].get<float>();
      }
      frames.push_back({v[0], v[1], v[2], v[3]});
      explicitTangents.push_back(k.size() == 4);
    }
    // Keys in time order, with their tangent flags kept beside them.
    std::vector<size_t> order(frames.size());
    // Sorts indices instead of the keys, so that one order can be applied to both the keys and
    // their flags. Keys at equal times stay in file order.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frames[a].time < frames[b].time; });
    std::vector<Keyframe> sorted;
    std::vector<bool> given;
    for (size_t i : order) {
      sorted.push_back(frames[i]);
      given.push_back(explicitTangents[i]);
    }
    // [time, value] keys: straight lines between keys ("linear") or flat tangents ("smooth",
    // easing in and out of every key).
    if (interpolation == "linear") {
      for (size_t i = 0; i < sorted.size(); ++i) {
        // Tangents written in the file win, even on a linear curve.
        if (given[i]) continue;
        auto slope = [&](size_t a, size_t b) {
          const float dt = sorted[b].time - sorted[a].time;
          // Two keys at the same time, as in a sudden jump, would divide by zero; their slope is
          // taken as 0.
          return dt > 0 ? (sorted[b].value - sorted[a].value) / dt : 0.0f;
        };
        // Each key arrives with the slope of the segment before it and leaves with that of the
        // segment after it. An end key has one neighbour and uses that slope for both, and a lone
        // key gets 0. Keys (0, 0), (1, 10), (3, 10) have slopes 10 and 0, so the middle key gets
        // in 10 and out 0.
        const float in = i > 0 ? slope(i - 1, i) : (i + 1 < sorted.size() ? slope(i, i + 1) : 0.0f);
        const float out = i + 1 < sorted.size() ? slope(i, i + 1) : in;
        sorted[i].inTangent = in;
        sorted[i].outTangent = out;
      }
    }
    curve.curve = AnimationCurve(std::move(sorted));
    return true;
  }

  bool Layers(const json& doc) {
    const json* list = List(doc, "layers", "the file");
    if (!error.empty()) return false;
    if (!list) return true;
    for (const json& lj : *list) {
      AnimatorControllerLayer layer;
      // A name to use in messages until the file supplies one; it stays when 'name' is absent.
      layer.name = "layer " + std::to_string(c_.layers.size());
      if (!lj.is_object()) return Fail(layer.name + " : expected an object");
      Keys(lj, {"name", "weight", "defaultState", "states", "anyState"}, layer.name);
      if (!Text(lj, "name", layer.name, layer.name, false) || !Number(lj, "weight", layer.weight, layer.name)) return false;
      layer.weight = std::clamp(layer.weight, 0.0f, 1.0f);
      const std::string where = "layer '" + layer.name + "'";
      const json* states = List(lj, "states", where);
      if (!error.empty()) return false;
      // Names first, so transitions may point forwards.
      if (states) {
        // This first pass stores only the names, one state per list entry, so index i means the
        // same state in the file and in the layer. The second pass relies on that, and on the
        // vector no longer growing while it holds references to its elements.
        for (const json& sj : *states) {
          AnimatorState state;
          if (!sj.is_object()) return Fail(where + " : a state must be an object");
          if (!Text(sj, "name", state.name, where + " state", true)) return false;
          for (const AnimatorState& s : layer.states) {
            if (s.name == state.name) return Fail(where + " : state '" + state.name + "' is declared twice");
          }
          layer.states.push_back(std::move(state));
        }
        for (size_t i = 0; i < states->size(); ++i) {
          if (!State((*states)[i], where, layer, layer.states[i])) return false;
        }
      }
      // Resolved after the states are stored, since it is kept as an index. A layer without states
      // cannot name a default, as the lookup would fail.
      if (auto it = lj.find("defaultState"); it != lj.end()) {
        if (!it->is_string()) return Fail(where + " : 'defaultState' must be a state name");
        layer.defaultState = Find(layer, it->get<std::string>());
        if (layer.defaultState < 0) return Fail(where + " : unknown default state '" + it->get<std::string>() + "'");
      }
      if (const json* any = List(lj, "anyState", where)) {
        for (const json& tj : *any) {
          AnimatorTransition t;
          if (!Transition(tj, where + " any state", layer, t)) return false;
          layer.anyStateTransitions.push_back(std::move(t));
        }
      }
      // Catches an 'anyState' that is not a list. The layer joins the controller only once
      // everything in it has been read.
      if (!error.empty()) return false;
      c_.layers.push_back(std::move(layer));
    }
    return true;
  }

  // Works on the layer being built, which is not yet in the controller's list, so FindState cannot
  // serve here. Returns -1 when no state has the name.
  static int Find(const AnimatorControllerLayer& layer, const std::string& name) {
    for (size_t i = 0; i < layer.states.size(); ++i) {
      if (layer.states[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }

  // Fills a state whose name the first pass has already set. All the layer's names must be in
  // place before this runs, because the transitions look up their destinations among them.
  bool State(const json& sj, const std::string& layerWhere, AnimatorControllerLayer& layer, AnimatorState& state) {
    const std::string where = layerWhere + " state '" + state.name + "'";
    Keys(sj, {"name", "clip", "speed", "speedParameter", "loop", "transitions", "behaviours"}, where);
    std::string clip, speedParameter;
    if (!Text(sj, "clip", clip, where, false) || !Number(sj, "speed", state.speed, where) ||
        !Text(sj, "speedParameter", speedParameter, where, false)) {
      return false;
    }
    if (!clip.empty()) {
      for (size_t i = 0; i < c_.clips.size(); ++i) {
        if (c_.clips[i].name == clip) state.clip = static_cast<int>(i);
      }
      if (state.clip < 0) return Fail(where + " : unknown clip '" + clip + "'");
      // The clip's own loop flag is the default, and the state's 'loop', read next, overrides it.
      // Two states can thus play one clip, one looping and the other not.
      state.loop = c_.clips[static_cast<size_t>(state.clip)].loop;
    }
    if (!Flag(sj, "loop", state.loop, where)) return false;
    if (!speedParameter.empty()) {
      state.speedParameter = c_.FindParameter(speedParameter);
      // The index is tested before it is used, so an unknown name and a parameter of another type
      // end in the same message.
      if (state.speedParameter < 0 ||
          c_.parameters[static_cast<size_t>(state.speedParameter)].type != EAnimatorParameterType::Float) {
        return Fail(where + " : speedParameter '" + speedParameter + "' is not a Float parameter");
      }
    }
    if (const json* list = List(sj, "transitions", where)) {
      for (const json& tj : *list) {
        AnimatorTransition t;
        if (!Transition(tj, where, layer, t)) return false;
        state.transitions.push_back(std::move(t));
      }
    }
    if (const json* list = List(sj, "behaviours", where)) {
      for (const json& bj : *list) {
        std::string type;
        if (!bj.is_object()) return Fail(where + " : a behaviour must be an object");
        if (!Text(bj, "type", type, where + " behaviour", true)) return false;
        // The type has to be registered before the controller is read. A behaviour skipped here is
        // left out of the controller for good, and Load hands that same controller to later
        // callers.
        if (!StateMachineBehaviourRegistry::Instance().Contains(type)) {
          Warn(where + " : no behaviour type '" + type + "'; skipped");
          continue;
        }
        // A copy of its own, because the parsed document is gone once Parse returns. 'type' is
        // taken out so that only the behaviour's fields remain.
        auto fields = std::make_shared<json>(bj);
        fields->erase("type");
        state.behaviours.push_back({std::move(type), std::move(fields)});
      }
    }
    // Covers a 'behaviours' value that is not a list, for which List returned null and the loop
    // was skipped.
    return error.empty();
  }

  // Reads one transition, from a state or from any state; `from` only serves the messages. The
  // destination is stored as an index into the same layer, so a transition cannot lead to another
  // layer.
  bool Transition(const json& tj, const std::string& from, const AnimatorControllerLayer& layer, AnimatorTransition& t) {
    if (!tj.is_object()) return Fail(from + " : a transition must be an object");
    Keys(tj, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"}, from + " transition");
    std::string to;
    if (!Text(tj, "to", to, from + " transition", true)) return false;
    const std::string where = from + " transition to '" + to + "'";
    t.destination = Find(layer, to);
    if (t.destination < 0) return Fail(from + " : transition to unknown state '" + to + "'");
    // The presence of the key is what counts, so an 'exitTime' of 0 is still an exit time and
    // differs from leaving it out.
    t.hasExitTime = tj.contains("exitTime");
    if (!Number(tj, "exitTime", t.exitTime, where) || !Number(tj, "duration", t.duration, where) ||
        !Number(tj, "offset", t.offset, where) || !Flag(tj, "canTransitionToSelf", t.canTransitionToSelf, where)) {
      return false;
    }
    if (t.duration < 0) return Fail(where + " : 'duration' is negative");
    // An offset outside 0 to 1 is pulled to the nearer end without a message, whereas a negative
    // duration is refused.
    t.offset = std::clamp(t.offset, 0.0f, 1.0f);
    if (const json* list = List(tj, "conditions", where)) {
      for (const json& cj : *list) {
        AnimatorCondition condition;
        if (!Condition(cj, where, condition)) return false;
        t.conditions.push_back(condition);
      }
    }
    return error.empty();
  }

  // Resolves the parameter first, because its type decides which modes are allowed, whether the
  // mode may be left out and so whether a threshold is needed.
  bool Condition(const json& cj, const std::string& where, AnimatorCondition& out) {
    if (!cj.is_object()) return Fail(where + " : a condition must be an object");
    Keys(cj, {"parameter", "mode", "threshold"}, where + " condition");
    std::string name, mode;
    if (!Text(cj, "parameter", name, where + " condition", true) || !Text(cj, "mode", mode, where, false)) return false;
    out.parameter = c_.FindParameter(name);
    if (out.parameter < 0) return Fail(where + " : unknown parameter '" + name + "'");
    static const std::map<std::string, EAnimatorConditionMode> modes = {
        {"If", EAnimatorConditionMode::If},           {"IfNot", EAnimatorConditionMode::IfNot},
        {"Greater", EAnimatorConditionMode::Greater}, {"Less", EAnimatorConditionMode::Less},
        {"Equals", EAnimatorConditionMode::Equals},   {"NotEqual", EAnimatorConditionMode::NotEqual}};
    const EAnimatorParameterType type = c_.parameters[static_cast<size_t>(out.parameter)].type;
    // Leaving out the mode means If, which suits a Bool or a Trigger. A number has to be compared
    // with something, so there the mode must be written.
    if (mode.empty()) {
      if (type != EAnimatorParameterType::Trigger && type != EAnimatorParameterType::Bool) {
        return Fail(where + " : the condition on '" + name + "' needs a mode");
      }
      mode = "If";
    }
    auto m = modes.find(mode);
    if (m == modes.end()) return Fail(where + " : unknown mode '" + mode + "'");
    out.mode = m->second;
    // A Trigger takes If only, a Bool If or IfNot, a Float Greater or Less, and an Int any of the
    // four comparisons. Equals on a Float is therefore refused.
    bool fits = false;
    switch (type) {
      case EAnimatorParameterType::Trigger: fits = out.mode == EAnimatorConditionMode::If; break;
      case EAnimatorParameterType::Bool:
        fits = out.mode == EAnimatorConditionMode::If || out.mode == EAnimatorConditionMode::IfNot;
        break;
      case EAnimatorParameterType::Float:
        fits = out.mode == EAnimatorConditionMode::Greater || out.mode == EAnimatorConditionMode::Less;
        break;
      case EAnimatorParameterType::Int:
        fits = out.mode != EAnimatorConditionMode::If && out.mode != EAnimatorConditionMode::IfNot;
        break;
    }
    if (!fits) return Fail(where + " : mode '" + mode + "' does not apply to parameter '" + name + "'");
    if (out.mode != EAnimatorConditionMode::If && out.mode != EAnimatorConditionMode::IfNot) {
      // Checked apart from Number, which accepts an absent key and would leave the comparison with
      // a threshold nobody wrote.
      if (!cj.contains("threshold")) return Fail(where + " : the condition on '" + name + "' needs a threshold");
      if (!Number(cj, "threshold", out.threshold, where)) return false;
    }
    return true;
  }

  AnimatorController& c_;
};

// The map is created on first use. A null value in it stands for a load that failed, which is
// different from having no entry.
std::map<std::string, std::shared_ptr<const AnimatorController>>& Cache() {
  static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
  return cache;
}

}  // namespace

// Reads a controller from text without touching the cache. Returns null after logging one error if
// the text is not valid JSON or the reader finds a fault; a partly read controller is never
// returned. `source` is the name used in log lines.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text, std::string_view source) {
  auto controller = std::make_shared<AnimatorController>();
  controller->source = std::string(source);
  json doc;
  if (!ParseJsonText(text, source, doc)) {
    Debug::LogError("Animator : Load : " + controller->source + " : not valid JSON; the controller is not used");
    return nullptr;
  }
  ControllerReader reader(*controller);
  if (!reader.Read(doc)) {
    Debug::LogError("Animator : Load : " + controller->source + " : " + reader.error + "; the controller is not used");
    return nullptr;
  }
  return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
  // Keyed by folder too, so a changed data folder never serves another folder's file. A failed
  // load is remembered, so a broken file is reported once, not once per animator.
  const std::string key = Resources::DataDirectory() + "\n" + std::string(path);
  auto& cache = Cache();
  // This may return null, for a file that failed before. It is not tried again until ClearCache is
  // called or the data folder changes.
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::shared_ptr<const AnimatorController> controller;
  if (auto text = Resources::LoadText(path)) {
    controller = Parse(*text, path);
  } else {
    Debug::LogError("Animator : Load : " + std::string(path) + " : cannot read the file; the controller is not used");
  }
  cache.emplace(key, controller);
  return controller;
}

// Makes the next Load of each path read its file again. Controllers still held elsewhere stay
// alive through their shared pointers and are not updated.
void AnimatorController::ClearCache() { Cache().clear(); }

// Returns the index that conditions and speed parameters store, or -1 for an unknown name. The
// match is exact, including case.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
  // A layer index out of range gives -1, the same answer as an unknown state name. The negative
  // test comes first because the cast to size_t would turn -1 into a huge number.
  if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) return -1;
  const auto& states = layers[static_cast<size_t>(layer)].states;
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace engine
