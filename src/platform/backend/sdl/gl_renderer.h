#pragma once

#include <epoxy/gl.h>

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <unordered_map>

#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"

namespace engine {
class Scene;
}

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

  void Draw(const Scene& scene, int width, int height);
  // A filled rectangle in screen pixels (origin bottom left), for the ad placeholders.
  void Rect(glm::vec2 min, glm::vec2 max, glm::vec4 colour);
  void Label(const std::string& text, glm::vec2 min, glm::vec2 max, float pixels, glm::vec4 colour,
             TextAlign align = TextAlign::kCentre);
  void BeginOverlay(int width, int height);

  struct Mesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLsizei count = 0;
  };

 private:
  struct Texture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
    int lastUse = 0;
  };

  void DrawWorld(const Scene& scene, float aspect);
  void DrawMeshes(const Scene& scene, bool seeThrough);
  void DrawCanvas(const Scene& scene, glm::vec2 screen);
  void DrawElement(const class GameObject& object, glm::vec2 screen);
  void TexturedQuad(glm::vec2 min, glm::vec2 max, glm::vec4 colour, GLuint texture);
  const Texture* TextTexture(const std::string& text, float pixels);
  void DropUnusedTextures();

  TextRenderer& text_;
  GLuint worldProgram_ = 0;
  GLuint canvasProgram_ = 0;
  std::array<Mesh, 5> meshes_{};
  Mesh quad_{};
  GLuint white_ = 0;
  glm::vec2 screen_{1.0f};
  std::unordered_map<std::string, Texture> textCache_;
  int frame_ = 0;
};

}  // namespace engine::sdl
