// The interface canvas and the overlay: rectangles, images and cached text textures, drawn in
// screen pixels over the world.
#include <fmt/format.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "platform/backend/sdl/gl_program.h"
#include "platform/backend/sdl/gl_renderer.h"
#include "platform/backend/sdl/text_renderer.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace engine::sdl {

const char* const kCanvasVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
  vec2 p = mix(uRect.xy, uRect.zw, aCorner);
  vUv = vec2(aCorner.x, 1.0 - aCorner.y);
  gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

const char* const kCanvasFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColour;
out vec4 fragColour;
void main() { fragColour = texture(uTexture, vUv) * uColour; })";

namespace {

float GroupAlpha(const GameObject& object) {
  float alpha = 1.0f;
  for (const GameObject* o = &object; o != nullptr; o = o->parentObject()) {
    if (const auto* group = o->GetComponent<CanvasGroup>()) alpha *= group->alpha;
  }
  return alpha;
}

}  // namespace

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
  textBytes_ += Bytes(texture);
  return &textCache_.emplace(key, texture).first->second;
}

std::size_t GlRenderer::Bytes(const Texture& texture) {
  return static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height) * 4;
}

// Texts change every frame (the countdown, the score): old ones are let go after a while, and
// sooner, least recently used first, once they hold more than the budget. What this frame
// drew stays, and so does what the last one drew after the scene (the ad overlay's labels).
void GlRenderer::DropUnusedTextures() {
  constexpr int kKeepFrames = 120;
  constexpr std::size_t kBudgetBytes = 4u << 20;
  auto drop = [&](std::unordered_map<std::string, Texture>::iterator it) {
    glDeleteTextures(1, &it->second.id);
    textBytes_ -= Bytes(it->second);
    return textCache_.erase(it);
  };
  for (auto it = textCache_.begin(); it != textCache_.end();)
    it = frame_ - it->second.lastUse < kKeepFrames ? std::next(it) : drop(it);
  if (textBytes_ <= kBudgetBytes) return;
  std::vector<std::pair<int, std::string>> old;
  for (const auto& [key, texture] : textCache_)
    if (frame_ - texture.lastUse > 1) old.emplace_back(texture.lastUse, key);
  std::sort(old.begin(), old.end());
  for (const auto& [lastUse, key] : old) {
    if (textBytes_ <= kBudgetBytes) break;
    drop(textCache_.find(key));
  }
}

}  // namespace engine::sdl
