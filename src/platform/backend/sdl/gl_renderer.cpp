#include "platform/backend/sdl/gl_renderer.h"

#include <fmt/format.h>

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <vector>

#include "platform/backend/sdl/meshes.h"
#include "platform/backend/sdl/text_renderer.h"
#include "platform/core/scene.h"
#include "platform/sdk/world_bend.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace engine::sdl {

namespace {

// The bend matches WorldBend::Apply: sideways and down by the square of the distance ahead.
constexpr const char* kWorldVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform mat4 uViewProjection;
uniform vec2 uBend;
uniform vec3 uPivot;
uniform float uBias;
uniform float uBendScale;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  float d = max(0.0, world.z - uPivot.z - uBias);
  world.xy += uBend * (d * d * uBendScale);
  vWorld = world.xyz;
  vNormal = uNormal * aNormal;
  gl_Position = uViewProjection * world;
})";

constexpr const char* kWorldFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColour;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uSky;
uniform vec3 uEye;
uniform vec2 uFog;
out vec4 fragColour;
void main() {
  float diffuse = max(dot(normalize(vNormal), -uLightDirection), 0.0);
  vec3 lit = uColour.rgb * (uAmbient + uLightColour * diffuse);
  float fog = clamp((distance(vWorld, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  fragColour = vec4(mix(lit, uSky, fog), uColour.a);
})";

constexpr const char* kCanvasVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
  vec2 p = mix(uRect.xy, uRect.zw, aCorner);
  vUv = vec2(aCorner.x, 1.0 - aCorner.y);
  gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

constexpr const char* kCanvasFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColour;
out vec4 fragColour;
void main() { fragColour = texture(uTexture, vUv) * uColour; })";

GLuint Compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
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

GLuint Link(const char* vertex, const char* fragment) {
  GLuint program = glCreateProgram();
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  return program;
}

GLint At(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

float GroupAlpha(const GameObject& object) {
  float alpha = 1.0f;
  for (const GameObject* o = &object; o != nullptr; o = o->parentObject()) {
    if (const auto* group = o->GetComponent<CanvasGroup>()) alpha *= group->alpha;
  }
  return alpha;
}

}  // namespace

namespace {

// A vertex array of floats: attribute i has sizes[i] components.
GlRenderer::Mesh Upload(const void* data, std::size_t bytes, std::initializer_list<int> sizes) {
  GlRenderer::Mesh mesh;
  glGenVertexArrays(1, &mesh.vao);
  glGenBuffers(1, &mesh.vbo);
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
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
  mesh.count = static_cast<GLsizei>(bytes / (stride * sizeof(float)));
  return mesh;
}

// The camera looks down the path (+z) and never sees past its own depth: a shape wholly
// behind it is skipped, which saves software GL the chunks that have passed.
bool BehindEye(const glm::mat4& model, glm::vec3 eye) {
  const float radius =
      0.5f * std::sqrt(glm::dot(model[0], model[0]) + glm::dot(model[1], model[1]) +
                       glm::dot(model[2], model[2]));
  return model[3].z + radius < eye.z;
}

}  // namespace

GlRenderer::GlRenderer(TextRenderer& text) : text_(text) {
  worldProgram_ = Link(kWorldVertex, kWorldFragment);
  canvasProgram_ = Link(kCanvasVertex, kCanvasFragment);
  for (std::size_t s = 0; s < meshes_.size(); ++s) {
    const std::vector<Vertex> vertices = BuildShape(static_cast<Shape>(s));
    meshes_[s] = Upload(vertices.data(), vertices.size() * sizeof(Vertex), {3, 3});
  }
  const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  quad_ = Upload(corners, sizeof corners, {2});
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlRenderer::~GlRenderer() {
  for (Mesh& mesh : meshes_) {
    glDeleteBuffers(1, &mesh.vbo);
    glDeleteVertexArrays(1, &mesh.vao);
  }
  glDeleteBuffers(1, &quad_.vbo);
  glDeleteVertexArrays(1, &quad_.vao);
  for (auto& [key, texture] : textCache_) glDeleteTextures(1, &texture.id);
  glDeleteTextures(1, &white_);
  glDeleteProgram(worldProgram_);
  glDeleteProgram(canvasProgram_);
}

void GlRenderer::Draw(const Scene& scene, int width, int height) {
  ++frame_;
  glViewport(0, 0, width, height);
  const Camera* camera = scene.FindObjectOfType<Camera>();
  const glm::vec3 sky = camera ? camera->skyColour : glm::vec3(0.1f);
  glClearColor(sky.r, sky.g, sky.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (camera != nullptr) DrawWorld(scene, static_cast<float>(width) / std::max(1, height));
  BeginOverlay(width, height);
  DrawCanvas(scene, screen_);
  DropUnusedTextures();
}

void GlRenderer::DrawWorld(const Scene& scene, float aspect) {
  const Camera& camera = *scene.FindObjectOfType<Camera>();
  const WorldBend* bend = scene.FindObjectOfType<WorldBend>();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(worldProgram_);
  const glm::mat4 vp = camera.Projection(aspect) * camera.ViewMatrix();
  glUniformMatrix4fv(At(worldProgram_, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
  glUniform2fv(At(worldProgram_, "uBend"), 1, glm::value_ptr(bend ? bend->bend : glm::vec2(0.0f)));
  glUniform3fv(At(worldProgram_, "uPivot"), 1,
               glm::value_ptr(bend ? bend->pivot : glm::vec3(0.0f)));
  glUniform1f(At(worldProgram_, "uBias"), bend ? bend->bias : 0.0f);
  glUniform1f(At(worldProgram_, "uBendScale"), WorldBend::kScale);
  const glm::vec3 light = glm::normalize(camera.lightDirection);
  glUniform3fv(At(worldProgram_, "uLightDirection"), 1, glm::value_ptr(light));
  glUniform3fv(At(worldProgram_, "uLightColour"), 1, glm::value_ptr(camera.lightColour));
  glUniform3fv(At(worldProgram_, "uAmbient"), 1, glm::value_ptr(camera.ambient));
  glUniform3fv(At(worldProgram_, "uSky"), 1, glm::value_ptr(camera.skyColour));
  const glm::vec3 eye = camera.transform().position();
  glUniform3fv(At(worldProgram_, "uEye"), 1, glm::value_ptr(eye));
  glUniform2f(At(worldProgram_, "uFog"), camera.fogStart, camera.fogEnd);
  // Opaque shapes first; see-through ones (alpha below 1) over them, blended, without hiding
  // each other.
  DrawMeshes(scene, false);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawMeshes(scene, true);
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawMeshes(const Scene& scene, bool seeThrough) {
  const glm::vec3 eye = scene.FindObjectOfType<Camera>()->transform().position();
  const GLint model = At(worldProgram_, "uModel"), normal = At(worldProgram_, "uNormal");
  const GLint colour = At(worldProgram_, "uColour");
  for (const auto& object : scene.objects()) {
    if (!object->activeInHierarchy() || object->isDestroyed()) continue;
    for (const MeshRenderer* mesh : object->GetComponents<MeshRenderer>()) {
      if (!mesh->enabled || (mesh->colour.a < 1.0f) != seeThrough) continue;
      const glm::mat4 m = mesh->ModelMatrix();
      if (BehindEye(m, eye)) continue;
      const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
      glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(m));
      glUniformMatrix3fv(normal, 1, GL_FALSE, glm::value_ptr(n));
      glUniform4fv(colour, 1, glm::value_ptr(mesh->colour));
      const Mesh& shape = meshes_[static_cast<std::size_t>(mesh->shape)];
      glBindVertexArray(shape.vao);
      glDrawArrays(GL_TRIANGLES, 0, shape.count);
    }
  }
}

void GlRenderer::BeginOverlay(int width, int height) {
  screen_ = {static_cast<float>(width), static_cast<float>(height)};
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(canvasProgram_);
  glUniform2fv(At(canvasProgram_, "uScreen"), 1, glm::value_ptr(screen_));
  glBindVertexArray(quad_.vao);
  glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::TexturedQuad(glm::vec2 min, glm::vec2 max, glm::vec4 colour, GLuint texture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform4f(At(canvasProgram_, "uRect"), min.x, min.y, max.x, max.y);
  glUniform4fv(At(canvasProgram_, "uColour"), 1, glm::value_ptr(colour));
  glDrawArrays(GL_TRIANGLES, 0, quad_.count);
}

void GlRenderer::Rect(glm::vec2 min, glm::vec2 max, glm::vec4 colour) {
  TexturedQuad(min, max, colour, white_);
}

void GlRenderer::DrawCanvas(const Scene& scene, glm::vec2 screen) {
  for (const GameObject* object : ui::DrawOrder(scene)) DrawElement(*object, screen);
}

namespace {

// The part of rect a fill amount keeps.
UiRect Filled(UiRect rect, const Image& image) {
  const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
  if (image.fillMethod == FillMethod::kHorizontal || image.fillMethod == FillMethod::kRadial)
    rect.max.x = rect.min.x + rect.size().x * f;
  if (image.fillMethod == FillMethod::kVertical) rect.max.y = rect.min.y + rect.size().y * f;
  return rect;
}

}  // namespace

void GlRenderer::DrawElement(const GameObject& object, glm::vec2 screen) {
  const Image* image = object.GetComponent<Image>();
  const Text* text = object.GetComponent<Text>();
  if (image == nullptr && text == nullptr) return;
  const UiRect rect = ui::RectOf(object, screen);
  const float alpha = GroupAlpha(object);
  if (image != nullptr) {
    const UiRect filled = Filled(rect, *image);
    Rect(filled.min, filled.max, image->colour * glm::vec4(1, 1, 1, alpha));
  }
  if (text != nullptr && !text->text.empty()) {
    const float pixels = text->fontSize * ui::CanvasScale(screen);
    Label(text->text, rect.min, rect.max, pixels, text->colour * glm::vec4(1, 1, 1, alpha),
          text->align);
  }
}

// Centred on the rectangle's height, placed on its width as aligned, shrunk to fit it.
void GlRenderer::Label(const std::string& text, glm::vec2 min, glm::vec2 max, float pixels,
                       glm::vec4 colour, TextAlign align) {
  const Texture* texture = TextTexture(text, pixels);
  if (texture == nullptr) return;
  glm::vec2 size(texture->width, texture->height);
  const float room = max.x - min.x;
  if (size.x > room && size.x > 0) size *= room / size.x;
  glm::vec2 centre = (min + max) * 0.5f;
  if (align == TextAlign::kLeft) centre.x = min.x + size.x * 0.5f;
  if (align == TextAlign::kRight) centre.x = max.x - size.x * 0.5f;
  TexturedQuad(centre - size * 0.5f, centre + size * 0.5f, colour, texture->id);
}

const GlRenderer::Texture* GlRenderer::TextTexture(const std::string& text, float pixels) {
  const int size = std::max(6, static_cast<int>(pixels + 0.5f));
  const std::string key = fmt::format("{}\x1f{}", size, text);
  if (auto it = textCache_.find(key); it != textCache_.end()) {
    it->second.lastUse = frame_;
    return &it->second;
  }
  const TextImage image = text_.Render(text, size);
  if (image.width == 0) return nullptr;
  Texture texture{0, image.width, image.height, frame_};
  glGenTextures(1, &texture.id);
  glBindTexture(GL_TEXTURE_2D, texture.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return &textCache_.emplace(key, texture).first->second;
}

// Texts change every frame (the countdown, the score): old ones are let go after a while.
void GlRenderer::DropUnusedTextures() {
  constexpr int kKeepFrames = 120;
  std::erase_if(textCache_, [&](auto& entry) {
    if (frame_ - entry.second.lastUse < kKeepFrames) return false;
    glDeleteTextures(1, &entry.second.id);
    return true;
  });
}

}  // namespace engine::sdl
