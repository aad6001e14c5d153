/*
 * Fills in what each drawable component hands the renderer. An enabled component sits in a global
 * list, and its PrepareDraw writes a mesh, a world matrix and, where needed, a replacement texture
 * or material into a DrawItem. Assets named by a data path are kept as a pair of path and loaded
 * object: a visitor that changes the path loads the object, and the material and mesh setters keep
 * the path only while it still leads to that object.
 */
#include "platform/render/renderer_component.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/enabled_list.h"
#include "platform/render/light.h"
#include "platform/render/text_label.h"

namespace engine {
namespace {

std::vector<std::string>& LayerNames() {
  static std::vector<std::string> names = {"Default"};
  return names;
}

// The "field holds a data path" pattern: the visitor sees the path; a new path loads the asset.
template <class Load>
void PathField(FieldVisitor& v, std::string_view name, std::string& path, Load&& load) {
  std::string value = path;
  v(name, value);
  if (value != path) {
    // Stored before the load because the material's loader ends in SetSharedMaterial, which
    // compares the new material with the one materialPath_ names.
    path = value;
    load(value);
  }
}

}  // namespace

void SortingLayers::Set(std::vector<std::string> names) {
  // {"Back", "Front"} becomes {"Default", "Back", "Front"}, so Back gets value 1; a list that
  // already has "Default" keeps its order. The fallback in sortingLayerValue relies on the name
  // being there.
  if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
  LayerNames() = std::move(names);
}

const std::vector<std::string>& SortingLayers::Names() { return LayerNames(); }

int SortingLayers::NameToValue(std::string_view name) {
  const auto& names = LayerNames();
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

RendererComponent::~RendererComponent() { ForgetEnabled(this); }

const std::vector<RendererComponent*>& RendererComponent::Enabled() { return EnabledComponents<RendererComponent>(); }

void RendererComponent::OnEnable() { EnabledComponents<RendererComponent>().push_back(this); }
void RendererComponent::OnDisable() { ForgetEnabled(this); }

void RendererComponent::SetSharedMaterial(std::shared_ptr<Material> material) {
  // Any material other than the one the path loads makes the path stale, so it is dropped;
  // otherwise VisitFields would report a file that is not drawn.
  if (!materialPath_.empty() && Material::Load(materialPath_) != material) materialPath_.clear();
  material_ = std::move(material);
  ownMaterial_ = false;
}

std::shared_ptr<Material> RendererComponent::material() {
  if (!ownMaterial_) {
    // With no material set this copies the kind's default, so edits do not reach the object other
    // renderers share. From here on sharedMaterial() returns the copy too.
    material_ = std::make_shared<Material>(*drawnMaterial());
    ownMaterial_ = true;
  }
  return material_;
}

void RendererComponent::SetMaterial(std::shared_ptr<Material> material) {
  SetSharedMaterial(std::move(material));
  // Must follow SetSharedMaterial, which clears the flag. Null leaves it false, so the next
  // material() copies the default instead of returning null.
  ownMaterial_ = material_ != nullptr;
}

int RendererComponent::sortingLayerValue() const {
  int value = SortingLayers::NameToValue(sortingLayerName);
  if (value >= 0) return value;
  // Holds the last unknown name, so asking again every frame warns once until the field changes to
  // another unknown name.
  if (reportedLayer_ != sortingLayerName) {
    reportedLayer_ = sortingLayerName;
    Debug::LogWarning("RendererComponent : sortingLayerValue : " + name() + " : unknown sorting layer " +
                      sortingLayerName);
  }
  return SortingLayers::NameToValue("Default");
}

void RendererComponent::VisitFields(FieldVisitor& v) {
  PathField(v, "material", materialPath_, [this](const std::string& path) {
    SetSharedMaterial(path.empty() ? nullptr : Material::Load(path));
  });
  v("sortingLayerName", sortingLayerName);
  v("sortingOrder", sortingOrder);
}

void MeshFilter::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
  mesh_ = std::move(mesh);
  // Keep the name when the mesh is one Mesh::Load can find again, so copies of the object get it.
  bool named = mesh_ && (mesh_->name.ends_with(".obj") || mesh_->name == "Sphere" || mesh_->name == "Box" ||
                         mesh_->name == "Cylinder" || mesh_->name == "Plane" || mesh_->name == "Quad");
  // Other names are not tried, since Mesh::Load logs a name it cannot load. Comparing pointers
  // drops the name of a mesh made in code that is merely called "Box".
  bool reloadable = named && Mesh::Load(mesh_->name) == mesh_;
  meshName_ = reloadable ? mesh_->name : std::string();
}

void MeshFilter::VisitFields(FieldVisitor& v) {
  // Sets mesh_ directly, not through SetSharedMesh: after a failed load the name stays, and
  // MeshRenderer::PrepareDraw uses it to tell a failed load from a mesh never given.
  PathField(v, "mesh", meshName_,
            [this](const std::string& name) { mesh_ = name.empty() ? nullptr : Mesh::Load(name); });
}

bool MeshRenderer::PrepareDraw(const CameraView&, DrawItem& out) {
  MeshFilter* filter = GetComponent<MeshFilter>();
  const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
  out.model = transform()->localToWorldMatrix();
  if (mesh) {
    out.mesh = mesh;
    return true;
  }
  const bool loadFailed = filter && !filter->meshName().empty();  // already logged by Mesh::Load
  if (!reported_ && !loadFailed) {
    reported_ = true;
    Debug::LogWarning("MeshRenderer : PrepareDraw : " + name() + " : no mesh to draw");
  }
  out.mesh = Mesh::Box().get();
  out.material = Material::Placeholder().get();
  return true;
}

std::shared_ptr<Material> SpriteRenderer::DefaultMaterial() const {
  static const std::shared_ptr<Material> material = Material::Create("Sprite", "Sprite");
  return material;
}

bool SpriteRenderer::PrepareDraw(const CameraView&, DrawItem& out) {
  if (!sprite_) return false;
  if (builtSprite_ != sprite_.get() || builtColor_ != color || builtFlipX_ != flipX || builtFlipY_ != flipY) {
    builtSprite_ = sprite_.get();
    builtColor_ = color;
    builtFlipX_ = flipX;
    builtFlipY_ = flipY;
    const Sprite& s = *sprite_;
    Vector2 size(s.rect.z / s.pixelsPerUnit, s.rect.w / s.pixelsPerUnit);
    // A 2 x 1 pixel rect at 2 pixels per unit with pivot (0.5, 0.5) gives size (1, 0.5), lo (-0.5,
    // -0.25) and hi (0.5, 0.25).
    Vector2 lo = -s.pivot * size, hi = lo + size;
    Vector2 uv0 = s.uvMin(), uv1 = s.uvMax();
    // Swapping texture coordinates mirrors the picture while the corners, and with them the
    // winding and the pivot, stay put.
    if (flipX) std::swap(uv0.x, uv1.x);
    if (flipY) std::swap(uv0.y, uv1.y);
    quad_.vertices.clear();
    quad_.indices.clear();
    quad_.AddQuad({Vector3(lo.x, lo.y, 0), Vector3(hi.x, lo.y, 0), Vector3(hi.x, hi.y, 0), Vector3(lo.x, hi.y, 0)},
                  {0, 0, -1}, color, uv0, uv1);
    quad_.MarkChanged();
  }
  out.mesh = &quad_;
  out.model = transform()->localToWorldMatrix();
  out.texture = sprite_->texture;
  out.doubleSided = true;
  return true;
}

void SpriteRenderer::VisitFields(FieldVisitor& v) {
  RendererComponent::VisitFields(v);
  PathField(v, "sprite", spritePath_,
            [this](const std::string& path) { sprite_ = path.empty() ? nullptr : Sprite::Load(path); });
  v("color", color);
  v("flipX", flipX);
  v("flipY", flipY);
}

void RegisterRenderComponents() {
  auto& registry = ComponentRegistry::Instance();
  registry.Add<Camera>();
  registry.Add<Light>();
  registry.Add<RenderSettings>();
  registry.Add<MeshFilter>();
  registry.Add<MeshRenderer>();
  registry.Add<SpriteRenderer>();
  registry.Add<TextLabel>();
}

}  // namespace engine
