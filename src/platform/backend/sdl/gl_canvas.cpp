// The interface canvas and the overlay: rectangles, images and cached text textures, drawn in
// screen pixels over the world.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <unordered_map>

#include "platform/app/runtime.h"
#include "platform/backend/sdl/gl_program.h"
#include "platform/backend/sdl/gl_renderer.h"
#include "platform/backend/sdl/text_renderer.h"
#include "platform/core/core_runtime.h"
#include "platform/core/scene.h"
#include "platform/sdk/services.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/focus.h"
#include "platform/ui/layout.h"
#include "platform/ui/show_transition.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace engine::sdl {

GlRenderer::QuadProgram GlRenderer::MakeQuadProgram(GLuint id) {
  QuadProgram p;
  p.id = id;
  p.screen = At(id, "uScreen");
  p.rect = At(id, "uRect");
  p.colour = At(id, "uColour");
  p.texture = At(id, "uTexture");
  p.shape = At(id, "uShape");
  p.size = At(id, "uSize");
  p.radius = At(id, "uRadius");
  p.sweep = At(id, "uSweep");
  return p;
}

void GlRenderer::UseQuadProgram(const QuadProgram& program) {
  if (quadProgram_ == &program) return;
  glUseProgram(program.id);
  glUniform2fv(program.screen, 1, glm::value_ptr(screen_));
  glUniform1i(program.texture, 0);
  quadProgram_ = &program;
}

void GlRenderer::BeginOverlay(int width, int height) {
  screen_ = {static_cast<float>(width), static_cast<float>(height)};
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  quadProgram_ = nullptr;
  UseQuadProgram(plain_);
  glBindVertexArray(quad_.vao);
  glActiveTexture(GL_TEXTURE0);
}

// A quad with nothing cut out goes through the plain program: the other one would work out a
// distance and a sweep for every pixel only to keep them all.
void GlRenderer::TexturedQuad(glm::vec2 min, glm::vec2 max, glm::vec4 colour, GLuint texture,
                              int shape, float radius, float sweep) {
  const bool plain = shape == 0 && sweep >= 1.0f;
  UseQuadProgram(plain ? plain_ : canvas_);
  const QuadProgram& p = *quadProgram_;
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform4f(p.rect, min.x, min.y, max.x, max.y);
  glUniform4fv(p.colour, 1, glm::value_ptr(colour));
  if (!plain) {
    glUniform1i(p.shape, shape);
    glUniform2f(p.size, max.x - min.x, max.y - min.y);
    glUniform1f(p.radius, radius);
    glUniform1f(p.sweep, sweep);
  }
  TimedDraw([&] { glDrawArrays(GL_TRIANGLES, 0, quad_.count); },
            [&] {
              return fmt::format("an interface quad, shape {}{}{}", shape,
                                 sweep < 1.0f ? ", swept" : "",
                                 texture != white_ ? ", textured" : "");
            });
  triangles_ += static_cast<std::size_t>(quad_.count / 3);
}

void GlRenderer::Rect(glm::vec2 min, glm::vec2 max, glm::vec4 colour) {
  TexturedQuad(min, max, colour, white_);
}

namespace {

// The player's text size (the Options screen's); as large as each text's box allows.
float TextScale() { return Runtime::Exists() ? Application().textScale() : 1.0f; }

enum CanvasShape {
  kPlain = 0,
  kRounded = 1,
  kCircle = 2,
  kWedge = 3,
  kRing = 4,
  kStar = 5,
  kPennant = 6
};

// Where a scroll view above the element clips it (nested views clip to their overlap), or
// false when nothing does. On a screen wider than the interface's portrait column the column
// clips everything: what is kept off the canvas (a popup waiting beside it) stays unseen.
bool ClipOf(const GameObject& object, glm::vec2 screen, UiRect& clip) {
  clip = ui::CanvasRect(screen);
  bool clipped = clip.size().x < screen.x;
  for (const GameObject* o = object.parentObject(); o != nullptr; o = o->parentObject()) {
    if (o->GetComponent<ScrollView>() == nullptr) continue;
    const UiRect view = ui::RectOf(*o, screen);
    clip = {glm::max(clip.min, view.min), glm::min(clip.max, view.max)};
    clipped = true;
  }
  return clipped;
}

}  // namespace

void GlRenderer::DrawCanvas(const std::vector<GameObject*>& order, const GameObject* skip,
                            glm::vec2 screen) {
  bool scissor = false;
  for (const GameObject* object : order) {
    if (object == skip) continue;
    UiRect clip;
    const bool clipped = ClipOf(*object, screen, clip);
    if (clipped) {
      const glm::ivec2 min = glm::floor(clip.min), size = glm::ceil(clip.size());
      glScissor(min.x, min.y, std::max(0, size.x), std::max(0, size.y));
    }
    if (clipped != scissor) {
      clipped ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
      scissor = clipped;
    }
    DrawElement(*object, screen);
  }
  if (scissor) glDisable(GL_SCISSOR_TEST);
}

namespace {

// The part of rect a fill amount keeps.
// Mirrored, a horizontal fill grows from the right.
UiRect Filled(UiRect rect, const Image& image, bool mirrored) {
  const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
  if (image.fillMethod == FillMethod::kHorizontal && mirrored) {
    rect.min.x = rect.max.x - rect.size().x * f;
  } else if (image.fillMethod == FillMethod::kHorizontal) {
    rect.max.x = rect.min.x + rect.size().x * f;
  }
  if (image.fillMethod == FillMethod::kVertical) rect.max.y = rect.min.y + rect.size().y * f;
  return rect;
}

}  // namespace

namespace {

// How a named sprite is drawn: a shape of the image's rectangle, with a fixed colour where
// the picture has one of its own; its caption is SpriteCaption's.
struct SpriteLook {
  int shape;
  bool ownColour;
  glm::vec4 colour;
};

const SpriteLook* LookOf(const std::string& sprite) {
  static const std::unordered_map<std::string, SpriteLook> kLooks = {
      {"round", {kRounded, false, {}}},
      {"ring", {kRing, false, {}}},
      {"star", {kStar, false, {}}},
      {"coin", {kCircle, true, {1.0f, 0.80f, 0.15f, 1.0f}}},
      {"flag", {kPlain, false, {}}},
      {"circle", {kCircle, false, {}}},
      {"fillBarEmpty", {kRounded, false, {}}},
      {"fillBarCompleted", {kRounded, true, {1.0f, 0.84f, 0.30f, 1.0f}}},
      {"sound_on", {kRounded, false, {}}},
      {"sound_off", {kRounded, false, {}}},
      {"death_hit", {kCircle, true, {0.85f, 0.30f, 0.30f, 1.0f}}},
      {"death_water", {kCircle, true, {0.25f, 0.50f, 0.90f, 1.0f}}},
      {"death_caught", {kCircle, true, {0.55f, 0.36f, 0.20f, 1.0f}}},
  };
  const auto it = kLooks.find(sprite);
  return it == kLooks.end() ? nullptr : &it->second;
}

// A box of side s centred in rect.
UiRect Square(const UiRect& rect, float side) {
  const glm::vec2 centre = (rect.min + rect.max) * 0.5f;
  return {centre - side * 0.5f, centre + side * 0.5f};
}

// A point of a picture drawn in box, left for right when mirrored.
glm::vec2 Across(const UiRect& box, glm::vec2 point, bool mirrored) {
  return mirrored ? glm::vec2(box.min.x + box.max.x - point.x, point.y) : point;
}

}  // namespace

void GlRenderer::SoundIcon(const UiRect& rect, bool on, float alpha) {
  const UiRect box = Square(rect, std::min(rect.size().x, rect.size().y) * 0.7f);
  const glm::vec2 size = box.size();
  const glm::vec4 ink(1.0f, 1.0f, 1.0f, alpha);
  // Mirrored in a right-to-left interface: the sound goes out to the left.
  const auto at = [&](glm::vec2 f) { return Across(box, box.min + size * f, mirrored_); };
  const glm::vec2 body = at({0.05f, 0.35f}), bodyEnd = at({0.25f, 0.65f});
  Rect(glm::min(body, bodyEnd), glm::max(body, bodyEnd), ink);
  TexturedQuad(at({0.2f, 0.15f}), at({0.5f, 0.85f}), ink, white_, kWedge);
  const glm::vec2 mark = at({0.52f, 0.0f}), markEnd = at({1.0f, 1.0f});
  Label(on ? (mirrored_ ? "(((" : ")))") : "x", glm::min(mark, markEnd), glm::max(mark, markEnd),
        size.y * 0.55f, ink, TextAlign::kCentre);
}

// A gold coin: a darker rim round a paler face with a raised mark.
void GlRenderer::CoinIcon(const UiRect& rect, glm::vec4 colour) {
  const float side = std::min(rect.size().x, rect.size().y);
  const UiRect coin = Square(rect, side);
  const glm::vec4 rim = glm::vec4(glm::vec3(colour) * 0.72f, colour.a);
  TexturedQuad(coin.min, coin.max, rim, white_, kCircle);
  const UiRect face = Square(rect, side * 0.8f);
  TexturedQuad(face.min, face.max, colour, white_, kCircle);
  const UiRect mark = Square(rect, side * 0.5f);
  const glm::vec4 shine(glm::min(glm::vec3(colour) * 1.2f + 0.1f, glm::vec3(1.0f)), colour.a);
  TexturedQuad(mark.min, mark.max, shine, white_, kStar);
}

// A flag on a pole: how far she has run.
void GlRenderer::FlagIcon(const UiRect& rect, glm::vec4 colour) {
  const UiRect box = Square(rect, std::min(rect.size().x, rect.size().y));
  const glm::vec2 size = box.size();
  // Mirrored in a right-to-left interface: the flag flies to the left.
  const auto at = [&](glm::vec2 f) { return Across(box, box.min + size * f, mirrored_); };
  const glm::vec2 pole = at({0.18f, 0.05f}), poleEnd = at({0.28f, 0.95f});
  Rect(glm::min(pole, poleEnd), glm::max(pole, poleEnd), colour);
  TexturedQuad(at({0.28f, 0.45f}), at({0.9f, 0.95f}), colour, white_, kPennant);
}

void GlRenderer::DrawImage(const Image& image, const UiRect& rect, float alpha, float shade) {
  const SpriteLook* look = image.sprite.empty() ? nullptr : LookOf(image.sprite);
  const UiRect filled = Filled(rect, image, mirrored_);
  glm::vec4 colour = look != nullptr && look->ownColour ? look->colour : image.colour;
  colour = glm::vec4(glm::vec3(colour) * shade, colour.a * alpha);
  if (image.sprite == "coin") return CoinIcon(rect, colour);
  if (image.sprite == "flag") return FlagIcon(rect, colour);
  const int shape = look != nullptr ? look->shape : kPlain;
  const float side = std::min(rect.size().x, rect.size().y);
  const float radius = shape == kRing ? side * 0.14f : side * 0.22f;
  const float sweep = image.fillMethod == FillMethod::kRadial ? image.fillAmount : 1.0f;
  if (sweep <= 0.0f) return;
  TexturedQuad(filled.min, filled.max, colour, white_, shape, radius, sweep);
  if (look == nullptr) return;
  if (image.sprite == "sound_on" || image.sprite == "sound_off") {
    SoundIcon(rect, image.sprite == "sound_on", alpha);
  } else if (const std::string_view caption = SpriteCaption(image.sprite); !caption.empty()) {
    Label(Words(caption), rect.min, rect.max, rect.size().y * 0.28f * TextScale(),
          glm::vec4(1, 1, 1, alpha), TextAlign::kCentre);
  }
}

// A slider is a track, its filled part and, when it can be dragged, a knob. Mirrored, it fills
// from the right end.
void GlRenderer::DrawSlider(const Slider& slider, const UiRect& rect, float alpha) {
  const float value = std::clamp(slider.value, 0.0f, 1.0f);
  const float height = rect.size().y;
  const float radius = height * 0.5f;
  TexturedQuad(rect.min, rect.max, {0.05f, 0.06f, 0.12f, 0.6f * alpha}, white_, kRounded, radius);
  if (value > 0.0f) {
    const float filled = std::max(height, rect.size().x * value);
    const glm::vec2 fillMin(mirrored_ ? rect.max.x - filled : rect.min.x, rect.min.y);
    const glm::vec2 fillMax(mirrored_ ? rect.max.x : rect.min.x + filled, rect.max.y);
    TexturedQuad(fillMin, fillMax, {0.30f, 0.80f, 0.45f, alpha}, white_, kRounded, radius);
  }
  if (!slider.interactable) return;
  const float knob = rect.size().x * value;
  const glm::vec2 centre(mirrored_ ? rect.max.x - knob : rect.min.x + knob,
                         (rect.min.y + rect.max.y) * 0.5f);
  TexturedQuad(centre - height * 0.8f, centre + height * 0.8f, {1, 1, 1, alpha}, white_, kCircle);
}

// A plain toggle shows its state in a box at its left end (its right end, mirrored): filled
// when on.
void GlRenderer::DrawToggle(const Toggle& toggle, const UiRect& rect, float alpha) {
  const float side = rect.size().y * 0.5f;
  const float left = mirrored_ ? rect.max.x - side * 1.4f : rect.min.x + side * 0.4f;
  const glm::vec2 min(left, (rect.min.y + rect.max.y) * 0.5f - side * 0.5f);
  TexturedQuad(min, min + side, {1, 1, 1, alpha}, white_, kRounded, side * 0.2f);
  if (toggle.isOn) {
    TexturedQuad(min + side * 0.2f, min + side * 0.8f, {0.22f, 0.70f, 0.35f, alpha}, white_,
                 kRounded, side * 0.12f);
  }
}

namespace {

// How an element is drawn beyond its own settings: the opacity of its groups and of panels
// still fading in, the shift of panels still sliding in and of a held button, which also darkens.
struct ElementLook {
  float alpha = 1.0f;
  glm::vec2 shift{0.0f};
  float shade = 1.0f;
};

constexpr float kHeldShade = 0.78f;
constexpr float kHeldDrop = 8.0f;  // reference pixels a held button sinks

ElementLook ElementLookOf(const GameObject& object, float scale, double now) {
  ElementLook look;
  const GameObject* held = ui::HeldControl();
  for (const GameObject* o = &object; o != nullptr; o = o->parentObject()) {
    if (const auto* group = o->GetComponent<CanvasGroup>()) look.alpha *= group->alpha;
    if (const auto* transition = o->GetComponent<ShowTransition>()) {
      const float progress = transition->Progress(now);
      look.alpha *= progress;
      look.shift.y -= (1.0f - progress) * transition->slide * scale;
    }
    if (o == held) {
      look.shade = kHeldShade;
      look.shift.y -= kHeldDrop * scale;
    }
  }
  return look;
}

}  // namespace

glm::vec4 GlRenderer::BottomShade(const std::vector<GameObject*>& order, glm::vec2 screen,
                                  const GameObject*& element) const {
  element = nullptr;
  const double now = CoreRuntime::Exists() ? GameTime().realtime() : 0.0;
  const float scale = ui::CanvasScale(screen);
  for (const GameObject* object : order) {
    const Image* image = object->GetComponent<Image>();
    const bool draws = image != nullptr || object->GetComponent<Text>() != nullptr ||
                       object->GetComponent<Slider>() != nullptr;
    if (!draws) continue;
    const ElementLook look = ElementLookOf(*object, scale, now);
    if (look.alpha <= 0.0f) continue;
    UiRect clip;
    const UiRect rect = ui::RectOf(*object, screen);
    const bool plain =
        image != nullptr && image->sprite.empty() && image->fillMethod == FillMethod::kNone &&
        object->GetComponent<Text>() == nullptr && object->GetComponent<Slider>() == nullptr &&
        object->GetComponent<Toggle>() == nullptr && !ClipOf(*object, screen, clip);
    const bool whole = look.shift == glm::vec2(0.0f) && look.shade == 1.0f && rect.min.x <= 0.0f &&
                       rect.min.y <= 0.0f && rect.max.x >= screen.x && rect.max.y >= screen.y;
    const float alpha = plain ? image->colour.a * look.alpha : 0.0f;
    if (!plain || !whole || alpha >= 1.0f) return glm::vec4(0.0f);
    element = object;
    return glm::vec4(glm::vec3(image->colour), alpha);
  }
  return glm::vec4(0.0f);
}

void GlRenderer::DrawElement(const GameObject& object, glm::vec2 screen) {
  const Image* image = object.GetComponent<Image>();
  const Text* text = object.GetComponent<Text>();
  const Slider* slider = object.GetComponent<Slider>();
  const Toggle* toggle = object.GetComponent<Toggle>();
  if (image == nullptr && text == nullptr && slider == nullptr) return;
  const float scale = ui::CanvasScale(screen);
  const ElementLook look =
      ElementLookOf(object, scale, CoreRuntime::Exists() ? GameTime().realtime() : 0.0);
  if (look.alpha <= 0.0f) return;
  UiRect rect = ui::RectOf(object, screen);
  rect.min += look.shift;
  rect.max += look.shift;
  const float alpha = look.alpha;
  mirrored_ = ui::Mirrored(object);
  if (image != nullptr) DrawImage(*image, rect, alpha, look.shade);
  if (slider != nullptr) DrawSlider(*slider, rect, alpha);
  if (toggle != nullptr &&
      (image == nullptr || LookOf(image->sprite) == nullptr || image->sprite == "round")) {
    DrawToggle(*toggle, rect, alpha);
  }
  if (text != nullptr && !text->text.empty()) {
    const float pixels = text->fontSize * scale * TextScale();
    TextAlign align = text->align;
    if (mirrored_ && align != TextAlign::kCentre)
      align = align == TextAlign::kLeft ? TextAlign::kRight : TextAlign::kLeft;
    if (text->shadow.a > 0.0f) {
      const glm::vec2 drop = glm::vec2(1.0f, -1.0f) * std::max(1.0f, pixels * 0.045f);
      Label(text->text, rect.min + drop, rect.max + drop, pixels,
            text->shadow * glm::vec4(1, 1, 1, alpha), align);
    }
    Label(text->text, rect.min, rect.max, pixels, text->colour * glm::vec4(1, 1, 1, alpha), align);
  }
  if (&object == ui::FocusedControl()) DrawFocusFrame(rect, scale);
}

void GlRenderer::DrawFocusFrame(const UiRect& rect, float scale) {
  const auto frame = [&](float gap, float width, glm::vec4 colour) {
    const glm::vec2 min = rect.min - gap, max = rect.max + gap;
    Rect(min, {max.x, min.y + width}, colour);
    Rect({min.x, max.y - width}, max, colour);
    Rect(min, {min.x + width, max.y}, colour);
    Rect({max.x - width, min.y}, max, colour);
  };
  const float width = std::max(2.0f, 9.0f * scale);
  frame(width * 1.6f, width * 2.2f, {0.05f, 0.05f, 0.10f, 0.9f});
  frame(width * 1.3f, width, {1.0f, 0.84f, 0.30f, 1.0f});
}

// Centred on the rectangle's height, placed on its width as aligned, fitted (and broken into
// lines) as FitText says. The height is the size's, not the line's, whose box is taller than
// the letters by as much as half of it in some scripts.
void GlRenderer::Label(const std::string& text, glm::vec2 min, glm::vec2 max, float pixels,
                       glm::vec4 colour, TextAlign align) {
  const glm::vec2 box = max - min;
  const std::string key =
      fmt::format("{}\x1f{}\x1f{}\x1f{}\x1f{}", pixels, box.x, box.y, hanForms_, text);
  auto cached = fitCache_.find(key);
  if (cached == fitCache_.end()) {
    constexpr std::size_t kMostFits = 4096;
    if (fitCache_.size() >= kMostFits) fitCache_.clear();
    const auto measure = [&](const std::string& line, float size) {
      return text_.Measure(line, std::max(6, static_cast<int>(size + 0.5f)));
    };
    cached = fitCache_.emplace(key, FitText(measure, text, pixels, box)).first;
  }
  const FittedText& fitted = cached->second;
  const float margin = ((max.x - min.x) - TextRoom(max.x - min.x)) * 0.5f;
  const auto count = static_cast<float>(fitted.lines.size());
  for (std::size_t i = 0; i < fitted.lines.size(); ++i) {
    const Texture* texture = TextTexture(fitted.lines[i], fitted.renderPixels);
    if (texture == nullptr) continue;
    const glm::vec2 size = glm::vec2(texture->width, texture->height) * fitted.scale;
    glm::vec2 centre = (min + max) * 0.5f;
    centre.y += fitted.lineStep * ((count - 1.0f) * 0.5f - static_cast<float>(i));
    if (align == TextAlign::kLeft) centre.x = min.x + margin + size.x * 0.5f;
    if (align == TextAlign::kRight) centre.x = max.x - margin - size.x * 0.5f;
    TexturedQuad(centre - size * 0.5f, centre + size * 0.5f, colour, texture->id);
  }
}

const GlRenderer::Texture* GlRenderer::TextTexture(const std::string& text, float pixels) {
  const int size = std::max(6, static_cast<int>(pixels + 0.5f));
  const std::string key = fmt::format("{}\x1f{}\x1f{}", size, hanForms_, text);
  if (auto it = textCache_.find(key); it != textCache_.end()) {
    it->second.lastUse = frame_;
    return &it->second;
  }
  const auto start = std::chrono::steady_clock::now();
  const TextImage image = text_.Render(text, size);
  if (image.width == 0) return nullptr;
  ++work_.textsMade;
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
  work_.textMs +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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
    ++work_.released;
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
