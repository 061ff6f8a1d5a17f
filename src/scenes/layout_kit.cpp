/*
 * Builds and positions interface objects from find-or-add steps: the helpers reuse the rectangle,
 * image, text or button an object has, so a second call restyles it instead of stacking
 * components. Placements that follow the text size go through Scaled, which runs a callback at
 * once and stores it in a TextScaled component. The scene's TextScaleLayout, made by the first
 * Scaled call, checks the text size as frames run and reruns the stored callbacks after a change.
 * An object holds one callback, so the last one set wins, and a plain Place on such an object
 * lasts only until the next rerun.
 */
#include "scenes/layout_kit.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "frontend/localization_script.h"
#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/sdk/localization.h"

namespace game::layout {

using engine::GameObject;

engine::RectTransform& Rect(GameObject& object) {
  auto* rt = object.GetComponent<engine::RectTransform>();
  return rt != nullptr ? *rt : object.AddComponent<engine::RectTransform>();
}

engine::RectTransform& Place(GameObject& object, glm::vec2 anchor, glm::vec2 size) {
  engine::RectTransform& rt = Rect(object);
  // Both anchors fall on one point, so the offsets alone carry the size: {620, 150} becomes -310,
  // -75 to 310, 75. Reflow relies on this when it reads the size back as offsetMax - offsetMin.
  rt.anchorMin = rt.anchorMax = anchor;
  rt.offsetMin = -size * 0.5f;
  rt.offsetMax = size * 0.5f;
  return rt;
}

engine::RectTransform& Stretch(GameObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax) {
  engine::RectTransform& rt = Rect(object);
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  // With no offsets the box follows its parent's size; offsets left from an earlier Place would
  // otherwise still widen it.
  rt.offsetMin = rt.offsetMax = {0.0f, 0.0f};
  return rt;
}

void Fill(GameObject& object) { Stretch(object, {0.0f, 0.0f}, {1.0f, 1.0f}); }

engine::Image& Background(GameObject& object, glm::vec4 colour, bool catchesClicks) {
  auto* image = object.GetComponent<engine::Image>();
  if (image == nullptr) image = &object.AddComponent<engine::Image>();
  image->colour = colour;
  image->raycastTarget = catchesClicks;
  return *image;
}

engine::Image& Picture(GameObject& object, glm::vec4 colour, std::string_view sprite,
                       bool catchesClicks) {
  engine::Image& image = Background(object, colour, catchesClicks);
  image.sprite = sprite;
  return image;
}

namespace {

engine::Text& TextOf(GameObject& object) {
  auto* label = object.GetComponent<engine::Text>();
  return label != nullptr ? *label : object.AddComponent<engine::Text>();
}

}  // namespace

engine::Text& Label(GameObject& object, const std::string& phrase, float size, glm::vec4 colour) {
  engine::Text& label = TextOf(object);
  engine::SetWords(label, phrase);
  label.fontSize = size;
  label.colour = colour;
  return label;
}

engine::Text& LabelAsIs(GameObject& object, const std::string& text, float size, glm::vec4 colour) {
  engine::Text& label = TextOf(object);
  engine::SetAsIs(label, text);
  label.fontSize = size;
  label.colour = colour;
  return label;
}

engine::Text& LabelKeeping(GameObject& object, const std::string& phrase, float size,
                           glm::vec4 colour) {
  engine::Text& label = TextOf(object);
  // Only empty text takes the phrase; otherwise neither SetWords nor SetAsIs runs, and just the
  // size and colour change.
  if (label.text.empty()) return Label(object, phrase, size, colour);
  label.fontSize = size;
  label.colour = colour;
  return label;
}

engine::Text& DesignLabel(engine::Text& label, std::string_view field) {
  auto* localization = label.gameObject().scene().FindObjectOfType<LocalizationScript>(true);
  if (localization == nullptr) return label;  // a scene without languages
  // The slot is the address of the localization's own pointer for this field, null when it knows
  // no such field. A second label given the same field takes the slot over from the first.
  engine::Text** slot = localization->LabelField(field);
  if (slot == nullptr) {
    engine::Log::Error(
        fmt::format("no design label '{}' for {}", field, label.gameObject().name()));
    return label;
  }
  *slot = &label;
  return label;
}

engine::Text& TextAt(GameObject& parent, const std::string& name, const std::string& text,
                     glm::vec2 anchor, glm::vec2 size, float fontSize, glm::vec4 colour) {
  GameObject& object = parent.scene().CreateObject(name, &parent);
  Place(object, anchor, size);
  return Label(object, text, fontSize, colour);
}

engine::Button& ButtonOn(GameObject& object, const std::string& className,
                         const std::string& operation, engine::OpArg arg) {
  auto* button = object.GetComponent<engine::Button>();
  if (button == nullptr) button = &object.AddComponent<engine::Button>();
  // An empty class name leaves onClick as it is, so a binding made earlier on the same button
  // survives.
  if (!className.empty()) button->onClick = {className, operation, std::move(arg)};
  return *button;
}

engine::Button& ButtonAt(GameObject& parent, const std::string& name, const std::string& label,
                         const std::string& className, const std::string& operation,
                         glm::vec2 anchor, glm::vec4 colour, glm::vec2 size) {
  GameObject& object = parent.scene().CreateObject(name, &parent);
  Place(object, anchor, size);
  Picture(object, colour, "round", true);
  Label(object, label, 60.0f);
  return ButtonOn(object, className, operation);
}

float TextScale() { return engine::Runtime::Exists() ? engine::Application().textScale() : 1.0f; }

// The clamp keeps sizes outside 1 to 1.5 from extrapolating a layout: 1.25 gives 0.5, and 2 still
// gives 1.
float Larger(float textScale) { return std::clamp((textScale - 1.0f) / 0.5f, 0.0f, 1.0f); }

float ByText(float at100, float at150, float textScale) {
  return at100 + (at150 - at100) * Larger(textScale);
}

glm::vec2 ByText(glm::vec2 at100, glm::vec2 at150, float textScale) {
  return at100 + (at150 - at100) * Larger(textScale);
}

namespace {

// An object's placement for the text size.
class TextScaled : public engine::Component {
 public:
  TextPlacement place;
  std::string_view className() const override { return "TextScaled"; }
};

// Lays every TextScaled object of the scene out again when the text size changes.
class TextScaleLayout : public engine::Behaviour {
 public:
  // The text size the scene's scaled objects were last laid out for; Scaled uses it too, so that
  // new objects match the existing ones.
  float laidOutFor = 1.0f;

  const engine::OperationTable& operations() const override {
    static const auto table = engine::OperationTable::Of<TextScaleLayout>("TextScaleLayout", {});
    return table;
  }

 protected:
  void OnFrame() override {
    const float scale = TextScale();
    if (scale == laidOutFor) return;
    laidOutFor = scale;
    // Inactive objects are not skipped, so a closed panel already fits the new text size when it
    // opens. Destroyed ones can still be in the list and must be passed over.
    for (const auto& object : gameObject().scene().objects()) {
      if (object->isDestroyed()) continue;
      if (auto* scaled = object->GetComponent<TextScaled>()) scaled->place(*object, scale);
    }
  }
};

}  // namespace

void Scaled(GameObject& object, TextPlacement place) {
  engine::Scene& scene = object.scene();
  auto* layout = scene.FindObjectOfType<TextScaleLayout>(true);
  if (layout == nullptr) {
    layout = &scene.CreateObject("TextScaleLayout").AddComponent<TextScaleLayout>();
    layout->laidOutFor = TextScale();
  }
  // Runs before the move below, which would leave place unusable. The size is the layout's, not a
  // fresh TextScale(): if the setting has just changed, the next OnFrame lays out this object with
  // all the others.
  place(object, layout->laidOutFor);
  auto* scaled = object.GetComponent<TextScaled>();
  if (scaled == nullptr) scaled = &object.AddComponent<TextScaled>();
  scaled->place = std::move(place);
}

TextPlacement PlacementOf(const GameObject& object) {
  const auto* scaled = object.GetComponent<TextScaled>();
  // The result is a copy, and an empty one must be tested before it is called, since calling an
  // empty std::function throws.
  return scaled != nullptr ? scaled->place : TextPlacement{};
}

// Goes parent first, then down through the children. A placement must not call this on its own
// object or on one above it, or it would recurse without end.
void PlaceAgain(GameObject& root) {
  if (auto* scaled = root.GetComponent<TextScaled>()) scaled->place(root, TextScale());
  for (engine::Transform* child : root.transform().children()) PlaceAgain(child->gameObject());
}

void PlaceScaled(GameObject& object, glm::vec2 anchor100, glm::vec2 size100, glm::vec2 anchor150,
                 glm::vec2 size150) {
  // Captures by value because the stored callback outlives this call and its parameters.
  Scaled(object, [=](GameObject& o, float scale) {
    Place(o, ByText(anchor100, anchor150, scale), ByText(size100, size150, scale));
  });
}

void PlaceLarger(GameObject& object, glm::vec2 anchor100, glm::vec2 size100, glm::vec2 anchorLarger,
                 glm::vec2 sizeLarger) {
  Scaled(object, [=](GameObject& o, float scale) {
    if (scale <= 1.0f)
      Place(o, anchor100, size100);
    else
      Place(o, anchorLarger, sizeLarger);
  });
}

void PlaceWider(GameObject& object, glm::vec2 anchor100, glm::vec2 size100, glm::vec2 anchor150,
                glm::vec2 size150) {
  Scaled(object, [=](GameObject& o, float scale) {
    if (scale <= 1.0f) {
      Place(o, anchor100, size100);
    } else {
      Place(o, ByText(anchor100, anchor150, scale),
            {size150.x, ByText(size100.y, size150.y, scale)});
    }
  });
}

void PlaceGrowing(GameObject& object, glm::vec2 anchor, glm::vec2 size, float widest) {
  Scaled(object, [=](GameObject& o, float scale) {
    glm::vec2 grown = size * scale;
    // A widest of 0 keeps the width fixed, and the outer max stops a widest below size.x from
    // narrowing the box. For {400, 100} with widest 550, 150% text asks for 600 by 150 and gets
    // 550 by 150.
    grown.x = widest > 0.0f ? std::max(size.x, std::min(grown.x, widest)) : size.x;
    Place(o, anchor, grown);
  });
}

void Reflow(GameObject& object, glm::vec2 anchor150, glm::vec2 size150) {
  // Puts the object back to its 100% placement first, so that the rectangle measured below is
  // right even when the player already has larger text.
  if (auto* scaled = object.GetComponent<TextScaled>()) scaled->place(object, 1.0f);
  const engine::RectTransform& rt = Rect(object);
  // Copied out before Scaled, whose Place call overwrites this rectangle. The object must already
  // stand about a single anchor: a stretched box has no offsets and would be measured as size
  // zero.
  const glm::vec2 anchor = rt.anchorMin, size = rt.offsetMax - rt.offsetMin;
  Scaled(object, [=](GameObject& o, float scale) {
    if (scale <= 1.0f) {
      Place(o, anchor, size);
    } else {
      // A side that grows is between its two sizes; one that shrinks for the new
      // arrangement is as much smaller as the text.
      const glm::vec2 between = ByText(size, size150, scale);
      // Each side chooses its own rule. Growing from 560 to 880 gives 720 at 125%; shrinking from
      // 600 to 480 gives 480 * 1.25 / 1.5 = 400 there, and the full 480 at 150%.
      const glm::vec2 smaller = size150 * std::min(1.0f, scale / 1.5f);
      Place(o, anchor150,
            {size150.x >= size.x ? between.x : smaller.x,
             size150.y >= size.y ? between.y : smaller.y});
    }
  });
}

// Searches the whole scene in list order, hidden objects included, so panels can be found before
// they are ever shown. With duplicate names the first one wins.
GameObject* Named(engine::Scene& scene, std::string_view name) {
  for (const auto& object : scene.objects()) {
    if (object->name() == name && !object->isDestroyed()) return object.get();
  }
  return nullptr;
}

GameObject& Hidden(engine::Scene& scene, const std::string& name, GameObject* parent) {
  GameObject& object = scene.CreateObject(name, parent);
  // Hidden straight away, so whatever the caller adds afterwards goes onto an object that is
  // already inactive.
  object.SetActive(false);
  return object;
}

GameObject& HiddenPanel(engine::Scene& scene, const std::string& name, GameObject* parent) {
  GameObject& panel = Hidden(scene, name, parent);
  panel.MarkPanel(name);
  return panel;
}

}  // namespace game::layout
