#include "platform/sdk/games_services_screen.h"

#include <algorithm>

#include "platform/app/runtime.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/sdk/localization.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace engine {

namespace {

const glm::vec4 kBackdrop{0.07f, 0.09f, 0.18f, 1.0f};
const glm::vec4 kHeader{0.13f, 0.16f, 0.30f, 1.0f};
const glm::vec4 kBackButton{0.72f, 0.20f, 0.22f, 1.0f};
const glm::vec4 kGold{1.0f, 0.84f, 0.30f, 1.0f};
const glm::vec4 kPale{0.85f, 0.87f, 0.93f, 1.0f};
const glm::vec4 kRowShade{1.0f, 1.0f, 1.0f, 0.07f};
const glm::vec4 kMarkedShade{1.0f, 0.84f, 0.30f, 0.28f};

// Reference pixels of a 1080x1920 canvas; at 360x640 a third of them.
constexpr float kRowHeight = 100.0f;
constexpr float kRowWidth = 1000.0f;
constexpr float kFirstRowY = 0.80f;
constexpr float kRowStep = 0.058f;

// With the largest text (150%) the rows are taller and use the screen's whole width, and the
// title takes the header's width beside a narrower Back; at 125% halfway between.
struct Cell {
  float x, width;        // at 100%: the centre, a part of the row, and the width
  float x150, width150;  // at 150%
};
constexpr Cell kRank{0.06f, 100.0f, 0.047f, 90.0f};
constexpr Cell kLabel{0.31f, 360.0f, 0.2825f, 410.0f};
constexpr Cell kValue{0.635f, 250.0f, 0.6085f, 260.0f};
constexpr Cell kNote{0.875f, 230.0f, 0.866f, 277.0f};

float Larger(float textScale) { return std::clamp((textScale - 1.0f) / 0.5f, 0.0f, 1.0f); }
float ByText(float at100, float at150, float textScale) {
  return at100 + (at150 - at100) * Larger(textScale);
}

RectTransform& Place(GameObject& object, glm::vec2 anchor, glm::vec2 size) {
  auto* placed = object.GetComponent<RectTransform>();
  auto& rt = placed != nullptr ? *placed : object.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = anchor;
  rt.offsetMin = -size * 0.5f;
  rt.offsetMax = size * 0.5f;
  return rt;
}

Image& Paint(GameObject& object, glm::vec4 colour, bool catchesClicks = false) {
  auto& image = object.AddComponent<Image>();
  image.colour = colour;
  image.raycastTarget = catchesClicks;
  return image;
}

Text& Words(Scene& scene, GameObject& parent, const std::string& name, glm::vec2 anchor,
            glm::vec2 size, float fontSize, glm::vec4 colour, TextAlign align) {
  GameObject& object = scene.CreateObject(name, &parent);
  Place(object, anchor, size);
  auto& text = object.AddComponent<Text>();
  text.fontSize = fontSize;
  text.colour = colour;
  text.align = align;
  return text;
}

GameObject& CanvasOf(Scene& scene) {
  if (GameObject* canvas = scene.Find("Canvas")) return *canvas;
  return scene.CreateObject("Canvas");
}

}  // namespace

void GamesServicesScreen::Build(Scene& scene, GameObject& canvas) {
  GameObject& root = scene.CreateObject(kName, &canvas);
  root.SetActive(false);
  root.MarkPanel(kName);
  root.AddComponent<UiLayer>().layer = kLayer;
  auto& fill = root.AddComponent<RectTransform>();
  fill.anchorMin = {0.0f, 0.0f};
  fill.anchorMax = {1.0f, 1.0f};
  // Opaque and catching every touch: the game under it gets none.
  Paint(root, kBackdrop, true);
  GameObject& header = scene.CreateObject(std::string(kName) + ":header", &root);
  Place(header, {0.5f, 0.95f}, {1080.0f, 192.0f});
  Paint(header, kHeader);
  header_ = &header;
  GameObject& back = scene.CreateObject(std::string(kName) + ":Back", &root);
  Place(back, {0.16f, 0.95f}, {300.0f, 150.0f});
  Paint(back, kBackButton).sprite = "round";
  auto& label = back.AddComponent<Text>();
  SetWords(label, "Back");
  label.fontSize = 60.0f;
  back.AddComponent<Button>().hide = &root;
  back_ = &back;
  title_ = &Words(scene, root, std::string(kName) + ":title", {0.64f, 0.95f}, {640.0f, 150.0f},
                  84.0f, kGold, TextAlign::kCentre);
  subtitle_ = &Words(scene, root, std::string(kName) + ":subtitle", {0.5f, 0.865f},
                     {1000.0f, 80.0f}, 48.0f, kPale, TextAlign::kCentre);
  SetWords(*subtitle_, "Local player, on this device");
  empty_ = &Words(scene, root, std::string(kName) + ":empty", {0.5f, 0.62f}, {960.0f, 200.0f},
                  52.0f, kPale, TextAlign::kCentre);
  root_ = &root;
  rows_.clear();
  for (int i = 0; i < kRows; ++i) BuildRow(scene, i);
}

// A row: rank, label and value from left to right, and the mark's note at the right edge.
void GamesServicesScreen::BuildRow(Scene& scene, int index) {
  const std::string name = std::string(kName) + ":row" + std::to_string(index);
  GameObject& row = scene.CreateObject(name, root_.get());
  Paint(row, kRowShade).sprite = "round";
  const auto cell = [&](const char* part, float size, glm::vec4 colour, TextAlign align) {
    return &Words(scene, row, name + ":" + part, {0.5f, 0.5f}, {kRowWidth, kRowHeight}, size,
                  colour, align);
  };
  RowView view{&row, cell("rank", 56.0f, kGold, TextAlign::kCentre),
               cell("label", 48.0f, kPale, TextAlign::kLeft),
               cell("value", 60.0f, glm::vec4(1.0f), TextAlign::kRight),
               cell("note", 44.0f, kGold, TextAlign::kCentre)};
  rows_.push_back(view);
}

// Boxes as large as the player's text size asks: the header and the rows taller, the title
// and the cells wider. At 125% Back is a little wider and the subtitle has two lines; at 150%
// the header has two rows, the title across the screen above Back and the subtitle (up to
// three lines), and the rows are closer, so that eleven of them still fit under it.
void GamesServicesScreen::LayOut(float textScale) {
  const auto by = [textScale](auto at100, auto at150) { return ByText(at100, at150, textScale); };
  struct Places {
    glm::vec2 header, headerSize, back, backSize, title, titleSize, subtitle, subtitleSize;
    float firstRow, rowStep, rowHeight;
  };
  Places at;
  if (textScale <= 1.0f) {
    at = {{0.5f, 0.95f},  {1080.0f, 192.0f}, {0.16f, 0.95f}, {300.0f, 150.0f},
          {0.64f, 0.95f}, {640.0f, 150.0f},  {0.5f, 0.865f}, {1000.0f, 80.0f},
          kFirstRowY,     kRowStep,          kRowHeight};
  } else if (textScale < 1.5f) {
    at = {{0.5f, 0.945f},
          {1080.0f, 211.0f},
          {0.1435f, 0.945f},
          {280.0f, 160.0f},
          {0.6389f, 0.945f},
          {760.0f, 180.0f},
          {0.5f, 0.8516f},
          {1060.0f, 140.0f},
          0.7797f,
          0.066f,
          115.0f};
  } else {
    at = {{0.5f, 0.8906f},
          {1080.0f, 420.0f},
          {0.1597f, 0.8464f},
          {315.0f, 140.0f},
          {0.5f, 0.9531f},
          {1060.0f, 160.0f},
          {0.662f, 0.8464f},
          {730.0f, 240.0f},
          0.7461f,
          0.0635f,
          112.0f};
  }
  Place(*header_, at.header, at.headerSize);
  Place(*back_, at.back, at.backSize);
  Place(title_->gameObject(), at.title, at.titleSize);
  Place(subtitle_->gameObject(), at.subtitle, at.subtitleSize);
  // The note of an empty board has the whole width and four lines as soon as the text is larger.
  Place(empty_->gameObject(), {0.5f, 0.62f},
        textScale > 1.0f ? glm::vec2(1040.0f, 400.0f) : glm::vec2(960.0f, 200.0f));
  const float rowWidth = by(kRowWidth, 1060.0f);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const RowView& view = rows_[i];
    const float y = at.firstRow - at.rowStep * static_cast<float>(i);
    Place(*view.object, {0.5f, y}, {rowWidth, at.rowHeight});
    const auto cell = [&](Text* text, const Cell& c) {
      Place(text->gameObject(), {by(c.x, c.x150), 0.5f}, {by(c.width, c.width150), at.rowHeight});
    };
    cell(view.rank, kRank);
    cell(view.label, kLabel);
    cell(view.value, kValue);
    cell(view.note, kNote);
  }
}

void GamesServicesScreen::Open(const std::string& title, const std::vector<Row>& rows,
                               const std::string& emptyText) {
  if (!Runtime::Exists() || Runtime::Get().scene() == nullptr) return;
  Scene& scene = *Runtime::Get().scene();
  if (!root_ || root_->isDestroyed()) Build(scene, CanvasOf(scene));
  LayOut(Application().textScale());
  // Title and notes are phrases of the language table; a row's label (a date, an achievement's
  // name in the service) is shown as it is.
  SetWords(*title_, title);
  SetWords(*empty_, rows.empty() ? emptyText : "");
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const RowView& view = rows_[i];
    const bool used = i < rows.size();
    view.object->SetActive(used);
    if (!used) continue;
    const Row& row = rows[i];
    view.rank->text = row.rank;
    SetAsIs(*view.label, row.label);
    view.value->text = row.value;
    SetWords(*view.note, row.marked ? row.note : "");
    view.object->GetComponent<Image>()->colour = row.marked ? kMarkedShade : kRowShade;
  }
  // Shown again, it comes to the top of its layer.
  if (root_->activeSelf()) root_->SetActive(false);
  root_->SetActive(true);
}

void GamesServicesScreen::Close() {
  if (shown()) root_->SetActive(false);
}

bool GamesServicesScreen::shown() const {
  return root_ && !root_->isDestroyed() && root_->activeInHierarchy();
}

}  // namespace engine
