// The colour-vision check: stages each hazard and pickup alone on the path in front of the
// runner in the game window, captures it and the same view without it, and measures, through
// simulations of protanopia, deuteranopia and tritanopia (Machado, Oliveira and Fernandes
// 2009, full severity) and in grey, how far each stands out from the path behind it and how
// far apart they stand from each other. Writes the captures and a report to FOLDER; exits 1
// when one of them does not stand out.
//
//   meadow-dash-colour-check FOLDER [WIDTHxHEIGHT]      (needs a display: xvfb-run)
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/headless/script.h"
#include "platform/backend/sdl/game_window.h"
#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/png.h"
#include "platform/sdk/localization.h"
#include "platform/sdk/services.h"
#include "scenes/game_scene.h"
#include "world/path_chunk.h"
#include "world/path_manager.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

// What is staged: an item of a chunk (by tag, and for hurdles by where its bar is), a power-up
// or a coin.
enum class Source { kChunkItem, kPowerUp, kCoin };

constexpr const char* kWater = "Water";

struct Case {
  const char* name;
  const char* tag;
  Source source;
  bool high = false;  // the high bar: a hurdle whose bar is above the ground
};

constexpr Case kCases[] = {
    {"hurdle", "hurdle", Source::kChunkItem}, {"high bar", "hurdle", Source::kChunkItem, true},
    {"devil", "Devil", Source::kChunkItem},   {"water", kWater, Source::kChunkItem},
    {"coin", "coin", Source::kCoin},          {"red diamond", "BigDiamond", Source::kPowerUp},
    {"magnet", "Magnet", Source::kPowerUp},   {"booster", "Booster", Source::kPowerUp},
    {"shield", "Shield", Source::kPowerUp},   {"double coins", "Sunglasses", Source::kPowerUp},
    {"unicorn", "Unicorn", Source::kPowerUp}, {"boat", "boat_pickUp", Source::kChunkItem},
};

// How high a chunk puts its power-ups above the path (the unicorn lower); a coin group is
// authored at its own height.
float Lift(const Case& c) {
  if (c.source == Source::kCoin) return 0.0f;
  return std::string(c.tag) == "Unicorn" ? 0.5f : 2.0f;
}

constexpr float kAhead = 9.0f;  // world units in front of the runner
constexpr float kRunnerZ = -15.0f;

float BarBottom(const GameObject& item) {
  const auto* box = item.GetComponent<engine::BoxCollider>();
  return box != nullptr ? box->center.y - box->size.y / 2 : 0.0f;
}

GameObject* FindTagged(GameObject& root, const Case& c) {
  const bool hurdle = std::string(c.tag) == "hurdle";
  for (engine::Transform* child : root.transform().children()) {
    GameObject& o = child->gameObject();
    if (o.CompareTag(c.tag) && (!hurdle || (BarBottom(o) > 0.5f) == c.high)) return &o;
    if (GameObject* below = FindTagged(o, c)) return below;
  }
  return nullptr;
}

// Puts one item at a time on the path, everything else of its chunk hidden, and freezes time
// so that the two captures of a case differ only by the item.
class ColourStage : public engine::Behaviour {
 public:
  const engine::OperationTable& operations() const override {
    static const auto table = engine::OperationTable::Of<ColourStage>(
        "ColourStage", {{"Stage", &ColourStage::Stage}, {"Hide", &ColourStage::Hide}});
    return table;
  }

  void Stage(int index) {
    Clear();
    engine::GameTime().SetTimeScale(0.0f);
    const Case& c = kCases[static_cast<std::size_t>(index)];
    GameObject* item = c.source == Source::kChunkItem ? FromChunk(c) : Single(c);
    if (item == nullptr) return engine::Log::Error(fmt::format("colour check: no {}", c.name));
    staged_ = item;
    glm::vec3 at = item->transform().position();
    // The water as she meets it: where it begins, ahead of her.
    if (const auto* box = item->GetComponent<engine::BoxCollider>(); box && c.tag == kWater)
      at.z -= box->size.x / 2;
    engine::Transform& top = staged_root_->transform();
    top.SetPosition(top.position() + glm::vec3(0.3f - at.x, 0.0f, kRunnerZ + kAhead - at.z));
  }
  void Hide() {
    if (staged_) staged_->SetActive(false);
  }

 private:
  void Clear() {
    if (staged_root_) staged_root_->scene().Destroy(*staged_root_);
    staged_root_ = nullptr;
    staged_ = nullptr;
  }
  std::vector<engine::TemplateRef>& Chunks() { return game::PathManager::get->chunks; }

  GameObject* FromChunk(const Case& c) {
    for (const engine::TemplateRef& chunk : Chunks()) {
      GameObject& made = gameObject().scene().Instantiate(*chunk);
      made.SetTag("1");  // no coins or power-up of its own
      GameObject* item = FindTagged(made, c);
      if (item == nullptr) {
        gameObject().scene().Destroy(made);
        continue;
      }
      for (engine::Transform* child : made.transform().children()) {
        GameObject& o = child->gameObject();
        if (&o != item && o.tag() != "Untagged") o.SetActive(false);
      }
      staged_root_ = &made;
      return item;
    }
    return nullptr;
  }

  // A power-up or a coin from the first chunk that makes one, on its own.
  GameObject* Single(const Case& c) {
    for (const engine::TemplateRef& chunk : Chunks()) {
      GameObject& made = gameObject().scene().Instantiate(*chunk);
      auto* path = made.GetComponent<game::Path_Chunk>();
      const auto& templates = path ? (c.source == Source::kCoin ? path->coins : path->powerUps)
                                   : std::vector<engine::TemplateRef>{};
      std::optional<engine::TemplateRef> found;
      for (const auto& t : templates)
        if (c.source == Source::kCoin || t->tag == c.tag) found = t;
      gameObject().scene().Destroy(made);
      if (!found) continue;
      GameObject& item = gameObject().scene().Instantiate(**found);
      item.transform().SetPosition({0.0f, Lift(c), 0.0f});
      staged_root_ = &item;
      if (c.source != Source::kCoin) return &item;
      GameObject* first = nullptr;
      for (engine::Transform* coin : item.transform().children()) {
        if (first == nullptr)
          first = &coin->gameObject();
        else
          coin->gameObject().SetActive(false);
      }
      return first;
    }
    return nullptr;
  }

  engine::ObjectRef staged_root_;
  engine::ObjectRef staged_;
};

// ---- Colour

using Rgb = std::array<float, 3>;
using Matrix = std::array<Rgb, 3>;

struct Vision {
  const char* name;
  std::optional<Matrix> matrix;  // none: grey
};

const Vision kVisions[] = {
    {"full colour", Matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia", Matrix{{{0.152286f, 1.052583f, -0.204868f},
                           {0.114503f, 0.786281f, 0.099216f},
                           {-0.003882f, -0.048116f, 1.051998f}}}},
    {"deuteranopia", Matrix{{{0.367322f, 0.860646f, -0.227968f},
                             {0.280085f, 0.672501f, 0.047413f},
                             {-0.011820f, 0.042940f, 0.968881f}}}},
    {"tritanopia", Matrix{{{1.255528f, -0.076749f, -0.178779f},
                           {-0.078411f, 0.930809f, 0.147602f},
                           {0.004733f, 0.691367f, 0.303900f}}}},
    {"grey", std::nullopt},
};

float Linear(std::uint8_t c) {
  const float v = static_cast<float>(c) / 255.0f;
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float Luminance(const Rgb& c) { return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]; }

Rgb Seen(const Vision& vision, const std::uint8_t* pixel) {
  const Rgb rgb{Linear(pixel[0]), Linear(pixel[1]), Linear(pixel[2])};
  if (!vision.matrix) {
    const float y = Luminance(rgb);
    return {y, y, y};
  }
  Rgb out{};
  for (int i = 0; i < 3; ++i) {
    const Rgb& row = (*vision.matrix)[static_cast<std::size_t>(i)];
    out[static_cast<std::size_t>(i)] =
        std::clamp(row[0] * rgb[0] + row[1] * rgb[1] + row[2] * rgb[2], 0.0f, 1.0f);
  }
  return out;
}

float Contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

// CIE L*a*b* of a linear RGB colour (D65), for how far apart two colours look.
Rgb Lab(const Rgb& c) {
  const float x = (0.4124f * c[0] + 0.3576f * c[1] + 0.1805f * c[2]) / 0.95047f;
  const float y = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
  const float z = (0.0193f * c[0] + 0.1192f * c[1] + 0.9505f * c[2]) / 1.08883f;
  const auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
  return {116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z))};
}

float DeltaE(const Rgb& a, const Rgb& b) {
  const Rgb la = Lab(a), lb = Lab(b);
  return std::sqrt((la[0] - lb[0]) * (la[0] - lb[0]) + (la[1] - lb[1]) * (la[1] - lb[1]) +
                   (la[2] - lb[2]) * (la[2] - lb[2]));
}

// ---- Measuring one case

constexpr int kChangedBy = 40;   // a pixel of the item differs this much (sum of RGB)
constexpr float kEnough = 3.0f;  // the contrast asked of an item against the path
// An item stands out when a main part of it does (this share of its pixels at kEnough or
// more) or its outline does (this share of the pixels along its edge).
constexpr float kShareThatMust = 0.25f;
constexpr float kEdgeThatMust = 0.5f;
constexpr float kApart = 10.0f;     // CIE76 distance between two items' colours
constexpr float kSameShape = 0.6f;  // silhouettes overlapping this much look alike

// Intersection over union of two silhouettes of the same picture size.
float Overlap(const std::vector<char>& a, const std::vector<char>& b) {
  if (a.size() != b.size() || a.empty()) return 0.0f;
  int both = 0, either = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i] ? 1 : 0;
    either += a[i] || b[i] ? 1 : 0;
  }
  return either > 0 ? static_cast<float>(both) / static_cast<float>(either) : 0.0f;
}

struct Measure {
  int pixels = 0;
  int edgePixels = 0;
  std::array<float, std::size(kVisions)> share{};      // of pixels at kEnough or more
  std::array<float, std::size(kVisions)> edgeShare{};  // of its outline's pixels
  std::array<float, std::size(kVisions)> median{};     // contrast
  std::array<Rgb, std::size(kVisions)> mean{};         // the item's colour, seen
  std::vector<char> silhouette;                        // its pixels, as staged
};

constexpr int kEdgeBand = 3;  // pixels inside its outline that count as the item's edge

// The item's pixels (those that change when it is hidden), each marked whether it lies on
// its outline; in: the silhouette.
std::vector<std::pair<std::size_t, bool>> ItemPixels(const engine::PngPixels& shown,
                                                     const engine::PngPixels& empty,
                                                     std::vector<char>& in) {
  const int w = shown.width, h = shown.height;
  in.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  for (std::size_t p = 0; p < in.size(); ++p) {
    int d = 0;
    for (std::size_t k = 0; k < 3; ++k)
      d += std::abs(shown.data[p * 4 + k] - empty.data[p * 4 + k]);
    in[p] = d > kChangedBy ? 1 : 0;
  }
  // Beyond the picture's border the item goes on: the border is no outline of it.
  const auto inside = [&](int x, int y) {
    return x < 0 || y < 0 || x >= w || y >= h || in[static_cast<std::size_t>(y * w + x)];
  };
  std::vector<std::pair<std::size_t, bool>> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!in[static_cast<std::size_t>(y * w + x)]) continue;
      bool edge = false;
      for (int dy = -kEdgeBand; dy <= kEdgeBand && !edge; ++dy)
        for (int dx = -kEdgeBand; dx <= kEdgeBand && !edge; ++dx) edge = !inside(x + dx, y + dy);
      pixels.emplace_back(static_cast<std::size_t>(y * w + x) * 4, edge);
    }
  return pixels;
}

Measure MeasureCase(const engine::PngPixels& shown, const engine::PngPixels& empty) {
  Measure m;
  const auto pixels = ItemPixels(shown, empty, m.silhouette);
  m.pixels = static_cast<int>(pixels.size());
  if (pixels.empty()) return m;
  for (std::size_t v = 0; v < std::size(kVisions); ++v) {
    std::vector<float> contrasts;
    Rgb sum{};
    int enough = 0, edges = 0, edgesEnough = 0;
    for (const auto& [i, edge] : pixels) {
      const Rgb item = Seen(kVisions[v], &shown.data[i]);
      const Rgb path = Seen(kVisions[v], &empty.data[i]);
      const float c = Contrast(Luminance(item), Luminance(path));
      contrasts.push_back(c);
      enough += c >= kEnough ? 1 : 0;
      edges += edge ? 1 : 0;
      edgesEnough += edge && c >= kEnough ? 1 : 0;
      for (std::size_t k = 0; k < 3; ++k) sum[k] += item[k];
    }
    m.edgePixels = edges;
    m.share[v] = static_cast<float>(enough) / static_cast<float>(pixels.size());
    m.edgeShare[v] = edges > 0 ? static_cast<float>(edgesEnough) / static_cast<float>(edges) : 0;
    std::nth_element(contrasts.begin(), contrasts.begin() + contrasts.size() / 2, contrasts.end());
    m.median[v] = contrasts[contrasts.size() / 2];
    for (std::size_t k = 0; k < 3; ++k) m.mean[v][k] = sum[k] / static_cast<float>(pixels.size());
  }
  return m;
}

std::string ScriptText(const fs::path& folder) {
  std::string text =
      "wait 4\ntap ui:Play\nwait 2.5\npress _GameManager.NoButtononLoadingFinal\nwait 9.5\n"
      "press PathManager.Destroy_All_activePaths\nframes 2\n";
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const std::string shown = (folder / fmt::format("{:02}-shown.png", i)).string();
    const std::string empty = (folder / fmt::format("{:02}-empty.png", i)).string();
    text += fmt::format("press ColourStage.Stage {}\nframes 4\ncapture {}\n", i, shown);
    text += fmt::format("press ColourStage.Hide\nframes 2\ncapture {}\n", empty);
  }
  return text + "quit\n";
}

// The report: a row per item and vision, then the pairs that are not apart in some vision.
bool Report(const std::vector<Measure>& measures, std::FILE* out) {
  bool ok = true;
  std::fprintf(out, "| item | pixels |");
  for (const Vision& v : kVisions) std::fprintf(out, " %s |", v.name);
  std::fprintf(out, "\n|---|---|%s\n", std::string(std::size(kVisions) * 4, '-').c_str());
  for (std::size_t i = 0; i < measures.size(); ++i) {
    const Measure& m = measures[i];
    std::fprintf(out, "| %s | %d |", kCases[i].name, m.pixels);
    for (std::size_t v = 0; v < std::size(kVisions); ++v) {
      const bool stands =
          m.pixels > 0 && (m.share[v] >= kShareThatMust || m.edgeShare[v] >= kEdgeThatMust);
      ok = ok && stands;
      std::fprintf(out, " %s %.0f%% / edge %.0f%%, median %.1f:1 |", stands ? "ok" : "FAILS",
                   100.0f * m.share[v], 100.0f * m.edgeShare[v], m.median[v]);
    }
    std::fprintf(out, "\n");
  }
  // Staged at the same place, two items are told apart by their shape when their
  // silhouettes overlap little, else by their colour.
  std::fprintf(out,
               "\nPairs alike in shape (overlap of silhouettes %.0f%% or more) and in "
               "colour (CIE76 below %.0f) in a vision:\n\n",
               100.0f * kSameShape, kApart);
  int alike = 0;
  float most = 0.0f;
  std::string mostAlike;
  for (std::size_t a = 0; a < measures.size(); ++a)
    for (std::size_t b = a + 1; b < measures.size(); ++b) {
      const float overlap = Overlap(measures[a].silhouette, measures[b].silhouette);
      if (overlap > most) {
        most = overlap;
        mostAlike = fmt::format("{} and {}", kCases[a].name, kCases[b].name);
      }
      for (std::size_t v = 0; v < std::size(kVisions); ++v) {
        const float d = DeltaE(measures[a].mean[v], measures[b].mean[v]);
        if (overlap < kSameShape || d >= kApart) continue;
        ok = false;
        ++alike;
        std::fprintf(out, "- FAILS: %s and %s in %s: overlap %.0f%%, colours %.1f apart\n",
                     kCases[a].name, kCases[b].name, kVisions[v].name, 100.0f * overlap, d);
      }
    }
  if (alike == 0) std::fprintf(out, "none\n");
  std::fprintf(out, "\nThe most alike silhouettes: %s, overlapping %.0f%%.\n", mostAlike.c_str(),
               100.0f * most);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: meadow-dash-colour-check FOLDER [WIDTHxHEIGHT]\n");
    return 2;
  }
  const fs::path folder = argv[1];
  int width = 540, height = 960;
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) return 2;
  fs::create_directories(folder);
  std::string error;
  auto window = engine::sdl::GameWindow::Open(width, height, error);
  if (!window) {
    std::fprintf(stderr, "colour check: no window (%s)\n", error.c_str());
    return 2;
  }
  // The captures are compared pixel by pixel: the world at full size whatever the frames cost.
  window->FixRenderScale(1.0f);
  engine::Log::SetEchoToStderr(false);
  std::vector<Measure> measures;
  {
    engine::Runtime runtime(7);
    runtime.app().services().SetLocalization(
        std::make_unique<engine::LocalLocalization>(engine::FindAsset("lang")));
    window->Attach(runtime);
    runtime.LoadScene(game::BuildGameScene());
    runtime.scene()->CreateObject("ColourStage").AddComponent<ColourStage>();
    const engine::ParsedScript script = engine::ParseScript(ScriptText(folder), "colour check");
    if (script.error) {
      std::fprintf(stderr, "%s\n", script.error->Message().c_str());
      return 1;
    }
    engine::ScriptDriverOptions options;
    options.gameSnapshot = game::WriteGameSnapshot;
    window->Play(runtime, options, &script.commands);
  }
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const auto shown = engine::ReadPng(folder / fmt::format("{:02}-shown.png", i));
    const auto empty = engine::ReadPng(folder / fmt::format("{:02}-empty.png", i));
    measures.push_back(shown && empty ? MeasureCase(*shown, *empty) : Measure{});
  }
  const bool ok = Report(measures, stdout);
  if (std::FILE* file = std::fopen((folder / "report.md").c_str(), "w")) {
    Report(measures, file);
    std::fclose(file);
  }
  std::printf("\ncolour check: %s\n", ok ? "every item stands out in every vision" : "FAILED");
  return ok ? 0 : 1;
}
