/*
 * Draws whole frames with OpenGL ES 3. Render waits on an old fence, picks the window or a scaled
 * frame buffer as target, clears it, draws the cameras one after another and then the interface on
 * top, and ends with a new fence and a sweep of the caches. For each camera, Collect turns the
 * enabled renderers into a culled, sorted list, which DrawCamera submits through ApplyMaterial and
 * Upload. GPU copies of meshes and textures are made on first use, cached by address, and
 * refreshed when the source's version differs. The frame counter drives both the fence slots and
 * the ageing of those caches. Construction, rendering, reading and destruction all need the GL
 * context to be current.
 */
#include "platform/render/renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/renderer_component.h"
#include "platform/render/texture.h"
#include "platform/render/window.h"
#include "platform/text/text_rasterizer.h"

namespace engine {
namespace {

// One program serves every built-in shader: uniforms are named after material properties, and
// `u_lit` switches the lighting on for lit shaders.
const char* kSceneVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
uniform mat3 u_normalMatrix;
out vec3 v_worldPosition;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_worldPosition = world.xyz;
  v_normal = u_normalMatrix * a_normal;
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProjection * world;
}
)";

// The ambient light blends by the normal's height: n.y = 1 takes the sky colour, -1 the ground
// colour, 0 half of each. Back faces flip their normal, so double-sided meshes are lit from both
// sides. Fog grows linearly with distance from the camera: with start 10 and end 30, a point 20
// away gets half fog. The 0.0001 floor avoids a division by zero when start and end are equal.
const char* kSceneFragment = R"(#version 300 es
precision highp float;
in vec3 v_worldPosition;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform float _Offset;
uniform float u_lit;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec3 u_cameraPosition;
uniform vec3 u_fog;
uniform vec3 u_fogColor;
out vec4 fragColor;
void main() {
  vec4 base = texture(_MainTex, v_uv + vec2(0.0, _Offset)) * _Color * v_color;
  vec3 rgb = base.rgb;
  if (u_lit > 0.5) {
    vec3 n = normalize(gl_FrontFacing ? v_normal : -v_normal);
    vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
    float diffuse = max(dot(n, -u_lightDirection), 0.0);
    rgb = base.rgb * (ambient + u_lightColor * diffuse) + _EmissionColor.rgb;
  }
  if (u_fog.z > 0.5) {
    float d = distance(v_worldPosition, u_cameraPosition);
    float f = clamp((d - u_fog.x) / max(u_fog.y - u_fog.x, 0.0001), 0.0, 1.0);
    rgb = mix(rgb, u_fogColor, f);
  }
  fragColor = vec4(rgb, base.a);
}
)";

// Maps pixels to clip space with the origin at the bottom left and y upwards: on a screen 160
// wide, x = 0 gives -1, 80 gives 0 and 160 gives 1.
const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A command without a picture samples the white texture that Texture() falls back to, so its
// vertex colours come out unchanged.
const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 fragColor;
void main() { fragColor = texture(u_texture, v_uv) * v_color; }
)";

// Returns a shader the caller must delete, or 0 after logging the driver's message; GL hands out
// no shader named 0, so it can stand for failure.
GLuint CompileStage(GLenum stage, const char* source, const std::string& name) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  char log[2048] = {};
  glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
  Debug::LogError("Renderer : CompileProgram : " + name + " : " +
                  (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage : " + log);
  glDeleteShader(shader);
  return 0;
}

// Points vertex attribute `index` at `size` floats, `offset` bytes into each `stride`-byte vertex
// of the bound buffer.
void FloatAttribute(GLuint index, GLint size, GLsizei stride, size_t offset) {
  glEnableVertexAttribArray(index);
  // With a buffer bound to GL_ARRAY_BUFFER the pointer argument is read as a byte offset. The call
  // also records that buffer in the bound vertex array, so both must be bound before this runs.
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

// Where a camera looks from, and its view-projection on a target of `screen` pixels.
struct CameraFrame {
  CameraView view;
  Matrix4x4 viewProjection;
};

// The aspect ratio comes from `screen`, which must be the size actually drawn at. The view matrix
// stands on the right because it is applied to a world point first.
CameraFrame FrameOf(const Camera& camera, Vector2 screen) {
  Transform* t = camera.transform();
  return {{&camera, t->position(), t->right(), t->up(), t->forward()},
          camera.ProjectionMatrix(camera.Aspect(screen)) * camera.worldToCameraMatrix()};
}

// Frames an unused GPU copy of a mesh or texture is kept before it is released.
constexpr int kEvictAfterFrames = 120;

// A `vao` of 0 marks an entry that has not been uploaded yet. `version` is the mesh version last
// sent, and `lastUsed` the frame number Evict measures age from.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint64_t version = 0;
  GLsizei indexCount = 0;
  int lastUsed = 0;
};

struct GpuTexture {
  GLuint id = 0;
  // Held weakly, so the cache does not keep a picture alive; it also tells whether the address
  // used as the key still belongs to the same picture.
  std::weak_ptr<const Image> image;
  uint64_t version = 0;
  int lastUsed = 0;
  bool repeat = false;
};

// The constructor fills this by position, so a field added or moved here needs the same change in
// its list of names.
struct SceneUniforms {
  GLint model, viewProjection, normalMatrix, mainTex, color, emission, offset, lit;
  GLint lightDirection, lightColor, ambientSky, ambientGround, cameraPosition, fog, fogColor;
};

// A renderer's draw for one camera, with what it sorts by.
struct Draw {
  RendererComponent* renderer;
  DrawItem item;
  const Material* material;
  std::shared_ptr<Material> keepAlive;  // the renderer's material, held while the frame draws
  // Compared in this order before distance is looked at.
  int queue, layer, order;
  float distance;
  // Position in the collecting order, which settles ties so that equal draws do not swap places
  // between frames.
  size_t sequence;
};

}  // namespace

// Both stages are compiled before either is checked, so one run logs the errors of both. Returns 0
// on failure with nothing left allocated; otherwise the caller owns the program.
unsigned int CompileProgram(const char* vertexSource, const char* fragmentSource, const std::string& name) {
  GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, name);
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, name);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // A shader attached to a program is only marked for deletion here and goes away together with
  // the program, so the ids need not be kept.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  char log[2048] = {};
  glGetProgramInfoLog(program, sizeof(log), nullptr, log);
  Debug::LogError("Renderer : CompileProgram : " + name + " : link : " + log);
  glDeleteProgram(program);
  return 0;
}

// Owns the GL objects and the state that lasts between frames. The window is held by reference and
// asked for its size on each frame, so it must outlive the renderer.
struct Renderer::Impl {
  Window& window;
  GLuint sceneProgram = 0, uiProgram = 0;
  SceneUniforms u{};
  GLint uiScreen = -1, uiTexture = -1;
  GLuint uiVao = 0, uiVbo = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Image*, GpuTexture> textures;
  std::function<void(UiDrawList&)> uiSource;
  UiDrawList uiList;
  // The text box in the top left corner (SetOverlay), read again every kOverlayEvery frames.
  static constexpr int kOverlayEvery = 30;
  std::function<std::string()> overlaySource;
  std::string overlayText;
  std::shared_ptr<const Image> overlayImage;
  int overlayRead = 0;
  std::vector<Draw> draws;
  // "shader/property" keys already warned about; without them a wrong override would log on each
  // draw of each frame.
  std::set<std::string, std::less<>> reportedBlockNames;
  int frame = 0;
  GLuint boundTexture = 0;  // within one camera's draws
  // The frame buffer of a rendering resolution other than the window's (see engine::Screen).
  GLuint scaledFbo = 0, scaledColor = 0, scaledDepth = 0;
  int scaledWidth = 0, scaledHeight = 0;
  // The fences of the last two frames (see WaitForFrameBeforeLast).
  std::array<GLsync, 2> frameFences{};

  explicit Impl(Window& w) : window(w) {
    sceneProgram = CompileProgram(kSceneVertex, kSceneFragment, "scene");
    uiProgram = CompileProgram(kUiVertex, kUiFragment, "interface");
    if (sceneProgram) {
      auto at = [&](const char* n) { return glGetUniformLocation(sceneProgram, n); };
      // The order must match the fields of SceneUniforms. A name the driver optimised away gives
      // -1, which glUniform calls silently ignore.
      u = {at("u_model"),          at("u_viewProjection"), at("u_normalMatrix"),  at("_MainTex"),
           at("_Color"),           at("_EmissionColor"),   at("_Offset"),         at("u_lit"),
           at("u_lightDirection"), at("u_lightColor"),     at("u_ambientSky"),    at("u_ambientGround"),
           at("u_cameraPosition"), at("u_fog"),            at("u_fogColor")};
    }
    if (uiProgram) {
      uiScreen = glGetUniformLocation(uiProgram, "u_screen");
      uiTexture = glGetUniformLocation(uiProgram, "u_texture");
    }
    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    // The interface's vertex layout is recorded once in this vertex array. DrawUi later replaces
    // only the contents of uiVbo, so the attribute pointers stay valid.
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    FloatAttribute(0, 2, sizeof(UiVertex), offsetof(UiVertex, position));
    FloatAttribute(1, 2, sizeof(UiVertex), offsetof(UiVertex, uv));
    FloatAttribute(2, 4, sizeof(UiVertex), offsetof(UiVertex, color));
    glBindVertexArray(0);
  }

  ~Impl() {
    for (GLsync& fence : frameFences) {
      if (fence) glDeleteSync(fence);
    }
    for (auto& [mesh, gpu] : meshes) Release(gpu);
    for (auto& [image, gpu] : textures) glDeleteTextures(1, &gpu.id);
    glDeleteBuffers(1, &uiVbo);
    glDeleteVertexArrays(1, &uiVao);
    if (sceneProgram) glDeleteProgram(sceneProgram);
    if (uiProgram) glDeleteProgram(uiProgram);
    ReleaseScaled();
  }

  // The size to draw at: the screen's rendering resolution, as long as the screen describes this
  // window (a test may have set another screen size while the window stays as it is).
  std::pair<int, int> RenderSize() const {
    // With a 1920 x 1080 window and a screen of the same native size set to 1280 x 720, this gives
    // 1280 x 720. If the screen claims a native 800 x 600, it gives 1920 x 1080.
    const int w = window.drawableWidth(), h = window.drawableHeight();
    if (Screen::nativeWidth() != w || Screen::nativeHeight() != h) return {w, h};
    return {Screen::width(), Screen::height()};
  }

  // Binds a frame buffer of `width` x `height` to draw into (made or remade when the size
  // changes); false, with a log line, when the driver refuses one.
  bool BindScaled(int width, int height) {
    // Storage has a fixed size once allocated, so a new size means new buffers. With an unchanged
    // size the existing ones are just bound again.
    if (scaledFbo && (scaledWidth != width || scaledHeight != height)) ReleaseScaled();
    if (!scaledFbo) {
      glGenFramebuffers(1, &scaledFbo);
      glGenRenderbuffers(1, &scaledColor);
      glGenRenderbuffers(1, &scaledDepth);
      // Render buffers are enough because the picture is not sampled by a shader, only blitted to
      // the window.
      glBindRenderbuffer(GL_RENDERBUFFER, scaledColor);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
      glBindRenderbuffer(GL_RENDERBUFFER, scaledDepth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
      glBindRenderbuffer(GL_RENDERBUFFER, 0);
      glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaledColor);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaledDepth);
      scaledWidth = width;
      scaledHeight = height;
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogError("Renderer : Render : no frame buffer of " + std::to_string(width) + " x " +
                        std::to_string(height) + ", drawing at the window's size");
        // This also binds the window's own frame buffer again, so after a false return the caller
        // can go on drawing there.
        ReleaseScaled();
        return false;
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo);
    return true;
  }

  // Scales the frame drawn at the rendering resolution up (or down) onto the window.
  void PresentScaled(int nativeWidth, int nativeHeight) {
    // Only colour is copied, since GL allows linear filtering for colour alone. A blit obeys the
    // scissor test, so scissoring must be off by now or part of the window would keep its old
    // contents.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, scaledWidth, scaledHeight, 0, 0, nativeWidth, nativeHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    // ReadPixels reads whatever is bound, so the window's frame buffer has to be bound when the
    // frame ends.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void ReleaseScaled() {
    // Render calls this on each frame drawn at the window's size, and usually there is nothing to
    // release.
    if (!scaledFbo) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &scaledFbo);
    glDeleteRenderbuffers(1, &scaledColor);
    glDeleteRenderbuffers(1, &scaledDepth);
    scaledFbo = scaledColor = scaledDepth = 0;
    scaledWidth = scaledHeight = 0;
  }

  // Frames in flight. Nothing else makes the game wait for the GPU: offscreen a swap does not
  // even flush, and a window's swap only waits when the driver wants it to. A game that submits
  // faster than the GPU draws piles frames up in the driver, each holding its commands and the
  // buffer contents it uses, so memory grows without end (gigabytes within a minute on Mesa's
  // software rasteriser). Each frame therefore first waits until the frame before last has been
  // drawn: at most two frames wait, and the CPU never stalls on the frame it just submitted.
  void WaitForFrameBeforeLast(int slot) {
    // Frame numbers alternate between two slots: frame 7 uses slot 1, which still holds the fence
    // of frame 5, while frame 6 sits in slot 0. During the first two frames the slots are empty
    // and there is nothing to wait for.
    GLsync& fence = frameFences[static_cast<size_t>(slot)];
    if (!fence) return;
    constexpr GLuint64 kSecond = 1000000000;
    // The flush bit makes sure the fence has reached the GPU; otherwise the wait could run its
    // full length for nothing. The wait is capped at one second, after which the frame goes on
    // without a warning; only an outright failure is logged.
    if (glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond) == GL_WAIT_FAILED) {
      Debug::LogWarning("Renderer : Render : waiting for an earlier frame failed");
    }
    // MarkFrameEnd overwrites the slot without looking, so the old fence must be gone by then or
    // it would leak.
    glDeleteSync(fence);
    fence = nullptr;
  }
  // Must follow the last GL command of the frame, the scaling blit included, or the fence would
  // signal before the frame is finished.
  void MarkFrameEnd(int slot) { frameFences[static_cast<size_t>(slot)] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0); }

  static void Release(GpuMesh& gpu) {
    glDeleteBuffers(1, &gpu.vbo);
    glDeleteBuffers(1, &gpu.ibo);
    glDeleteVertexArrays(1, &gpu.vao);
  }

  // Gives the up-to-date GPU copy of a mesh. Changes are noticed through the version alone, so
  // edits to vertices or indices show only after MarkChanged. The reference stays valid while
  // other meshes are added, until Evict removes the entry.
  const GpuMesh& Upload(const Mesh& mesh) {
    GpuMesh& gpu = meshes[&mesh];
    gpu.lastUsed = frame;
    // A new entry has version 0, and so does a mesh that was never marked as changed; testing
    // `vao` as well makes sure the first use uploads.
    if (gpu.vao && gpu.version == mesh.version()) return gpu;
    if (!gpu.vao) {
      glGenVertexArrays(1, &gpu.vao);
      glGenBuffers(1, &gpu.vbo);
      glGenBuffers(1, &gpu.ibo);
      glBindVertexArray(gpu.vao);
      glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
      // The index buffer binding is stored in the vertex array, so the branch below gets it back
      // by binding the array. The GL_ARRAY_BUFFER binding is not stored there and has to be set
      // again.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
      FloatAttribute(0, 3, sizeof(Vertex), offsetof(Vertex, position));
      FloatAttribute(1, 3, sizeof(Vertex), offsetof(Vertex, normal));
      FloatAttribute(2, 2, sizeof(Vertex), offsetof(Vertex, uv));
      FloatAttribute(3, 4, sizeof(Vertex), offsetof(Vertex, color));
    } else {
      glBindVertexArray(gpu.vao);
      glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_DYNAMIC_DRAW);
    // Unbinding keeps later buffer calls from altering this mesh's vertex array.
    glBindVertexArray(0);
    gpu.version = mesh.version();
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    return gpu;
  }

  // Material textures tile; sprites, glyphs and interface pictures stop at their edges, so the
  // far side never bleeds in.
  GLuint Texture(const std::shared_ptr<const Image>& image, bool repeat) {
    // A missing or empty picture, or one whose byte count does not fit its size, is replaced by
    // white; glTexImage2D would otherwise read past the end of the data. A 4 x 2 picture must have
    // exactly 32 bytes.
    const std::shared_ptr<const Image>& source =
        image && image->width > 0 && image->height > 0 && image->rgba.size() == size_t(image->width) * image->height * 4
            ? image
            : Textures::White();
    GpuTexture& gpu = textures[source.get()];
    gpu.lastUsed = frame;
    // The same address may now hold another picture: compare the owner too.
    bool same = gpu.id && !gpu.image.owner_before(source) && !source.owner_before(gpu.image);
    // Two owners of which neither comes before the other share one control block, hence one
    // picture. A different owner or a newer version falls through to a fresh upload under the same
    // GL id.
    if (same && gpu.version == source->version) {
      // Wrapping belongs to the GL texture and not to the draw, so a picture used both by a
      // material and as a sprite is switched over whenever the use changes.
      if (gpu.repeat != repeat) {
        gpu.repeat = repeat;
        glBindTexture(GL_TEXTURE_2D, gpu.id);
        // ApplyMaterial skips binding when this matches, so it must follow each bind made here.
        boundTexture = gpu.id;
        SetWrap(repeat);
      }
      return gpu.id;
    }
    if (!gpu.id) glGenTextures(1, &gpu.id);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    boundTexture = gpu.id;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source->width, source->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 source->rgba.data());
    // The default minifying filter expects mipmaps. None are made, so without this line the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    SetWrap(repeat);
    gpu.repeat = repeat;
    gpu.image = source;
    gpu.version = source->version;
    return gpu.id;
  }

  // Acts on the texture currently bound, so the caller binds first.
  static void SetWrap(bool repeat) {
    GLint mode = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
  }

  // Runs after all drawing of a frame, because it ends the life of references handed out by
  // Upload. An entry last used in frame 100 survives frame 220 and goes in frame 221.
  void Evict() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frame - it->second.lastUsed > kEvictAfterFrames) {
        Release(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      // A picture nobody owns any more can go at once, without waiting for its age.
      if (it->second.image.expired() || frame - it->second.lastUsed > kEvictAfterFrames) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The six planes of the view volume (inside: dot(plane.xyz, p) + plane.w >= 0).
  static std::array<Vector4, 6> FrustumPlanes(const Matrix4x4& viewProjection) {
    // glm stores columns, so after transposing, m[i] is row i. A point is inside when -w <= x <=
    // w, and likewise for y and z, which gives row 3 plus or minus each other row. For the
    // identity matrix the first plane is (1, 0, 0, 1): x = -1 lies on it, and x = -2 gives -1,
    // outside.
    const Matrix4x4 m = glm::transpose(viewProjection);
    std::array<Vector4, 6> planes = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    // Unit normals turn the plane test into a distance in world units, which Collect compares with
    // a radius.
    for (Vector4& p : planes) p /= glm::length(Vector3(p));
    return planes;
  }

  // Rebuilds `draws` for one camera: filter, prepare, cull, then sort. It makes no GL calls
  // itself, which lets PrepareDraws use it without drawing. The parameter `frame` hides the member
  // of that name, the frame counter.
  void Collect(const CameraFrame& frame) {
    draws.clear();
    const Camera& camera = *frame.view.camera;
    const CameraView& view = frame.view;
    const std::array<Vector4, 6> planes = FrustumPlanes(frame.viewProjection);
    World* world = World::Current();
    size_t sequence = 0;
    for (RendererComponent* r : RendererComponent::Enabled()) {
      if (r->world() != world || !r->isActiveAndEnabled()) continue;
      int layer = r->gameObject()->layer;
      // Layer 5 is drawn when bit 5 of the mask (value 32) is set. The range check comes first
      // because shifting a 32-bit value by a negative amount or by more than 31 is undefined.
      if (layer < 0 || layer > 31 || !((static_cast<uint32_t>(camera.cullingMask) >> layer) & 1u)) continue;
      DrawItem item;
      if (!r->PrepareDraw(view, item) || !item.mesh || item.mesh->indices.empty()) continue;
      // A material from the item takes precedence. Otherwise the shared pointer is kept with the
      // draw, so the raw pointer stays valid until the list is cleared.
      std::shared_ptr<Material> owned = item.material ? nullptr : r->drawnMaterial();
      const Material* material = item.material ? item.material : owned.get();
      // A sphere around the mesh's bounds: what lies wholly outside the view is not drawn.
      Vector3 center = Vector3(item.model * Vector4((item.mesh->boundsMin() + item.mesh->boundsMax()) * 0.5f, 1.0f));
      const Matrix4x4& m = item.model;
      // The first three columns are the transformed axes, and the longest gives the scale: 3 for a
      // scale of (1, 2, 3). A smaller value could cull a mesh that still reaches into the view.
      float scale = std::sqrt(std::max({glm::dot(Vector3(m[0]), Vector3(m[0])), glm::dot(Vector3(m[1]), Vector3(m[1])),
                                        glm::dot(Vector3(m[2]), Vector3(m[2]))}));
      // Half the diagonal of the bounds: the unit box gives about 0.87, or 2.6 at scale 3.
      float radius = 0.5f * glm::length(item.mesh->boundsMax() - item.mesh->boundsMin()) * scale;
      bool outside = false;
      // Being wholly behind one plane is enough to be outside. A sphere just off a corner can pass
      // all six tests unseen, which costs a draw but loses nothing visible.
      for (const Vector4& plane : planes) outside = outside || glm::dot(Vector3(plane), center) + plane.w < -radius;
      if (outside) continue;
      // Depth along the view direction rather than straight-line distance, so objects side by side
      // on a plane facing the camera sort as equal.
      float distance = glm::dot(center - view.position, view.forward);
      // Moving `owned` does not move the material itself, so `material` still points to it when
      // its queue is read afterwards.
      draws.push_back({r, std::move(item), material, std::move(owned), material->renderQueue(), r->sortingLayerValue(), r->sortingOrder,
                       distance, sequence++});
    }
    // Within equal queue, layer and order, opaque draws go near to far, so the depth test rejects
    // hidden pixels early. Transparent ones go far to near, as blending needs: depths 3 and 8 are
    // drawn 8 first. Both sides have the same queue by then, so checking `a` alone is enough.
    std::sort(draws.begin(), draws.end(), [](const Draw& a, const Draw& b) {
      if (a.queue != b.queue) return a.queue < b.queue;
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      bool transparent = a.queue >= RenderQueue::FirstTransparent;
      if (a.distance != b.distance) return transparent ? a.distance > b.distance : a.distance < b.distance;
      return a.sequence < b.sequence;
    });
  }

  // Material values, then the renderer's overrides, into the program's uniforms.
  void ApplyMaterial(const Material& material, const RendererComponent& renderer, const DrawItem& item) {
    const Shader& shader = material.shader();
    Color color = Color::white(), emission = Color::black();
    float offset = 0;
    std::shared_ptr<const Image> texture;
    // Material values and overrides both pass through here, so a later call wins. Property names
    // other than these four have no uniform and are ignored.
    auto take = [&](std::string_view name, const Color* c, const float* f, const std::shared_ptr<const Image>* t) {
      if (name == "_Color" && c) color = *c;
      else if (name == "_EmissionColor" && c) emission = *c;
      else if (name == "_Offset" && f) offset = *f;
      else if (name == "_MainTex" && t) texture = *t;
    };
    for (size_t i = 0; i < shader.properties.size(); ++i) {
      // The material's values run parallel to the shader's properties, with the same index for the
      // same property.
      const Material::Value& v = material.values()[i];
      take(shader.properties[i].name, &v.color, &v.number, &v.texture);
    }
    for (const MaterialPropertyBlock::Entry& e : renderer.propertyBlock().entries()) {
      int index = shader.PropertyIndex(e.name);
      // An override whose type differs from the property's is refused like an unknown name, since
      // the field it would be read from was not the one set.
      if (index < 0 || shader.properties[index].type != e.type) {
        std::string key = shader.name + "/" + e.name;
        if (reportedBlockNames.insert(key).second) {
          Debug::LogWarning("Renderer : Render : shader " + shader.name + " has no property " + e.name +
                            " (set on " + renderer.name() + ")");
        }
        continue;
      }
      take(e.name, &e.color, &e.number, &e.texture);
    }
    // A picture from the draw item beats those of the material and the override block, and it is
    // clamped instead of tiled.
    const bool repeat = !item.texture;
    if (item.texture) texture = item.texture;
    glUniform4f(u.color, color.r, color.g, color.b, color.a);
    glUniform4f(u.emission, emission.r, emission.g, emission.b, emission.a);
    glUniform1f(u.offset, offset);
    glUniform1f(u.lit, shader.lit ? 1.0f : 0.0f);
    GLuint id = Texture(texture, repeat);
    // Texture() may already have bound the picture while uploading it or changing its wrapping;
    // boundTexture then equals `id` and nothing is left to do.
    if (id != boundTexture) {
      boundTexture = id;
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, id);
    }
  }

  // Returns the number of draw calls made; a camera whose rectangle rounds down to no pixels makes
  // none and clears nothing.
  int DrawCamera(const Camera& camera, int width, int height) {
    Vector2 screen(static_cast<float>(width), static_cast<float>(height));
    Vector4 rect = camera.PixelRect(screen);
    GLint x = static_cast<GLint>(rect.x), y = static_cast<GLint>(rect.y);
    GLsizei w = static_cast<GLsizei>(rect.z), h = static_cast<GLsizei>(rect.w);
    if (w <= 0 || h <= 0) return 0;
    glViewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor, which keeps this camera's clear inside
    // its own rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // glClear writes depth only while the depth mask is on.
    glDepthMask(GL_TRUE);
    GLbitfield clear = 0;
    if (camera.clearFlags == ECameraClearFlags::SolidColor || camera.clearFlags == ECameraClearFlags::Skybox) {
      const Color& c = camera.backgroundColor;
      glClearColor(c.r, c.g, c.b, 1.0f);
      clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (camera.clearFlags == ECameraClearFlags::Depth) {
      // Keeps the colours of the cameras drawn before, so this one's picture lies over theirs.
      clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) glClear(clear);
    // Checked after the clear, so cameras still show their background when the scene program could
    // not be built.
    if (!sceneProgram) return 0;

    const CameraFrame frame = FrameOf(camera, screen);
    const CameraView& view = frame.view;
    Collect(frame);

    glUseProgram(sceneProgram);
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
    glUniform1i(u.mainTex, 0);
    const Light* sun = Light::Sun();
    // Without a sun the direction does not matter, because the black light colour removes the
    // diffuse part and leaves only ambient light.
    Vector3 lightDirection = sun ? sun->transform()->forward() : Vector3(0, -1, 0);
    Color lightColor = sun ? sun->color * sun->intensity : Color::black();
    glUniform3f(u.lightDirection, lightDirection.x, lightDirection.y, lightDirection.z);
    glUniform3f(u.lightColor, lightColor.r, lightColor.g, lightColor.b);
    const EnvironmentSettings& env = RenderSettings::Current();
    Color sky = env.ambientSkyColor * env.ambientIntensity, ground = env.ambientGroundColor * env.ambientIntensity;
    glUniform3f(u.ambientSky, sky.r, sky.g, sky.b);
    glUniform3f(u.ambientGround, ground.r, ground.g, ground.b);
    glUniform3f(u.cameraPosition, view.position.x, view.position.y, view.position.z);
    glUniform3f(u.fog, env.fogStartDistance, env.fogEndDistance, env.fog ? 1.0f : 0.0f);
    glUniform3f(u.fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b);

    glEnable(GL_DEPTH_TEST);
    // Letting equal depths pass allows a later draw to cover an earlier one on the same surface.
    glDepthFunc(GL_LEQUAL);
    // Other code may have changed the binding since the last camera, and 0 matches no uploaded
    // texture, so the first draw binds its own.
    boundTexture = 0;
    // GL state changes cost more than the checks that avoid them.
    int blend = -1, cull = -1, front = -1;
    GLuint boundVao = 0;
    int count = 0;
    for (const Draw& d : draws) {
      const int transparent = d.queue >= RenderQueue::FirstTransparent ? 1 : 0;
      // The cached states start at -1, which equals neither 0 nor 1, so the first draw sets all of
      // them whatever the previous pass left behind.
      if (transparent != blend) {
        blend = transparent;
        if (transparent) {
          glEnable(GL_BLEND);
          // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5
          // + 1 * 0.5 = 1. With the colour factors it would drop to 0.75.
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
          // Transparent surfaces are still hidden by opaque ones, but they must not hide each
          // other through the depth buffer.
          glDepthMask(GL_FALSE);
        } else {
          glDisable(GL_BLEND);
          glDepthMask(GL_TRUE);
        }
      }
      const int culled = d.item.doubleSided ? 0 : 1;
      if (culled != cull) {
        cull = culled;
        if (culled) {
          glEnable(GL_CULL_FACE);
          glCullFace(GL_BACK);
        } else {
          glDisable(GL_CULL_FACE);
        }
      }
      // A mirroring scale turns the triangles' winding around.
      const glm::mat3 linear(d.item.model);
      // A scale of (-1, 1, 1) has determinant -1. Without the switch, culling would remove the
      // outer faces, and the shader would flip the wrong normals.
      const int mirrored = glm::determinant(linear) < 0 ? 1 : 0;
      if (mirrored != front) {
        front = mirrored;
        glFrontFace(mirrored ? GL_CW : GL_CCW);
      }
      glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(d.item.model));
      // The inverse transpose keeps normals at right angles to the surface under uneven scaling.
      // Their length may change, which the fragment shader corrects by normalising.
      glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
      glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
      ApplyMaterial(*d.material, *d.renderer, d.item);
      const GpuMesh& gpu = Upload(*d.item.mesh);
      // Compared after Upload, which leaves no vertex array bound when it had to send data.
      if (gpu.vao != boundVao) {
        boundVao = gpu.vao;
        glBindVertexArray(gpu.vao);
      }
      // The null pointer is an offset of 0 into the index buffer stored in the vertex array.
      glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
      ++count;
    }
    glBindVertexArray(0);
    // Transparent draws leave depth writes off; the state is put back for the passes that follow.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    // Lets go of the materials and pictures, and of renderer pointers that could dangle once a
    // component is destroyed.
    draws.clear();
    return count;
  }

  // Light text on a dark box in the top left corner, over everything else.
  void AddOverlay(int height) {
    if (!overlaySource) return;
    // With no picture yet the source is read at once; after that the text is up to 30 frames old.
    // Rasterising happens only when the text differs from the last one.
    if (!overlayImage || frame - overlayRead >= kOverlayEvery) {
      overlayRead = frame;
      std::string text = overlaySource();
      if (!overlayImage || text != overlayText) {
        TextStyle style;
        style.font = "DejaVuSansMono";
        // A height of 1080 gives size 18; at 240 the quotient would be 4, so the minimum of 12
        // applies.
        style.fontSize = std::max(12, height / 60);
        style.color = Color(0.9f, 1.0f, 0.9f, 1.0f);
        style.richText = false;
        overlayImage = TextRasterizer::Render(style, text);
        overlayText = std::move(text);
      }
    }
    // A picture without width means there is nothing to show, so the dark box is left out too.
    if (overlayImage->width <= 0) return;
    const float margin = 6, w = static_cast<float>(overlayImage->width), h = static_cast<float>(overlayImage->height);
    // y runs upwards, so the top is near `height`: at height 1080 a picture 54 high spans 1014 to
    // 1068. The box adds the margin on each side, leaving a gap of 6 pixels to the window's edge.
    const Vector2 min(2 * margin, height - 2 * margin - h), max(2 * margin + w, height - 2 * margin);
    auto quad = [](Vector2 a, Vector2 b, Color c) {
      UiDrawCommand command;
      command.triangles = {{a, {0, 0}, c}, {{b.x, a.y}, {1, 0}, c}, {b, {1, 1}, c},
                           {a, {0, 0}, c}, {b, {1, 1}, c}, {{a.x, b.y}, {0, 1}, c}};
      return command;
    };
    // There is no depth test for the interface, so order decides what covers what: the box has to
    // come before the text.
    uiList.commands.push_back(quad(min - Vector2(margin), max + Vector2(margin), Color(0, 0, 0, 0.65f)));
    UiDrawCommand text = quad(min, max, Color::white());
    text.texture = overlayImage;
    uiList.commands.push_back(std::move(text));
  }

  // Returns the number of draw calls. The overlay is appended after the source has filled the
  // list, which puts it above the rest of the interface.
  int DrawUi(int width, int height) {
    if (!uiProgram) return 0;
    uiList.Clear();
    if (uiSource) uiSource(uiList);
    AddOverlay(height);
    if (uiList.commands.empty()) return 0;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    // With culling off, interface triangles may wind either way.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram);
    glUniform2f(uiScreen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uiTexture, 0);
    glBindVertexArray(uiVao);
    // Needed for glBufferData below, because binding the vertex array does not bind its vertex
    // buffer to this target.
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    int count = 0;
    for (const UiDrawCommand& command : uiList.commands) {
      if (command.triangles.size() < 3) continue;
      if (command.clip) {
        // Rounded outwards so that partly covered pixels stay visible: 10.2 to 20.7 becomes 10 to
        // 21, a width of 11.
        GLint x0 = static_cast<GLint>(std::floor(command.clipMin.x)), y0 = static_cast<GLint>(std::floor(command.clipMin.y));
        GLint x1 = static_cast<GLint>(std::ceil(command.clipMax.x)), y1 = static_cast<GLint>(std::ceil(command.clipMax.y));
        if (x1 <= x0 || y1 <= y0) continue;  // clipped away entirely
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, x1 - x0, y1 - y0);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, Texture(command.texture, false));
      // Each command replaces the whole buffer. Draws already submitted keep the contents they
      // were issued with, so the one buffer serves them all.
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(command.triangles.size() * sizeof(UiVertex)),
                   command.triangles.data(), GL_STREAM_DRAW);
      // Integer division drops an unfinished triangle at the end: 7 vertices draw as 6.
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(command.triangles.size() / 3 * 3));
      ++count;
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    return count;
  }
};

Renderer::Renderer(Window& window) : impl_(std::make_unique<Impl>(window)) {}
Renderer::~Renderer() = default;

// The source is called once per rendered frame with a cleared list to fill; an empty function
// leaves only the overlay.
void Renderer::SetUiSource(std::function<void(UiDrawList&)> source) { impl_->uiSource = std::move(source); }

void Renderer::SetOverlay(std::function<std::string()> text) {
  impl_->overlaySource = std::move(text);
  // Dropping the picture makes the next frame read the new source at once instead of waiting out
  // the interval. An empty function turns the overlay off.
  impl_->overlayImage.reset();
}

void Renderer::Render() {
  Impl& m = *impl_;
  ++m.frame;
  const int slot = m.frame % 2;
  m.WaitForFrameBeforeLast(slot);
  const int nativeWidth = m.window.drawableWidth(), nativeHeight = m.window.drawableHeight();
  auto [width, height] = m.RenderSize();
  // The extra buffer is used only when the sizes differ and the driver accepts it; otherwise the
  // frame is drawn straight to the window at its own size.
  const bool scaled = (width != nativeWidth || height != nativeHeight) && m.BindScaled(width, height);
  if (!scaled) {
    m.ReleaseScaled();
    width = nativeWidth;
    height = nativeHeight;
  }
  stats_ = {};
  // Nothing drawn still clears, so a world without cameras shows black rather than old frames.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (Camera* camera : Camera::allCameras()) {
    stats_.drawCalls += m.DrawCamera(*camera, width, height);
    ++stats_.cameras;
  }
  // Each camera with a visible rectangle leaves its scissor on, which would cut off the interface
  // and the final blit.
  glDisable(GL_SCISSOR_TEST);
  stats_.drawCalls += m.DrawUi(width, height);
  if (scaled) m.PresentScaled(nativeWidth, nativeHeight);
  m.MarkFrameEnd(slot);
  m.Evict();
}

// Blocks until the GPU has completed all commands submitted so far.
void Renderer::Finish() { glFinish(); }

// Counts what this camera would draw at the current rendering size, without touching the GPU. The
// list is emptied again so that no renderer pointers or materials outlive the call.
int Renderer::PrepareDraws(const Camera& camera) {
  const auto [width, height] = impl_->RenderSize();
  impl_->Collect(FrameOf(camera, Vector2(static_cast<float>(width), static_cast<float>(height))));
  int count = static_cast<int>(impl_->draws.size());
  impl_->draws.clear();
  return count;
}

// Call it after Render and before the buffers are swapped, as the back buffer's contents are
// undefined after a swap. The size is the window's even for scaled frames, and rows run from the
// bottom up, matching screen points whose y grows upwards.
Image Renderer::ReadPixels() const {
  Image image;
  image.width = impl_->window.drawableWidth();
  image.height = impl_->window.drawableHeight();
  image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  image.version = 1;
  return image;
}

bool Renderer::SaveScreenshot(const std::string& pngPath) const {
  return SavePng(ReadPixels(), pngPath);
}

}  // namespace engine
