#pragma once

#include "platform/backend/sdl/gl_api.h"

#include <array>
#include <chrono>
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/backend/sdl/text_renderer.h"
#include "platform/render/mesh_batch.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shape_mesh.h"
#include "platform/ui/text.h"

namespace engine {
class Scene;
class Camera;
class GameObject;
class Image;
class Slider;
class Toggle;
struct UiRect;
}  // namespace engine

namespace engine::sdl {

class TextRenderer;

// Draws a scene with OpenGL 3.3: its mesh renderers through its camera, bent by its world
// bend, then its interface canvas on top.
class GlRenderer {
 public:
  explicit GlRenderer(TextRenderer& text);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // The world is drawn at the world scale (see RenderScaleControl) into a target of its own
  // and stretched over the frame; the interface always at full size over it.
  void Draw(const Scene& scene, int width, int height);
  void SetWorldScale(float scale) { worldScale_ = scale; }
  // Triangles handed to GL since the last Draw began: the world's and the interface's.
  std::size_t triangles() const { return triangles_; }
  // The one-off work the last Draw did besides drawing, which can make its frame late: what it
  // made and let go, and its slowest single draw (where software GL builds the code for a
  // combination of states it meets for the first time).
  struct FrameWork {
    int batchesMade = 0;
    std::size_t batchVertices = 0;
    double batchMs = 0.0;  // merging and uploading them
    int textsMade = 0;
    double textMs = 0.0;      // laying out, rasterising and uploading them
    int released = 0;         // batches and text textures let go
    bool targetMade = false;  // the world's smaller frame buffer made or remade
    double slowestDrawMs = 0.0;
    std::string slowestDraw;  // what it drew
  };
  const FrameWork& work() const { return work_; }
  // A filled rectangle in screen pixels (origin bottom left), for the ad placeholders.
  void Rect(glm::vec2 min, glm::vec2 max, glm::vec4 colour);
  void Label(const std::string& text, glm::vec2 min, glm::vec2 max, float pixels, glm::vec4 colour,
             TextAlign align = TextAlign::kCentre);
  void BeginOverlay(int width, int height);

  struct Mesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;  // the shapes' corners are indexed; the interface quad's are not
    GLsizei count = 0;
  };

 private:
  // What the camera sees, bent as drawn: shapes wholly outside it are not drawn.
  struct ViewVolume {
    std::array<glm::vec4, 6> planes{};
    glm::vec2 bend{0.0f};
    glm::vec3 pivot{0.0f};
    float bias = 0.0f;
    bool Outside(const glm::mat4& model) const;
  };

  struct Texture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
    int lastUse = 0;
  };

  // A frame buffer the world is drawn into when it is drawn smaller than the frame.
  struct WorldTarget {
    GLuint frame = 0, colour = 0, depth = 0;
    glm::ivec2 size{0};
  };
  bool BindWorldTarget(glm::ivec2 size);
  void FreeWorldTarget();

  void DrawSky(const Camera& camera, int width, int height);
  glm::vec3 Tinted(glm::vec3 colour) const { return glm::mix(colour, glm::vec3(tint_), tint_.a); }
  void DrawWorld(const Scene& scene, glm::ivec2 size);
  // A merged batch of a static object's shapes (see StaticMeshes), in the object's space.
  struct BatchMesh {
    Mesh mesh;
    GLenum indexType = GL_UNSIGNED_SHORT;
    MeshPass pass = MeshPass::kOpaque;
    GLuint texture = 0;
    bool unlit = false;
    glm::mat4 bounds{1.0f};  // the unit cube onto the batch's box
  };
  struct Batches {
    std::vector<BatchMesh> meshes;
    int lastUse = 0;
  };
  // One draw of the world: a shape on its own, or a batch at its object's matrix.
  struct WorldDraw {
    const MeshRenderer* mesh = nullptr;
    const BatchMesh* batch = nullptr;
    glm::mat4 model{1.0f};  // the batch's object's, or the shape's own
    float depth = 0.0f;     // how far ahead of the eye its middle is
  };
  // alpha scales the alpha of every draw (a see-through figure's).
  void DrawMeshes(const std::vector<WorldDraw>& draws, float alpha = 1.0f);
  // Single untextured shapes, merged in their order into one draw through stream_.
  void DrawMerged(std::span<const WorldDraw> draws, float alpha);
  // A see-through figure's shapes: their nearest surface into the depth buffer, then shaded
  // over what is drawn where it passed.
  void DrawSeeThroughFigure(const std::vector<WorldDraw>& draws, float alpha);
  const Batches& BatchesOf(const std::vector<const MeshRenderer*>& parts);
  static void DeleteBatches(Batches& batches);
  void DropUnusedBatches();
  // The interface's elements in drawing order, less skip (a bottom shade that the world took
  // as its tint).
  void DrawCanvas(const std::vector<GameObject*>& order, const GameObject* skip, glm::vec2 screen);
  // A plain, see-through rectangle over the whole screen under every other element (a menu's
  // shade) darkens the world as it is drawn rather than as a second screen of pixels. Its
  // colour and element; alpha 0 and null when the bottom element is anything else.
  glm::vec4 BottomShade(const std::vector<GameObject*>& order, glm::vec2 screen,
                        const GameObject*& element) const;
  void DrawElement(const class GameObject& object, glm::vec2 screen);
  // shape: 0 the rectangle, 1 rounded corners of radius pixels, 2 a circle, 3 a wedge, 4 a ring
  // radius pixels thick, 5 a star, 6 a pennant; sweep: the part of a turn kept, from the top.
  void TexturedQuad(glm::vec2 min, glm::vec2 max, glm::vec4 colour, GLuint texture, int shape = 0,
                    float radius = 0.0f, float sweep = 1.0f);
  // shade darkens the colour (a held button).
  void DrawImage(const Image& image, const UiRect& rect, float alpha, float shade = 1.0f);
  void CoinIcon(const UiRect& rect, glm::vec4 colour);
  void FlagIcon(const UiRect& rect, glm::vec4 colour);
  void DrawSlider(const Slider& slider, const UiRect& rect, float alpha);
  void DrawToggle(const Toggle& toggle, const UiRect& rect, float alpha);
  // The keyboard focus: a gold frame with a dark edge round the control, on any backing.
  void DrawFocusFrame(const UiRect& rect, float scale);
  void SoundIcon(const UiRect& rect, bool on, float alpha);
  const Texture* TextTexture(const std::string& text, float pixels);
  static std::size_t Bytes(const Texture& texture);
  void DropUnusedTextures();
  // The procedural texture a mesh renderer names; white for none or an unknown name.
  GLuint MeshTexture(const std::string& name);

  TextRenderer& text_;
  std::size_t hanForms_ = 0;  // the font slot of Han characters this frame (cache key)
  bool mirrored_ = false;     // the element drawn now is mirrored (a right-to-left interface)
  // An interface program and its uniforms: the one that cuts shapes out, and the plain one
  // for text and rectangles, which software GL runs far faster.
  struct QuadProgram {
    GLuint id = 0;
    GLint screen = -1, rect = -1, colour = -1, texture = -1;
    GLint shape = -1, size = -1, radius = -1, sweep = -1;
  };
  static QuadProgram MakeQuadProgram(GLuint id);
  void UseQuadProgram(const QuadProgram& program);

  GLuint worldProgram_ = 0;
  QuadProgram canvas_, plain_;
  const QuadProgram* quadProgram_ = nullptr;  // in use since BeginOverlay
  // The unit shapes by Shape, at each Detail, and their corners for merging.
  std::array<std::array<Mesh, kDetails>, 5> meshes_{};
  std::array<std::array<ShapeMesh, kDetails>, 5> detailShapes_{};
  Mesh stream_{};  // this frame's merged shapes, uploaded as they are drawn
  // What stream_'s two buffers hold: they only grow, so that the driver does not make storage
  // of a new size every frame.
  std::size_t streamVertexBytes_ = 0, streamIndexBytes_ = 0;
  static void Stream(GLenum target, const void* data, std::size_t bytes, std::size_t& capacity);
  MeshBatch merged_;
  std::vector<std::uint16_t> shortIndices_;
  float pixelsPerUnit_ = 1.0f;  // drawn pixels across a unit at a unit's distance
  glm::vec3 eye_{0.0f};
  Mesh quad_{};
  GLuint white_ = 0;
  glm::vec2 screen_{1.0f};
  std::unordered_map<std::string, Texture> textCache_;
  // How each text was fitted into its box (by size, box and words), let go when it grows large.
  std::unordered_map<std::string, FittedText> fitCache_;
  std::array<std::vector<WorldDraw>, 3> passes_;  // opaque, backdrop, see-through
  std::vector<WorldDraw> figureDraws_;            // a see-through figure's
  std::vector<const GameObject*> figureObjects_;
  // The unit shapes by Shape, to merge batches from; the batches by the MeshesKey of their
  // parts; an object's parts while they are collected.
  std::vector<ShapeMesh> shapes_;
  std::unordered_map<std::uint64_t, Batches> batches_;
  std::vector<const MeshRenderer*> parts_;

  ViewVolume view_;
  std::size_t textBytes_ = 0;  // held by textCache_
  std::unordered_map<std::string, GLuint> meshTextures_;
  std::unordered_set<std::string> unknownTextures_;  // warned of once each
  int frame_ = 0;
  std::size_t triangles_ = 0;
  // Software GL bins every draw of a frame on this thread and only rasterises them, on its own
  // threads, once the frame is flushed; handing the world over every few draws lets them
  // rasterise the first draws while the later ones are binned.
  static constexpr int kDrawsPerFlush = 10;
  int drawsSinceFlush_ = 0;
  void HandOver();
  FrameWork work_;
  // Times a draw call, and names it when it is the frame's slowest yet.
  template <typename Call, typename Name>
  void TimedDraw(Call call, Name name);
  float worldScale_ = 1.0f;
  glm::vec4 tint_{0.0f};  // this frame's bottom shade, laid over the world's colours
  WorldTarget worldTarget_;
  bool noWorldTarget_ = false;  // the GL could not make one: the world stays at full size
};

template <typename Call, typename Name>
void GlRenderer::TimedDraw(Call call, Name name) {
  const auto start = std::chrono::steady_clock::now();
  call();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (ms <= work_.slowestDrawMs) return;
  work_.slowestDrawMs = ms;
  work_.slowestDraw = name();
}

}  // namespace engine::sdl
