/*
 * Describes the built-in shaders, holds the materials that carry values for them, and keeps
 * property blocks of loose named values. A shader's property list sets the layout: a material's
 * values run parallel to it, so each access turns a name into an index through the shader. Loading
 * goes from the cache to the resource text to JSON, and ends in a shared placeholder if that
 * fails. Property blocks have no shader, so they take whatever name they are given and do not
 * warn.
 */
#include "platform/render/material.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "platform/scene/resources.h"

namespace engine {
namespace {

// A property has room for both a colour and a number; its type tells which one counts, and these
// helpers fill the other with a neutral value.
ShaderProperty ColorProperty(std::string name, Color value) {
  return {std::move(name), EShaderPropertyType::Color, value, 0};
}
ShaderProperty FloatProperty(std::string name, float value) {
  return {std::move(name), EShaderPropertyType::Float, Color::white(), value};
}
ShaderProperty TextureProperty() { return {"_MainTex", EShaderPropertyType::Texture, Color::white(), 0}; }

// Built on first use and constant from then on. Materials keep plain pointers to these elements,
// so the vector must not grow or be rebuilt later.
const std::vector<Shader>& BuiltInShaders() {
  static const std::vector<Shader> shaders = [] {
    const std::vector<ShaderProperty> tinted = {ColorProperty("_Color", Color::white()), TextureProperty()};
    return std::vector<Shader>{
        {"Standard", true, RenderQueue::Geometry,
         {ColorProperty("_Color", Color::white()), ColorProperty("_EmissionColor", Color::black()), TextureProperty()}},
        {"Unlit", false, RenderQueue::Geometry, tinted},
        {"Trail", true, RenderQueue::Transparent,
         {ColorProperty("_Color", Color::white()), ColorProperty("_EmissionColor", Color::black()),
          FloatProperty("_Offset", 0), TextureProperty()}},
        {"Particle", false, RenderQueue::Transparent, tinted},
        {"Sprite", false, RenderQueue::Transparent, tinted},
        {"Text", false, RenderQueue::Transparent, tinted},
    };
  }();
  return shaders;
}

// Takes an HTML colour string or an array of three or four numbers. Alpha is 1 when left out, so
// [1, 0.5, 0] becomes (1, 0.5, 0, 1). A bad array leaves the output untouched, as it is written
// only after each element has passed.
bool ReadColor(const nlohmann::json& j, Color& out) {
  if (j.is_string()) return Color::TryParseHtml(j.get<std::string>().c_str(), out);
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    c[i] = j[i].get<float>();
  }
  out = Color(c[0], c[1], c[2], c[3]);
  return true;
}

// The transparent comparison lets Load look up a string_view without first building a string.
std::map<std::string, std::shared_ptr<Material>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<Material>, std::less<>> cache;
  return cache;
}

}  // namespace

const Shader* Shader::Find(std::string_view name) {
  for (const Shader& s : BuiltInShaders()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// The index also serves for the values of a material that uses this shader; -1 means the name is
// unknown.
int Shader::PropertyIndex(std::string_view property) const {
  for (size_t i = 0; i < properties.size(); ++i) {
    if (properties[i].name == property) return static_cast<int>(i);
  }
  return -1;
}

// A null shader falls back to Standard, so the rest of the class can use the shader without a null
// check. Values are added in property order, which is what keeps the indices valid.
Material::Material(const Shader* shader) : shader_(shader ? shader : Shader::Find("Standard")) {
  renderQueue_ = shader_->renderQueue;
  for (const ShaderProperty& p : shader_->properties) values_.push_back({p.defaultColor, p.defaultFloat, nullptr});
}

// The copy has its own values but shares the texture images. The list of names already warned
// about is not carried over, so the copy reports a bad name afresh.
Material::Material(const Material& other)
    : name(other.name + " (Instance)"),
      shader_(other.shader_),
      renderQueue_(other.renderQueue_),
      values_(other.values_) {}

// Values carry over by name. Going from Standard to Unlit keeps _Color and _MainTex but drops
// _EmissionColor, which starts from its default again on the way back. A render queue set by hand
// is replaced by the new shader's, unless the shader is the same one and nothing changes.
void Material::SetShader(const Shader* shader) {
  if (!shader || shader == shader_) return;
  std::vector<Value> values;
  for (const ShaderProperty& p : shader->properties) {
    int old = shader_->PropertyIndex(p.name);
    values.push_back(old >= 0 ? values_[old] : Value{p.defaultColor, p.defaultFloat, nullptr});
  }
  // Replaced only after the loop, which still needs the old shader to find the old values.
  shader_ = shader;
  values_ = std::move(values);
  renderQueue_ = shader->renderQueue;
}

// The gate for access by name: gives the index only if both name and type match, else -1. Getters
// then return clear, 0 or null, and setters do nothing.
int Material::Index(std::string_view property, EShaderPropertyType type, const char* method) const {
  int i = shader_->PropertyIndex(property);
  if (i >= 0 && shader_->properties[i].type == type) return i;
  // Each name is reported once per material, so a bad name used every frame does not flood the
  // log. A wrong type is reported in the same words as a missing name.
  if (std::find(reported_.begin(), reported_.end(), property) == reported_.end()) {
    reported_.emplace_back(property);
    Debug::LogWarning("Material : " + std::string(method) + " : " + name + " : shader " + shader_->name +
                      " has no property " + std::string(property));
  }
  return -1;
}

Color Material::GetColor(std::string_view property) const {
  int i = Index(property, EShaderPropertyType::Color, "GetColor");
  return i >= 0 ? values_[i].color : Color::clear();
}
void Material::SetColor(std::string_view property, const Color& value) {
  if (int i = Index(property, EShaderPropertyType::Color, "SetColor"); i >= 0) values_[i].color = value;
}
float Material::GetFloat(std::string_view property) const {
  int i = Index(property, EShaderPropertyType::Float, "GetFloat");
  return i >= 0 ? values_[i].number : 0.0f;
}
void Material::SetFloat(std::string_view property, float value) {
  if (int i = Index(property, EShaderPropertyType::Float, "SetFloat"); i >= 0) values_[i].number = value;
}
std::shared_ptr<const Image> Material::GetTexture(std::string_view property) const {
  int i = Index(property, EShaderPropertyType::Texture, "GetTexture");
  return i >= 0 ? values_[i].texture : nullptr;
}
void Material::SetTexture(std::string_view property, std::shared_ptr<const Image> texture) {
  if (int i = Index(property, EShaderPropertyType::Texture, "SetTexture"); i >= 0) values_[i].texture = std::move(texture);
}

// Returns null with a warning when the text is malformed or a known property has a value of the
// wrong kind; a half-filled material is dropped, not returned. An unknown property only warns and
// is skipped, so the rest still loads.
std::shared_ptr<Material> Material::FromJson(std::string_view text, std::string_view source) {
  auto fail = [&](std::string_view why) {
    Debug::LogWarning("Material : Load : " + std::string(source) + " : " + std::string(why));
    return std::shared_ptr<Material>();
  };
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next check
  // catches.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  const Shader* shader = Shader::Find("Standard");
  if (j.contains("shader")) {
    if (!j["shader"].is_string()) return fail("shader is not a name");
    shader = Shader::Find(j["shader"].get<std::string>());
    if (!shader) return fail("unknown shader " + j["shader"].get<std::string>());
  }
  auto material = std::make_shared<Material>(shader);
  material->name = std::string(source);
  if (j.contains("renderQueue")) {
    if (!j["renderQueue"].is_number_integer()) return fail("renderQueue is not an integer");
    // Comes after construction, which sets the queue from the shader, so that the file's value
    // wins.
    material->SetRenderQueue(j["renderQueue"].get<int>());
  }
  if (j.contains("properties")) {
    const auto& props = j["properties"];
    if (!props.is_object()) return fail("properties is not an object");
    for (const auto& [key, value] : props.items()) {
      int i = shader->PropertyIndex(key);
      if (i < 0) {
        // The type given here has no effect, since the name is already known to be missing.
        material->Index(key, EShaderPropertyType::Color, "Load");  // logs the unknown name
        continue;
      }
      switch (shader->properties[i].type) {
        case EShaderPropertyType::Color: {
          Color c;
          if (!ReadColor(value, c)) return fail(key + " is not a colour");
          material->values_[i].color = c;
          break;
        }
        case EShaderPropertyType::Float:
          if (!value.is_number()) return fail(key + " is not a number");
          material->values_[i].number = value.get<float>();
          break;
        case EShaderPropertyType::Texture:
          if (!value.is_string()) return fail(key + " is not a texture path");
          material->values_[i].texture = Textures::Load(value.get<std::string>());
          break;
      }
    }
  }
  return material;
}

// Callers asking for the same path share one material, so a change made through one shows for all;
// copy it to get separate values.
std::shared_ptr<Material> Material::Load(std::string_view path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<Material> material;
  if (auto text = Resources::LoadText(path)) material = FromJson(*text, path);  // Resources reports a missing file
  if (!material) material = Placeholder();
  // Failures are cached too: a missing or bad file is read and reported once, and later calls get
  // the placeholder until the cache is cleared.
  cache.emplace(std::string(path), material);
  return material;
}

// An unknown shader name gives a Standard material without a warning, because the constructor
// replaces the null.
std::shared_ptr<Material> Material::Create(std::string_view shaderName, std::string_view name) {
  auto m = std::make_shared<Material>(Shader::Find(shaderName));
  m->name = std::string(name);
  return m;
}

std::shared_ptr<Material> Material::Default() {
  static const std::shared_ptr<Material> material = Create("Standard", "Default");
  return material;
}

std::shared_ptr<Material> Material::Placeholder() {
  // One magenta material serves all failed loads, so changing it changes each of them.
  static const std::shared_ptr<Material> material = [] {
    auto m = Create("Unlit", "Placeholder");
    m->SetColor(Color(1, 0, 1, 1));
    return m;
  }();
  return material;
}

// Materials still held elsewhere stay alive, but the next Load of their path reads the file again
// and returns a different object.
void Material::ClearCache() { Cache().clear(); }

const MaterialPropertyBlock::Entry* MaterialPropertyBlock::Find(std::string_view property) const {
  for (const Entry& e : entries_) {
    if (e.name == property) return &e;
  }
  return nullptr;
}

// Setting a name again reuses its entry, so a block holds at most one entry per name, and the last
// type set wins.
MaterialPropertyBlock::Entry& MaterialPropertyBlock::Upsert(std::string_view property, EShaderPropertyType type) {
  for (Entry& e : entries_) {
    if (e.name == property) {
      // Only the type and the new value change; the entry's other fields keep what they held.
      // After SetColor then SetFloat on one name, the old colour is still stored, but GetColor
      // checks the type and returns clear.
      e.type = type;
      return e;
    }
  }
  entries_.push_back({std::string(property), type, Color::clear(), 0, nullptr});
  return entries_.back();
}

void MaterialPropertyBlock::SetColor(std::string_view property, const Color& value) {
  Upsert(property, EShaderPropertyType::Color).color = value;
}
void MaterialPropertyBlock::SetFloat(std::string_view property, float value) {
  Upsert(property, EShaderPropertyType::Float).number = value;
}
void MaterialPropertyBlock::SetTexture(std::string_view property, std::shared_ptr<const Image> texture) {
  Upsert(property, EShaderPropertyType::Texture).texture = std::move(texture);
}
Color MaterialPropertyBlock::GetColor(std::string_view property) const {
  // A missing name and a name of another type give the same answer, so clear does not prove that
  // nothing was set.
  const Entry* e = Find(property);
  return e && e->type == EShaderPropertyType::Color ? e->color : Color::clear();
}
float MaterialPropertyBlock::GetFloat(std::string_view property) const {
  const Entry* e = Find(property);
  return e && e->type == EShaderPropertyType::Float ? e->number : 0.0f;
}
std::shared_ptr<const Image> MaterialPropertyBlock::GetTexture(std::string_view property) const {
  const Entry* e = Find(property);
  return e && e->type == EShaderPropertyType::Texture ? e->texture : nullptr;
}

}  // namespace engine
