// What the renderer draws: components that hand it a mesh and a material each frame.
//
// RendererComponent is the common base (material, per-renderer overrides, sorting). The
// concrete renderers here are MeshFilter + MeshRenderer and SpriteRenderer; particles and trails
// (platform/fx) and world-space text labels (text_label.h) derive from the same base.
//
// Draw order: cameras by depth; within a camera, by material render queue, then sorting layer,
// then order in layer, then distance (front to back for opaque, back to front for transparent).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/sprite.h"

namespace engine {

class Camera;

// Named sorting layers, in drawing order. "Default" always exists.
struct SortingLayers {
  static void Set(std::vector<std::string> names);  // "Default" is added at the front if missing
  static const std::vector<std::string>& Names();
  // The layer's position in the drawing order, or -1 when the name is not a layer.
  static int NameToValue(std::string_view name);
};

// The camera a renderer is asked to draw for.
struct CameraView {
  const Camera* camera = nullptr;
  Vector3 position{0, 0, 0};
  Vector3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
};

// One draw of one renderer.
struct DrawItem {
  const Mesh* mesh = nullptr;
  Matrix4x4 model{1.0f};
  std::shared_ptr<const Image> texture;  // replaces the material's _MainTex (sprites, glyphs)
  const Material* material = nullptr;    // replaces the renderer's material (placeholders)
  bool doubleSided = false;
};

class RendererComponent : public Component {
 public:
  ~RendererComponent() override;

  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  // The material this renderer draws with (its own copy once it has one); null: the kind's default.
  std::shared_ptr<Material> sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of its material, made on first use; changing it changes only this
  // renderer. The shared material is left as it was.
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> material);
  bool hasOwnMaterial() const { return ownMaterial_; }
  // The material drawn: the set one, else the kind's default.
  std::shared_ptr<Material> drawnMaterial() const { return material_ ? material_ : DefaultMaterial(); }

  // Per-renderer overrides (see MaterialPropertyBlock). Setting an empty block removes them.
  bool HasPropertyBlock() const { return !block_.isEmpty(); }
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }

  // Position of `sortingLayerName` in the layer order; unknown names draw on "Default" (logged once).
  int sortingLayerValue() const;

  // What to draw for `view` this frame; false when there is nothing to draw.
  virtual bool PrepareDraw(const CameraView& view, DrawItem& out) = 0;
  virtual std::shared_ptr<Material> DefaultMaterial() const { return Material::Default(); }

  // Enabled renderers on active objects, in every world.
  static const std::vector<RendererComponent*>& Enabled();

  void OnEnable() override;
  void OnDisable() override;
  // "material" is a material file of the data folder (empty: the default material).
  void VisitFields(FieldVisitor& v) override;

 private:
  std::shared_ptr<Material> material_;
  std::string materialPath_;
  bool ownMaterial_ = false;
  MaterialPropertyBlock block_;
  mutable std::string reportedLayer_;
};

class MeshFilter final : public Component {
  SNOWROLL_COMPONENT("MeshFilter")

 public:
  std::shared_ptr<const Mesh> sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<const Mesh> mesh);
  // The name the mesh was loaded by (empty for meshes made in code).
  const std::string& meshName() const { return meshName_; }
  // "mesh": a primitive name or a mesh file of the data folder (see Mesh::Load).
  void VisitFields(FieldVisitor& v) override;

 private:
  std::shared_ptr<const Mesh> mesh_;
  std::string meshName_;
};

// Draws its object's MeshFilter mesh; without one (or with a mesh that failed to load) it draws a
// magenta box, so the fault shows. A failed load is logged by Mesh::Load, once per name; a
// renderer with nothing to draw at all logs once itself.
class MeshRenderer final : public RendererComponent {
  SNOWROLL_COMPONENT("MeshRenderer")

 public:
  bool PrepareDraw(const CameraView& view, DrawItem& out) override;

 private:
  bool reported_ = false;
};

// Draws a sprite on a quad in its object's x/y plane, tinted by `color`.
class SpriteRenderer final : public RendererComponent {
  SNOWROLL_COMPONENT("SpriteRenderer")

 public:
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;

  std::shared_ptr<const Sprite> sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }

  bool PrepareDraw(const CameraView& view, DrawItem& out) override;
  std::shared_ptr<Material> DefaultMaterial() const override;
  // "sprite": a picture of the data folder, drawn whole.
  void VisitFields(FieldVisitor& v) override;

 private:
  std::shared_ptr<const Sprite> sprite_;
  std::string spritePath_;
  Mesh quad_;
  // What quad_ was built for.
  const Sprite* builtSprite_ = nullptr;
  Color builtColor_ = Color::clear();
  bool builtFlipX_ = false, builtFlipY_ = false;
};

// Registers every component of this module (and the light and text label) with the registry.
void RegisterRenderComponents();

}  // namespace engine
