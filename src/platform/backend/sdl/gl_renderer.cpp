/*
 * Draws a scene with OpenGL: the world through its camera first, then the canvas on top. Draw runs
 * a frame, sending the world either straight to the frame buffer bound on entry or to an
 * off-screen target of another size that is then stretched over it. DrawWorld sorts the shapes
 * into passes and DrawMeshes turns a pass into draw calls, using cached batches for static objects
 * and one streamed draw for a run of plain shapes. DrawMeshes and DrawMerged rely on the program,
 * uniforms, view_ and winding that DrawWorld sets, so they belong inside it. The GL context has to
 * be current from construction to destruction.
 */
#include "platform/backend/sdl/gl_renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <vector>

#include "platform/backend/sdl/gl_program.h"
#include "platform/backend/sdl/text_renderer.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/mesh_batch.h"
#include "platform/render/procedural_texture.h"
#include "platform/render/shaders.h"
#include "platform/render/shape_mesh.h"
#include "platform/sdk/services.h"
#include "platform/sdk/world_bend.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace engine::sdl {

namespace {

// The caller owns the returned shader. The prelude goes in as the first of two strings, which GL
// joins in order, because a #version line must come before any other code.
GLuint Compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  const char* parts[] = {kShaderPrelude, source};
  // Without an array of lengths, GL reads both strings up to their terminating zero.
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    throw std::runtime_error(fmt::format("shader: {}", log));
  }
  return shader;
}

}  // namespace

GLuint LinkProgram(const char* vertex, const char* fragment) {
  GLuint program = glCreateProgram();
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // A shader that is still attached is only marked for deletion, so it lives as long as the
  // program does and glDeleteProgram later frees it too.
  glDeleteShader(vs);
  glDeleteShader(fs);
  return program;
}

namespace {

// A vertex array of floats: attribute i has sizes[i] components.
GlRenderer::Mesh Upload(const void* data, std::size_t bytes, std::initializer_list<int> sizes) {
  GlRenderer::Mesh mesh;
  glGenVertexArrays(1, &mesh.vao);
  glGenBuffers(1, &mesh.vbo);
  // The vertex array is left bound on return. Callers that go on to bind an index buffer rely on
  // this, since that binding is recorded in the vertex array.
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
  // Counted in floats until it is handed to GL: sizes {3, 3, 2, 4} give a stride of 12 floats, or
  // 48 bytes, with the attributes at floats 0, 3, 6 and 8.
  int stride = 0;
  for (int size : sizes) stride += size;
  GLuint index = 0;
  std::size_t offset = 0;
  for (int size : sizes) {
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride * sizeof(float),
                          reinterpret_cast<void*>(offset * sizeof(float)));
    glEnableVertexAttribArray(index++);
    offset += static_cast<std::size_t>(size);
  }
  // The number of vertices: twelve floats in pairs make 48 / 8 = 6. Meshes drawn by index replace
  // it with their index count.
  mesh.count = static_cast<GLsizei>(bytes / (stride * sizeof(float)));
  return mesh;
}

}  // namespace

// A shape is bounded by the sphere round its scaled unit cube. The bend moves that sphere as it
// moves the shape's centre, grown by how much more or less it moves the sphere's ends.
bool GlRenderer::ViewVolume::Outside(const glm::mat4& model) const {
  // Half the diagonal of the scaled cube, from the lengths of the matrix's three axes: a box of 2
  // x 1 x 2 gets 0.5 * sqrt(4 + 1 + 4) = 1.5, however it is turned.
  float radius = 0.5f * std::sqrt(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) +
                                  glm::dot(glm::vec3(model[1]), glm::vec3(model[1])) +
                                  glm::dot(glm::vec3(model[2]), glm::vec3(model[2])));
  glm::vec3 centre(model[3]);
  auto lift = [&](float z) {
    // Nothing bends before pivot.z + bias; beyond it the shift grows with the square of the
    // distance. This has to agree with the bend values DrawWorld gives the shader.
    const float d = std::max(0.0f, z - pivot.z - bias);
    return d * d * WorldBend::kScale;
  };
  // The lift never falls as z grows, so whatever lies within the sphere is lifted by an amount
  // between these two. With 1 and 3 the centre moves by 2 bends and the radius grows by 1 bend's
  // length, which covers both ends.
  const float near = lift(centre.z - radius), far = lift(centre.z + radius);
  centre += glm::vec3(bend * ((near + far) * 0.5f), 0.0f);
  radius += glm::length(bend) * (far - near) * 0.5f;
  for (const glm::vec4& plane : planes) {
    // The planes face in and have unit normals, so this is a distance: below -radius the whole
    // sphere is behind the plane. A sphere near a corner of the view may pass though it is out of
    // sight, which costs a draw but loses nothing.
    if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return true;
  }
  return false;
}

namespace {

// The six planes of the view, facing in, from its view-projection matrix.
std::array<glm::vec4, 6> ViewPlanes(const glm::mat4& vp) {
  // A point is in view when -w <= x <= w in clip space, and likewise for y and z. Each of these
  // conditions is the last row plus or minus another row, applied to the point, being at least
  // zero.
  const glm::mat4 t = glm::transpose(vp);  // rows of vp as columns
  std::array<glm::vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                     t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Dividing by the normal's length, w included, makes the planes measure in world units, which
  // Outside needs to compare them with a radius.
  for (glm::vec4& plane : planes) plane /= glm::length(glm::vec3(plane));
  return planes;
}

}  // namespace

GlRenderer::GlRenderer(TextRenderer& text) : text_(text) {
  worldProgram_ = LinkProgram(shaders::kWorldVertex, shaders::kWorldFragment);
  canvas_ = MakeQuadProgram(LinkProgram(shaders::kCanvasVertex, shaders::kCanvasFragment));
  plain_ = MakeQuadProgram(LinkProgram(shaders::kCanvasVertex, shaders::kPlainFragment));
  // Shapes are pushed in the order of their enum values, so shapes_ can be indexed by shape just
  // as meshes_ is.
  for (std::size_t s = 0; s < meshes_.size(); ++s) {
    shapes_.push_back(BuildShape(static_cast<Shape>(s)));
    for (std::size_t d = 0; d < kDetails; ++d) {
      // The corners stay in memory as well as on the GPU, because DrawMerged builds its streamed
      // draw from them.
      const ShapeMesh& shape = detailShapes_[s][d] =
          BuildShape(static_cast<Shape>(s), static_cast<Detail>(d));
      // Single shapes share the batches' vertex layout but have white corners: their colour comes
      // from uColour, while merged draws set uColour to white.
      std::vector<BatchVertex> white;
      for (const Vertex& v : shape.vertices)
        white.push_back({{v.px, v.py, v.pz}, {v.nx, v.ny, v.nz}, {v.u, v.v}, glm::vec4(1.0f)});
      Mesh& mesh = meshes_[s][d];
      mesh = Upload(white.data(), white.size() * sizeof(BatchVertex), {3, 3, 2, 4});
      glGenBuffers(1, &mesh.ibo);
      // The mesh's vertex array is still bound from Upload, so it remembers this index buffer and
      // a draw need only bind the vertex array.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(shape.indices.size() * sizeof(std::uint16_t)),
                   shape.indices.data(), GL_STATIC_DRAW);
      mesh.count = static_cast<GLsizei>(shape.indices.size());
    }
  }
  for (std::string_view name : kProceduralTextures) {
    const TextureImage image = MakeProceduralTexture(name);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Every level down to one pixel, so that the texture is complete.
    TextureImage level = image;
    // An image of size 0 uploads no level; otherwise the loop ends after the level of size 1
    // without asking for half of it.
    for (GLint l = 0; level.size > 0; ++l) {
      glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, level.size, level.size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   level.rgba.data());
      if (level.size == 1) break;
      level = HalfTexture(level);
    }
    // The nearest mipmap, blended within it: smooth enough far away, one level read per pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    meshTextures_.emplace(std::string(name), id);
  }
  // Only the layout is fixed here, with no data. DrawMerged fills the buffers through Stream, and
  // its index buffer joins the vertex array when it is first bound there.
  stream_ = Upload(nullptr, 0, {3, 3, 2, 4});
  glGenBuffers(1, &stream_.ibo);
  // Two triangles, (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1), covering the unit square without an
  // index buffer.
  const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  quad_ = Upload(corners, sizeof corners, {2});
  // A single white texel stands for having no texture. MeshTexture returns it for empty and
  // unknown names, and the draws compare with white_ to recognise plain shapes.
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlRenderer::~GlRenderer() {
  FreeWorldTarget();
  for (auto& details : meshes_) {
    for (Mesh& mesh : details) {
      glDeleteBuffers(1, &mesh.ibo);
      glDeleteBuffers(1, &mesh.vbo);
      glDeleteVertexArrays(1, &mesh.vao);
    }
  }
  for (auto& [key, batches] : batches_) DeleteBatches(batches);
  glDeleteBuffers(1, &stream_.ibo);
  glDeleteBuffers(1, &stream_.vbo);
  glDeleteVertexArrays(1, &stream_.vao);
  glDeleteBuffers(1, &quad_.vbo);
  glDeleteVertexArrays(1, &quad_.vao);
  for (auto& [key, texture] : textCache_) glDeleteTextures(1, &texture.id);
  // Batches hold these ids too but do not own them, and DeleteBatches leaves textures alone, so
  // the ids are deleted once, here.
  for (auto& [name, id] : meshTextures_) glDeleteTextures(1, &id);
  glDeleteTextures(1, &white_);
  glDeleteProgram(worldProgram_);
  glDeleteProgram(canvas_.id);
  glDeleteProgram(plain_.id);
}

void GlRenderer::Draw(const Scene& scene, int width, int height) {
  // The frame number is what batches are stamped with when used, and DropUnusedBatches measures
  // their age by it.
  ++frame_;
  triangles_ = 0;
  drawsSinceFlush_ = 0;
  work_ = {};
  GLint shown = 0;  // the window's frame buffer, or a capture's
  // Asked for rather than assumed to be 0, so that the stretch and the canvas end up in whichever
  // frame buffer the caller had bound.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &shown);
  const Camera* camera = scene.FindObjectOfType<Camera>();
  hanForms_ = text_.SetLanguage(LocalizationPackage().currentLanguage());
  const std::vector<GameObject*> order = ui::DrawOrder(scene);
  const glm::vec2 full(width, height);
  const GameObject* shade = nullptr;
  // The tint holds for the clear colour, the sky and the world, and is set back to none at the end
  // of the frame. What BottomShade reports in shade is passed on to DrawCanvas; without a camera
  // it stays null.
  tint_ = camera != nullptr ? BottomShade(order, full, shade) : glm::vec4(0.0f);
  const glm::vec3 sky = Tinted(camera ? camera->skyColour : glm::vec3(0.1f));
  glClearColor(sky.r, sky.g, sky.b, 1.0f);
  const glm::ivec2 frame(width, height);
  // A frame of 1280 x 720 at a scale of 0.5 gives 640 x 360. At least one pixel is kept each way,
  // since tiny scales would round to zero.
  const glm::ivec2 world =
      glm::max(glm::ivec2(1), glm::ivec2(glm::round(glm::vec2(frame) * worldScale_)));
  // BindWorldTarget comes last because it changes the bound frame buffer: it must not run without
  // a camera or when the sizes already agree.
  const bool scaled = camera != nullptr && world != frame && BindWorldTarget(world);
  // The target is given up only once the world is back at the frame's size; a frame without a
  // camera at another scale keeps it for later.
  if (!scaled && world == frame) FreeWorldTarget();
  const glm::ivec2 drawn = scaled ? world : frame;
  glViewport(0, 0, drawn.x, drawn.y);
  // Clearing depth obeys the depth mask, so the passes in DrawWorld have to leave depth writing
  // switched on when they finish.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (camera != nullptr) {
    DrawSky(*camera, drawn.x, drawn.y);
    DrawWorld(scene, drawn);
  }
  if (scaled) {
    // Stretched over the whole frame, which it covers: the frame needs no clear of its own.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, worldTarget_.frame);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(shown));
    TimedDraw(
        [&] {
          // Colour alone is copied, as GL allows linear filtering in a blit for colour but not for
          // depth.
          glBlitFramebuffer(0, 0, world.x, world.y, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                            GL_LINEAR);
        },
        [] { return std::string("the world's stretch"); });
    // This sets the read and the draw binding together, so neither is left on the world target.
    // The viewport follows, and the canvas is drawn at full size whatever the world's scale.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(shown));
    glViewport(0, 0, width, height);
  }
  BeginOverlay(width, height);
  DrawCanvas(order, shade, screen_);
  tint_ = glm::vec4(0.0f);
  DropUnusedTextures();
}

// Bound for drawing at that size, made or remade as needed; false (and nothing bound) when
// the GL cannot make it, and the world is then drawn at full size.
bool GlRenderer::BindWorldTarget(glm::ivec2 size) {
  // An earlier failure is remembered, so the warning is logged once and the frames after it do not
  // try again.
  if (noWorldTarget_) return false;
  if (worldTarget_.frame != 0 && worldTarget_.size == size) {
    glBindFramebuffer(GL_FRAMEBUFFER, worldTarget_.frame);
    return true;
  }
  // Kept for the way out on failure, because the steps below replace the binding.
  GLint shown = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &shown);
  FreeWorldTarget();
  WorldTarget& t = worldTarget_;
  work_.targetMade = true;
  glGenFramebuffers(1, &t.frame);
  glGenRenderbuffers(1, &t.colour);
  glGenRenderbuffers(1, &t.depth);
  glBindFramebuffer(GL_FRAMEBUFFER, t.frame);
  glBindRenderbuffer(GL_RENDERBUFFER, t.colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.colour);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  t.size = size;
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  Log::Warning(fmt::format("renderer: no {}x{} frame buffer for the world; drawn at full size",
                           size.x, size.y));
  FreeWorldTarget();
  // Deleting a bound frame buffer drops the binding back to 0, which would be wrong while a
  // capture's is in use, so the earlier one is bound again.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(shown));
  noWorldTarget_ = true;
  return false;
}

void GlRenderer::FreeWorldTarget() {
  // A frame id of 0 means there is no target. Since the struct is cleared below, calling this
  // twice in a row does nothing the second time.
  if (worldTarget_.frame == 0) return;
  glDeleteRenderbuffers(1, &worldTarget_.depth);
  glDeleteRenderbuffers(1, &worldTarget_.colour);
  glDeleteFramebuffers(1, &worldTarget_.frame);
  worldTarget_ = {};
}

// The sky fades from its top colour to the horizon's in bands, above where the horizon is drawn;
// the world covers the rest.
void GlRenderer::DrawSky(const Camera& camera, int width, int height) {
  // With both colours equal there is no fade to paint, and the clear colour, tinted in the same
  // way, already is the sky.
  if (camera.skyTop == camera.skyColour) return;
  const glm::mat4 vp = camera.ViewProjection(static_cast<float>(width) / std::max(1, height));
  glm::vec3 ahead = camera.transform().TransformDirection({0.0f, 0.0f, 1.0f});
  ahead.y = 0.0f;
  // A camera looking straight up or down has no level direction ahead, and normalising a vector
  // near zero would give garbage.
  if (glm::length(ahead) < 1e-3f) return;
  const glm::vec4 far =
      vp * glm::vec4(camera.transform().position() + glm::normalize(ahead) * 1e4f, 1.0f);
  if (far.w <= 0.0f) return;
  const float top = static_cast<float>(height);
  // From clip space to pixels above the bottom edge: a y of 0 in a height of 720 gives 360.
  // Clamping keeps the bands on screen when the horizon lies above or below it.
  const float horizon = std::clamp((far.y / far.w * 0.5f + 0.5f) * top, 0.0f, top);
  BeginOverlay(width, height);
  constexpr int kBands = 24;
  for (int i = 0; i < kBands; ++i) {
    const float a = static_cast<float>(i) / kBands, b = static_cast<float>(i + 1) / kBands;
    // The first band is exactly the top colour. The power below 1 moves the change upwards:
    // halfway down, the mix is already 0.5^0.7, about 0.62, and the last band reaches about 0.97.
    const glm::vec3 colour = Tinted(glm::mix(camera.skyTop, camera.skyColour, std::pow(a, 0.7f)));
    // Each band reaches one pixel below its own end and the next is painted over that, so rounding
    // leaves no gaps between them.
    Rect({0.0f, top - (top - horizon) * b - 1.0f},
         {static_cast<float>(width), top - (top - horizon) * a}, glm::vec4(colour, 1.0f));
  }
}

void GlRenderer::DrawWorld(const Scene& scene, glm::ivec2 size) {
  const float aspect = static_cast<float>(size.x) / static_cast<float>(std::max(1, size.y));
  // Dereferenced without a test: Draw calls this only when the scene has a camera.
  const Camera& camera = *scene.FindObjectOfType<Camera>();
  const WorldBend* bend = scene.FindObjectOfType<WorldBend>();
  // Depth, blending, culling and program are all set here, since DrawSky may just have set up the
  // overlay's state.
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  // The view mirrors one axis (Camera::ViewMatrix), so the shapes' front faces turn clockwise.
  // Opaque shapes are closed, or ground seen from above: their back faces are never seen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  // Uniforms go to the program in use, so this has to come before the first of them.
  glUseProgram(worldProgram_);
  const glm::mat4 vp = camera.ViewProjection(aspect);
  glUniformMatrix4fv(At(worldProgram_, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
  glUniform2fv(At(worldProgram_, "uBend"), 1,
               glm::value_ptr(bend ? bend->Drawn() : glm::vec2(0.0f)));
  glUniform3fv(At(worldProgram_, "uPivot"), 1,
               glm::value_ptr(bend ? bend->pivot : glm::vec3(0.0f)));
  glUniform1f(At(worldProgram_, "uBias"), bend ? bend->bias : 0.0f);
  glUniform1f(At(worldProgram_, "uBendScale"), WorldBend::kScale);
  const glm::vec3 light = glm::normalize(camera.lightDirection);
  glUniform3fv(At(worldProgram_, "uLightDirection"), 1, glm::value_ptr(light));
  glUniform3fv(At(worldProgram_, "uLightColour"), 1, glm::value_ptr(camera.lightColour));
  glUniform3fv(At(worldProgram_, "uAmbient"), 1, glm::value_ptr(camera.ambient));
  glUniform3fv(At(worldProgram_, "uSky"), 1, glm::value_ptr(camera.skyColour));
  glUniform4fv(At(worldProgram_, "uTint"), 1, glm::value_ptr(tint_));
  const glm::vec3 eye = camera.transform().position();
  glUniform3fv(At(worldProgram_, "uEye"), 1, glm::value_ptr(eye));
  eye_ = eye;
  // How many pixels one unit covers at a distance of one unit: a height of 720 with a field of
  // view of 90 degrees gives 720 / (2 * 1) = 360. It uses the drawn size, not the window's.
  pixelsPerUnit_ =
      static_cast<float>(size.y) / (2.0f * std::tan(glm::radians(camera.fieldOfView) * 0.5f));
  const glm::vec3 ahead = camera.transform().TransformDirection({0.0f, 0.0f, 1.0f});
  // The same matrix and bend as in the uniforms above. If the two sets differed, Outside would
  // drop shapes that are in sight.
  view_.planes = ViewPlanes(vp);
  view_.bend = bend ? bend->Drawn() : glm::vec2(0.0f);
  view_.pivot = bend ? bend->pivot : glm::vec3(0.0f);
  view_.bias = bend ? bend->bias : 0.0f;
  glUniform2f(At(worldProgram_, "uFog"), camera.fogStart, camera.fogEnd);
  glUniform1i(At(worldProgram_, "uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  // Opaque shapes first, the backdrop behind them next; see-through ones (alpha below 1) over
  // them, blended, without hiding each other.
  for (auto& pass : passes_) pass.clear();
  // A see-through figure's shapes are drawn apart, after everything else.
  figureDraws_.clear();
  figureObjects_.clear();
  const SeeThroughFigure* figure = scene.FindObjectOfType<SeeThroughFigure>();
  // At an alpha of 0 or below, the figure's objects are still listed, so that the loop over the
  // scene skips them, but nothing of them is drawn.
  if (figure != nullptr && figure->alpha > 0.0f) {
    for (const MeshRenderer* mesh : figure->gameObject().GetComponentsInChildren<MeshRenderer>()) {
      // Listed before the test for enabled, so the object stays out of the ordinary passes even
      // when this renderer is switched off.
      figureObjects_.push_back(&mesh->gameObject());
      if (!mesh->enabled) continue;
      const glm::mat4 model = mesh->ModelMatrix();
      figureDraws_.push_back({mesh, nullptr, model, glm::dot(glm::vec3(model[3]) - eye, ahead)});
    }
  } else if (figure != nullptr) {
    for (const MeshRenderer* mesh : figure->gameObject().GetComponentsInChildren<MeshRenderer>())
      figureObjects_.push_back(&mesh->gameObject());
  }
  for (const auto& object : scene.objects()) {
    if (!object->activeInHierarchy() || object->isDestroyed()) continue;
    if (!figureObjects_.empty() && std::find(figureObjects_.begin(), figureObjects_.end(),
                                             object.get()) != figureObjects_.end())
      continue;
    parts_.clear();
    // StaticMeshes may stand before or after the mesh renderers among the components, so the
    // choice waits until all of them have been seen.
    bool fixed = false;
    for (const auto& component : object->components()) {
      if (const auto* mesh = dynamic_cast<const MeshRenderer*>(component.get()))
        parts_.push_back(mesh);
      else
        fixed = fixed || dynamic_cast<const StaticMeshes*>(component.get()) != nullptr;
    }
    if (parts_.empty()) continue;
    // A static object draws its merged batches, found by what its parts are: a part added or
    // changed later gives it new ones.
    if (fixed) {
      const glm::mat4 model = object->transform().localToWorld();
      for (const BatchMesh& batch : BatchesOf(parts_).meshes) {
        // The last column of bounds is the centre of the batch's box. Depth is the distance along
        // the view direction, not the straight distance to the eye.
        const float depth = glm::dot(glm::vec3(model * batch.bounds[3]) - eye, ahead);
        passes_[static_cast<std::size_t>(batch.pass)].push_back({nullptr, &batch, model, depth});
      }
      continue;
    }
    for (const MeshRenderer* mesh : parts_) {
      if (!mesh->enabled) continue;
      const glm::mat4 model = mesh->ModelMatrix();
      const float depth = glm::dot(glm::vec3(model[3]) - eye, ahead);
      passes_[static_cast<std::size_t>(PassOf(*mesh))].push_back({mesh, nullptr, model, depth});
    }
  }
  // Near opaque shapes first: the depth test then spares software GL the shading of what lies
  // behind them. Draws at the same depth keep their order.
  std::stable_sort(passes_[0].begin(), passes_[0].end(),
                   [](const WorldDraw& a, const WorldDraw& b) { return a.depth < b.depth; });
  // Only this pass is sorted. The backdrop and the see-through shapes go out in the scene's order.
  DrawMeshes(passes_[0]);
  DrawMeshes(passes_[1]);
  // See-through shapes show their far side through the near one, as they always have.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawMeshes(passes_[2]);
  // Back on before the figure, whose first step has to write depth.
  glDepthMask(GL_TRUE);
  // figure cannot be null here, because figureDraws_ gets entries only when there is one.
  if (!figureDraws_.empty()) DrawSeeThroughFigure(figureDraws_, figure->alpha);
  glFrontFace(GL_CCW);
  // Batches used this frame carry its number, so none of those just drawn can be dropped.
  DropUnusedBatches();
}

// Draws the figure twice. The first time writes depth alone, leaving the nearest surface in the
// depth buffer; the second blends colour where the depth matches. Thus an arm in front of a body
// at an alpha of 0.5 covers the background once, by half, instead of twice, by three quarters.
void GlRenderer::DrawSeeThroughFigure(const std::vector<WorldDraw>& draws, float alpha) {
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  // Both draws take the same list down the same path in DrawMeshes, so they produce the same
  // depths. A difference between them would leave holes in the figure.
  DrawMeshes(draws);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The same shapes again pass where they are the nearest: the figure's front only.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawMeshes(draws, alpha);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
}

// Objects dressed alike (the pool's copies of a chunk, the menu's) share their batches.
const GlRenderer::Batches& GlRenderer::BatchesOf(const std::vector<const MeshRenderer*>& parts) {
  const std::uint64_t key = MeshesKey(parts);
  // One lookup both finds an entry and makes an empty one when the key is new, and added tells
  // which it was.
  auto [it, added] = batches_.try_emplace(key);
  Batches& batches = it->second;
  // Stamped on a hit as well, so that age counts from the last use and not from the making.
  batches.lastUse = frame_;
  if (!added) return batches;
  const auto start = std::chrono::steady_clock::now();
  // One set of parts can yield several batches, each with its own pass, texture and unlit flag, as
  // a single draw has room for only one of each.
  for (const MeshBatch& merged : MergeMeshes(parts, shapes_)) {
    ++work_.batchesMade;
    work_.batchVertices += merged.vertices.size();
    BatchMesh& batch = batches.meshes.emplace_back();
    batch.mesh =
        Upload(merged.vertices.data(), merged.vertices.size() * sizeof(BatchVertex), {3, 3, 2, 4});
    glGenBuffers(1, &batch.mesh.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.mesh.ibo);
    // Short indices, as the single shapes have, whenever they reach.
    if (merged.vertices.size() <= 0x10000) {
      // Up to 65536 vertices, the highest index is 65535, which still fits 16 bits, so narrowing
      // loses nothing.
      const std::vector<std::uint16_t> shorts(merged.indices.begin(), merged.indices.end());
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(shorts.size() * sizeof(std::uint16_t)), shorts.data(),
                   GL_STATIC_DRAW);
      batch.indexType = GL_UNSIGNED_SHORT;
    } else {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(merged.indices.size() * sizeof(std::uint32_t)),
                   merged.indices.data(), GL_STATIC_DRAW);
      batch.indexType = GL_UNSIGNED_INT;
    }
    batch.mesh.count = static_cast<GLsizei>(merged.indices.size());
    batch.pass = merged.pass;
    batch.texture = MeshTexture(merged.texture);
    batch.unlit = merged.unlit;
    // The unit cube onto the batch's box, for the view's test.
    batch.bounds = glm::scale(glm::translate(glm::mat4(1.0f), (merged.min + merged.max) * 0.5f),
                              merged.max - merged.min);
  }
  // The time covers merging and uploading, and adds up over the sets made this frame because Draw
  // clears work_ at its start.
  work_.batchMs +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return batches;
}

void GlRenderer::DeleteBatches(Batches& batches) {
  for (BatchMesh& batch : batches.meshes) {
    glDeleteBuffers(1, &batch.mesh.ibo);
    glDeleteBuffers(1, &batch.mesh.vbo);
    glDeleteVertexArrays(1, &batch.mesh.vao);
  }
  batches.meshes.clear();
}

// Chunks come back dressed as before, so a batch is kept a while after its last object goes.
void GlRenderer::DropUnusedBatches() {
  constexpr int kKeepFrames = 600;
  for (auto it = batches_.begin(); it != batches_.end();) {
    // A set last used in frame 100 is still there in frame 700 and goes in frame 701.
    if (frame_ - it->second.lastUse > kKeepFrames) {
      ++work_.released;
      DeleteBatches(it->second);
      // erase returns the next entry, which is why the iterator is advanced only in the other
      // branch.
      it = batches_.erase(it);
    } else {
      ++it;
    }
  }
}

GLuint GlRenderer::MeshTexture(const std::string& name) {
  if (name.empty()) return white_;
  if (auto it = meshTextures_.find(name); it != meshTextures_.end()) return it->second;
  // insert reports whether the name is new, so a missing texture is logged once and not in every
  // frame.
  if (unknownTextures_.insert(name).second)
    Log::Warning(fmt::format("renderer: no texture named '{}'; drawn in its plain colour", name));
  return white_;
}

// Draws the list in its order and sends unlit, texture and winding only when they change. It
// expects the winding to be GL_CW on entry and leaves it so. alpha multiplies the shapes' own.
void GlRenderer::DrawMeshes(const std::vector<WorldDraw>& draws, float alpha) {
  const GLint model = At(worldProgram_, "uModel"), normal = At(worldProgram_, "uNormal");
  const GLint colour = At(worldProgram_, "uColour");
  const GLint faceUv = At(worldProgram_, "uFaceUv"), uvSize = At(worldProgram_, "uUvSize");
  const GLint uvSpan = At(worldProgram_, "uUvSpan"), unlit = At(worldProgram_, "uUnlit");
  // No texture has the id 0, so the first draw is sure to bind its own.
  GLuint bound = 0;
  bool wasUnlit = false;
  bool wasMirrored = false;
  // Sets the shader to what wasUnlit assumes; the previous call may have ended with an unlit
  // shape.
  glUniform1i(unlit, 0);
  // A matrix that mirrors (a negative size or scale) turns the triangles over on screen.
  auto faceFront = [&](const glm::mat4& m) {
    // One negative axis gives a negative determinant, while two cancel out: a scale of (-1, -1, 1)
    // is only a half turn.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    if (mirrored == wasMirrored) return;
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    wasMirrored = mirrored;
  };
  // Plain shapes in a row (a rain of streaks, a figure's parts) are merged as they stand this
  // frame into one draw: software GL pays for each draw call, far more than for moving their
  // corners here. Their order, and so what is drawn, stays the same.
  auto plain = [&](const WorldDraw& draw) {
    // Batches have no mesh and are not plain. A shape whose texture name is unknown is, since
    // MeshTexture gives it white_ too.
    return draw.mesh != nullptr && MeshTexture(draw.mesh->texture) == white_;
  };
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const WorldDraw& draw = draws[i];
    // A run needs at least two neighbours that are plain and equally unlit, as one draw has a
    // single unlit value. A lone plain shape takes the ordinary way below.
    if (plain(draw) && i + 1 < draws.size() && plain(draws[i + 1]) &&
        draws[i + 1].mesh->unlit == draw.mesh->unlit) {
      std::size_t end = i + 1;
      while (end < draws.size() && plain(draws[end]) && draws[end].mesh->unlit == draw.mesh->unlit)
        ++end;
      // The whole run is drawn with one winding, so a switch left by an earlier mirrored shape has
      // to be undone first.
      if (wasMirrored) {
        glFrontFace(GL_CW);
        wasMirrored = false;
      }
      if (draw.mesh->unlit != wasUnlit) {
        glUniform1i(unlit, draw.mesh->unlit ? 1 : 0);
        wasUnlit = draw.mesh->unlit;
      }
      if (bound != white_) {
        glBindTexture(GL_TEXTURE_2D, white_);
        bound = white_;
      }
      DrawMerged(std::span(draws).subspan(i, end - i), alpha);
      // The loop's own step then lands on the first draw after the run: for draws 2 to 4, end is
      // 5, i becomes 4, and 5 comes next.
      i = end - 1;
      continue;
    }
    if (draw.batch != nullptr) {
      const BatchMesh& batch = *draw.batch;
      if (view_.Outside(draw.model * batch.bounds)) continue;
      // The inverse transpose keeps normals at right angles to their surfaces when the scale
      // differs between axes.
      const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(draw.model)));
      faceFront(draw.model);
      glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(draw.model));
      glUniformMatrix3fv(normal, 1, GL_FALSE, glm::value_ptr(n));
      glUniform4f(colour, 1.0f, 1.0f, 1.0f, alpha);
      if (batch.unlit != wasUnlit) {
        glUniform1i(unlit, batch.unlit ? 1 : 0);
        wasUnlit = batch.unlit;
      }
      if (batch.texture != bound) {
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        bound = batch.texture;
      }
      // Its texture coordinates are spanned already.
      glUniform1i(faceUv, 0);
      // Uniforms keep their values between draws, and a textured single shape before this one may
      // have left others.
      glUniform2f(uvSpan, 1.0f, 1.0f);
      glBindVertexArray(batch.mesh.vao);
      TimedDraw([&] { glDrawElements(GL_TRIANGLES, batch.mesh.count, batch.indexType, nullptr); },
                [&] {
                  return fmt::format("a merged batch of {} triangles, pass {}{}{}",
                                     batch.mesh.count / 3, static_cast<int>(batch.pass),
                                     batch.texture != white_ ? ", textured" : "",
                                     batch.unlit ? ", unlit" : "");
                });
      triangles_ += static_cast<std::size_t>(batch.mesh.count / 3);
      HandOver();
      continue;
    }
    const MeshRenderer* mesh = draw.mesh;
    const glm::mat4& m = draw.model;
    // Software GL would still set up every triangle of a shape out of sight.
    if (view_.Outside(m)) continue;
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
    faceFront(m);
    glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(m));
    glUniformMatrix3fv(normal, 1, GL_FALSE, glm::value_ptr(n));
    const glm::vec4 tint{glm::vec3(mesh->colour), mesh->colour.a * alpha};
    glUniform4fv(colour, 1, glm::value_ptr(tint));
    if (mesh->unlit != wasUnlit) {
      glUniform1i(unlit, mesh->unlit ? 1 : 0);
      wasUnlit = mesh->unlit;
    }
    const GLuint texture = MeshTexture(mesh->texture);
    if (texture != bound) {
      glBindTexture(GL_TEXTURE_2D, texture);
      bound = texture;
    }
    // Plain shapes skip these uniforms, because the one white texel looks the same at any
    // coordinate.
    if (texture != white_) {
      const bool flat = mesh->shape == Shape::kBox || mesh->shape == Shape::kPlane;
      // A size of 4 x 1 x 2 with a textureScale of 0.5 is sent as (2, 0.5, 1).
      const glm::vec3 repeats = mesh->size * mesh->textureScale;
      glUniform1i(faceUv, flat ? 1 : 0);
      glUniform3fv(uvSize, 1, glm::value_ptr(repeats));
      const glm::vec2 span = RoundSpan(mesh->shape, mesh->size) * mesh->textureScale;
      glUniform2fv(uvSpan, 1, glm::value_ptr(span));
    }
    // The detail follows the shape's size on screen, so the same shape may use another mesh as the
    // camera moves.
    const Mesh& shape =
        meshes_[static_cast<std::size_t>(mesh->shape)]
               [static_cast<std::size_t>(DetailFor(PixelsAcross(m, eye_, pixelsPerUnit_)))];
    glBindVertexArray(shape.vao);
    TimedDraw([&] { glDrawElements(GL_TRIANGLES, shape.count, GL_UNSIGNED_SHORT, nullptr); },
              [&] {
                return fmt::format("a shape {} of {} triangles, pass {}{}{}{}",
                                   static_cast<int>(mesh->shape), shape.count / 3,
                                   static_cast<int>(PassOf(*mesh)),
                                   texture != white_ ? ", textured" : "",
                                   mesh->unlit ? ", unlit" : "", wasMirrored ? ", mirrored" : "");
              });
    triangles_ += static_cast<std::size_t>(shape.count / 3);
    HandOver();
  }
  // The next call starts out assuming GL_CW, so a mirrored last shape must not leave its winding
  // behind.
  if (wasMirrored) glFrontFace(GL_CW);
}

void GlRenderer::HandOver() {
  // The count runs on across passes and merged draws, and Draw sets it to zero. glFlush sends off
  // the queued commands without waiting for them to finish.
  if (++drawsSinceFlush_ < kDrawsPerFlush) return;
  glFlush();
  drawsSinceFlush_ = 0;
}

// Into the bound buffer, which holds capacity bytes, grown to the next power of two when the
// data does not fit. Storage of a new size every frame leaves the allocator pieces that it
// cannot use again, and the process's memory creeps up.
void GlRenderer::Stream(GLenum target, const void* data, std::size_t bytes, std::size_t& capacity) {
  // 100 bytes get 4096 and 5000 get 8192, after which 6000 fit without new storage. It never
  // shrinks. capacity has to be the one that belongs to the buffer bound to target.
  if (bytes > capacity) {
    capacity = std::max<std::size_t>(std::bit_ceil(bytes), 4096);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Expects draws that all have a mesh, share one unlit value and use white_, with that texture and
// value already set, as DrawMeshes arranges.
void GlRenderer::DrawMerged(std::span<const WorldDraw> draws, float alpha) {
  merged_.vertices.clear();
  merged_.indices.clear();
  int shapes = 0;
  for (const WorldDraw& draw : draws) {
    // Tested shape by shape, so a run that is partly out of sight streams only the rest.
    if (view_.Outside(draw.model)) continue;
    const Detail detail = DetailFor(PixelsAcross(draw.model, eye_, pixelsPerUnit_));
    AppendShape(
        merged_, *draw.mesh,
        detailShapes_[static_cast<std::size_t>(draw.mesh->shape)][static_cast<std::size_t>(detail)],
        draw.model);
    ++shapes;
  }
  // The whole run may be out of sight, and then neither buffers nor uniforms are touched.
  if (merged_.indices.empty()) return;
  const glm::mat4 identity(1.0f);
  const glm::mat3 same(1.0f);
  // AppendShape was given each shape's matrix, so uModel must not move the corners again. Later
  // draws set their own matrices.
  glUniformMatrix4fv(At(worldProgram_, "uModel"), 1, GL_FALSE, glm::value_ptr(identity));
  glUniformMatrix3fv(At(worldProgram_, "uNormal"), 1, GL_FALSE, glm::value_ptr(same));
  glUniform4f(At(worldProgram_, "uColour"), 1.0f, 1.0f, 1.0f, alpha);
  glUniform1i(At(worldProgram_, "uFaceUv"), 0);
  glUniform2f(At(worldProgram_, "uUvSpan"), 1.0f, 1.0f);
  // The index buffer binding belongs to the vertex array, so this comes first; otherwise the
  // binding below would change the array of the shape drawn before.
  glBindVertexArray(stream_.vao);
  // Unlike the index buffer, this binding is not part of the vertex array, and Stream writes to
  // whatever is bound.
  glBindBuffer(GL_ARRAY_BUFFER, stream_.vbo);
  Stream(GL_ARRAY_BUFFER, merged_.vertices.data(), merged_.vertices.size() * sizeof(BatchVertex),
         streamVertexBytes_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, stream_.ibo);
  GLenum type = GL_UNSIGNED_INT;
  // The same limit as for the batches. Both index widths share one buffer, and its capacity is
  // counted in bytes, so switching between them from draw to draw is fine.
  if (merged_.vertices.size() <= 0x10000) {
    shortIndices_.assign(merged_.indices.begin(), merged_.indices.end());
    Stream(GL_ELEMENT_ARRAY_BUFFER, shortIndices_.data(),
           shortIndices_.size() * sizeof(std::uint16_t), streamIndexBytes_);
    type = GL_UNSIGNED_SHORT;
  } else {
    Stream(GL_ELEMENT_ARRAY_BUFFER, merged_.indices.data(),
           merged_.indices.size() * sizeof(std::uint32_t), streamIndexBytes_);
  }
  const auto count = static_cast<GLsizei>(merged_.indices.size());
  TimedDraw([&] { glDrawElements(GL_TRIANGLES, count, type, nullptr); },
            [&] { return fmt::format("{} plain shapes merged, {} triangles", shapes, count / 3); });
  triangles_ += static_cast<std::size_t>(count / 3);
  HandOver();
}

}  // namespace engine::sdl
