// Materials: a shader and its named properties (colours, floats, textures), shared by every
// renderer that names the same material file, plus per-renderer overrides (property blocks).
//
// Built-in shaders and their properties:
//   "Standard"  lit           _Color, _EmissionColor, _MainTex          queue 2000
//   "Unlit"     unlit         _Color, _MainTex                          queue 2000
//   "Trail"     lit ribbon    _Color, _EmissionColor, _Offset, _MainTex queue 3000
//   "Particle"  unlit         _Color, _MainTex                          queue 3000
//   "Sprite"    unlit         _Color, _MainTex                          queue 3000
//   "Text"      unlit         _Color, _MainTex                          queue 3000
// A queue of 2500 or more is transparent: blended, without depth writes, drawn back to front.
// Setting a property that the shader does not have is ignored with one log line per name.
//
// Material files (data/materials/*.json):
//   {"shader": "Standard", "renderQueue": 2000,
//    "properties": {"_Color": "#ffffff", "_EmissionColor": [0, 0, 0, 1], "_Offset": 0, "_MainTex": "textures/snow.png"}}
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/mathf.h"
#include "platform/render/ui_draw_list.h"

namespace engine {

enum class EShaderPropertyType { Color = 0, Float = 1, Texture = 2 };

struct ShaderProperty {
  std::string name;
  EShaderPropertyType type = EShaderPropertyType::Color;
  Color defaultColor = Color::white();
  float defaultFloat = 0;
};

struct Shader {
  std::string name;
  bool lit = true;
  int renderQueue = 2000;
  std::vector<ShaderProperty> properties;

  // A built-in shader by name, or null.
  static const Shader* Find(std::string_view name);
  // Index of the property in `properties`, or -1.
  int PropertyIndex(std::string_view property) const;
};

// Render queue values with their usual meaning.
struct RenderQueue {
  static constexpr int Geometry = 2000;
  static constexpr int AlphaTest = 2450;
  static constexpr int Transparent = 3000;
  static constexpr int Overlay = 4000;
  static constexpr int FirstTransparent = 2500;
};

class Material {
 public:
  explicit Material(const Shader* shader = nullptr);  // null: "Standard"
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  // A material file from the data folder, loaded once and shared. Missing or malformed files
  // log once and give the magenta placeholder.
  static std::shared_ptr<Material> Load(std::string_view path);
  // A new material of the built-in shader `shaderName` (an unknown name gives "Standard"), called `name`.
  static std::shared_ptr<Material> Create(std::string_view shaderName, std::string_view name);
  // What renderers without a material use: "Standard", white.
  static std::shared_ptr<Material> Default();
  // Unlit magenta: the look of anything that failed to load.
  static std::shared_ptr<Material> Placeholder();
  // Builds a material from a file's JSON text; null with a log line naming `source` when malformed.
  static std::shared_ptr<Material> FromJson(std::string_view text, std::string_view source);
  static void ClearCache();

  std::string name;

  const Shader& shader() const { return *shader_; }
  // Switches shader, keeping the values of properties both shaders have.
  void SetShader(const Shader* shader);
  bool HasProperty(std::string_view property) const { return shader_->PropertyIndex(property) >= 0; }

  Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, const Color& value);
  float GetFloat(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  std::shared_ptr<const Image> GetTexture(std::string_view property) const;
  void SetTexture(std::string_view property, std::shared_ptr<const Image> texture);

  // "_Color" and "_MainTex".
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& value) { SetColor("_Color", value); }
  std::shared_ptr<const Image> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<const Image> texture) { SetTexture("_MainTex", std::move(texture)); }

  int renderQueue() const { return renderQueue_; }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }
  bool transparent() const { return renderQueue_ >= RenderQueue::FirstTransparent; }

  // Values in shader property order (the renderer reads these).
  struct Value {
    Color color;
    float number = 0;
    std::shared_ptr<const Image> texture;
  };
  const std::vector<Value>& values() const { return values_; }

 private:
  int Index(std::string_view property, EShaderPropertyType type, const char* method) const;

  const Shader* shader_;
  int renderQueue_;
  std::vector<Value> values_;
  mutable std::vector<std::string> reported_;  // unknown names already logged
};

// Per-renderer overrides of material properties: read the renderer's block, change it, write
// it back; the shared material is never touched. Names the shader lacks are skipped when drawn.
class MaterialPropertyBlock {
 public:
  void SetColor(std::string_view property, const Color& value);
  void SetFloat(std::string_view property, float value);
  void SetTexture(std::string_view property, std::shared_ptr<const Image> texture);
  // Missing entries read as clear colour, 0 and null.
  Color GetColor(std::string_view property) const;
  float GetFloat(std::string_view property) const;
  std::shared_ptr<const Image> GetTexture(std::string_view property) const;
  bool HasProperty(std::string_view property) const { return Find(property) != nullptr; }
  bool isEmpty() const { return entries_.empty(); }
  void Clear() { entries_.clear(); }

  struct Entry {
    std::string name;
    EShaderPropertyType type;
    Color color;
    float number = 0;
    std::shared_ptr<const Image> texture;
  };
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  const Entry* Find(std::string_view property) const;
  Entry& Upsert(std::string_view property, EShaderPropertyType type);
  std::vector<Entry> entries_;
};

}  // namespace engine
