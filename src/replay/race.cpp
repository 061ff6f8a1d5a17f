#include "replay/race.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sdk/localization.h"
#include "platform/sdk/world_bend.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"
#include "progress/data_manager.h"
#include "progress/score_manager.h"
#include "replay/run_recording.h"
#include "run/game_manager.h"
#include "world/path_manager.h"

namespace game {

RunGhost* RunGhost::instance = nullptr;
std::optional<RaceTarget> RunGhost::pending_;
bool RunGhost::restarting_ = false;

namespace {

constexpr double kMetrePeriod = 0.15;  // the score counts a metre every 0.15 s of her run
constexpr float kPathUnits = 10.0f;    // world units the path moves per unit of its speed
constexpr float kFlagHeight = 2.6f;    // where the label sits over the flag's foot
constexpr float kFlagGone = 8.0f;      // behind her by this much a passed flag goes

// The ghost clear of her shows at kAlpha; over her it all but goes; behind her, toward the
// camera, it goes: soon when in line with her (it would cover her), entirely before it would
// fill the view.
float GhostAlpha(glm::vec3 ghost, glm::vec3 her) {
  const float apart = glm::length(glm::vec2(ghost.x - her.x, ghost.z - her.z));
  const float clear = std::clamp((apart - 0.5f) / 0.7f, 0.0f, 1.0f);
  const float fadeOver = std::abs(ghost.x - her.x) < 1.2f ? 2.5f : 6.0f;
  const float behind = std::clamp(1.0f + (ghost.z - her.z) / fadeOver, 0.0f, 1.0f);
  return RunGhost::kAlpha * (0.2f + 0.8f * clear) * behind;
}

std::uint8_t PoseOf(const engine::GameObject& runner) {
  const auto* animator = runner.GetComponent<engine::Animator>();
  if (animator == nullptr) return engine::TrackSample::kRun;
  if (animator->currentState() == "Jump") return engine::TrackSample::kJump;
  if (animator->currentState() == "Slide") return engine::TrackSample::kSlide;
  return engine::TrackSample::kRun;
}

void Show(engine::GameObject* object, bool shown) {
  if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}

void PlaceAt(engine::GameObject* object, glm::vec2 at, glm::vec2 size) {
  if (object == nullptr) return;
  auto* rect = object->GetComponent<engine::RectTransform>();
  if (rect == nullptr) return;
  rect->anchorMin = rect->anchorMax = at;
  rect->offsetMin = -size * 0.5f;
  rect->offsetMax = size * 0.5f;
}

}  // namespace

const engine::OperationTable& RunGhost::operations() const {
  using R = RunGhost;
  static const auto table = engine::OperationTable::Of<R>(
      "RunGhost",
      {{"RaceYourBest", &R::RaceYourBest}, {"RaceYourBestAgain", &R::RaceYourBestAgain}},
      [] { return instance; });
  return table;
}

void RunGhost::OnCreate() {
  instance = this;
  pending_.reset();
  restarting_ = false;
}

// A best run's file kept by an older rule (any run's end counted) may hold a run that scored
// more than the game's best score: it is not the best run to race.
void RunGhost::OnFirstFrame() {
  if (DataManager::data != nullptr)
    engine::GameRecorder().ForgetBestAbove(DataManager::data->BestScore());
}

void RunGhost::OnDestroyed() {
  if (instance == this) instance = nullptr;
}

// The path and distance come from the launch's account of the best run, the same in a replay;
// her track from its file, or in a replay from the replayed run's (the race the file is
// about: a race before it in the launch, never seen, gets that ghost too; a ghost touches
// nothing).
std::optional<RaceTarget> RunGhost::BestRun() {
  const engine::Recorder& recorder = engine::GameRecorder();
  const engine::BestRunSummary& best = recorder.best();
  if (!best.known) return std::nullopt;
  RaceTarget target{best.pathSeed, {}, best.distance};
  if (recorder.active() && !recorder.folder().empty()) {
    engine::RecordingRead read =
        engine::ReadRecordingSummary(recorder.folder() / engine::Recorder::kBestFile,
                                     recorder.start().version, /*withTracks=*/true);
    if (read.recording && read.recording->run.pathSeed == best.pathSeed)
      target.track = std::move(read.recording->run.track);
  } else if (const engine::RecordedRun* replayed = recorder.replayed()) {
    target.track = replayed->raced;
  }
  return target;
}

void RunGhost::RaceYourBest() {
  if (std::optional<RaceTarget> best = BestRun()) return RaceAgainst(std::move(*best), false);
  engine::Log::Warning("race: there is no best run to race yet");
}

void RunGhost::RaceYourBestAgain() {
  if (std::optional<RaceTarget> best = BestRun()) return RaceAgainst(std::move(*best), true);
  engine::Log::Warning("race: there is no best run to race yet");
}

void RunGhost::RaceAgainst(RaceTarget target, bool fromGameOver) {
  _GameManager* gm = _GameManager::Instance;
  if (gm == nullptr) return;
  pending_ = std::move(target);
  if (fromGameOver) {
    gm->_GameOver->SetActive(false);
    gm->Restart();
  } else {
    gm->_MainMenu->SetActive(false);
    gm->PlayGame();
  }
}

void RunGhost::RunStarting() {
  const bool restart = restarting_;
  restarting_ = false;
  if (instance == nullptr) {
    pending_.reset();
    return;
  }
  if (pending_) {
    instance->race_ = std::move(pending_);
    pending_.reset();
  } else if (!restart) {
    instance->race_.reset();
  }
  if (instance->race_) RunRecording::RunOnPath(instance->race_->pathSeed);
  instance->StartRun();
}

void RunGhost::RunEnded(const std::string& endedBy) {
  restarting_ = endedBy == "restart";
  if (instance != nullptr) instance->EndRun();
}

void RunGhost::PathMoved(float units) {
  if (instance != nullptr && instance->inRun_) instance->travelled_ -= units;
}

void RunGhost::StartRun() {
  inRun_ = true;
  clock_ = 0.0;
  nextSample_ = 0.0;
  travelled_ = 0.0f;
  flagPlaced_ = false;
  ghostEnded_ = false;
  bestDistance_ = DataManager::data != nullptr ? DataManager::data->BestDistance() : 0;
}

void RunGhost::EndRun() {
  inRun_ = false;
  if (!restarting_) race_.reset();
  Show(ghost, false);
  Show(flag, false);
  if (flagLabel != nullptr) Show(&flagLabel->gameObject(), false);
}

void RunGhost::OnFrame() {
  ShowRaceButtons();
  const bool running = inRun_ && runner != nullptr && body != nullptr &&
                       runner->activeInHierarchy() && PathManager::get != nullptr;
  if (!running) {
    Show(ghost, false);
    Show(flag, false);
    if (flagLabel != nullptr) Show(&flagLabel->gameObject(), false);
    return;
  }
  const float dt = engine::GameTime().deltaTime();
  const float step = PathManager::get->speed * dt * kPathUnits;
  clock_ += dt;
  travelled_ += step;
  const glm::vec3 her = body->transform().position();
  while (dt > 0.0f && clock_ >= nextSample_) {
    engine::GameRecorder().AddTrackSample({{her.x, her.y, travelled_}, PoseOf(*runner)});
    nextSample_ += kTrackStep;
  }
  if (race_) {
    PlaceGhost(her);
  } else {
    Show(ghost, false);
    PlaceBestDistanceFlag(her, step);
  }
  PlaceFlagLabel();
}

void RunGhost::PlaceGhost(glm::vec3 her) {
  const std::vector<engine::TrackSample>& track = race_->track;
  if (track.empty()) {
    Show(ghost, false);
    Show(flag, false);
    return;
  }
  const double at = clock_ / kTrackStep;
  const std::size_t i = static_cast<std::size_t>(std::floor(at));
  engine::TrackSample sample = track.back();
  ghostEnded_ = i + 1 >= track.size();
  if (!ghostEnded_) {
    const float f = static_cast<float>(at - static_cast<double>(i));
    sample.at = glm::mix(track[i].at, track[i + 1].at, f);
    sample.pose = track[i].pose;
  }
  ghostPose_ = ghostEnded_ ? std::uint8_t{engine::TrackSample::kRun} : sample.pose;
  const glm::vec3 place{sample.at.x, sample.at.y, her.z + (sample.at.z - travelled_)};
  ghostAlpha_ = GhostAlpha(place, her);
  if (ghost != nullptr) {
    Show(ghost, true);
    ghost->transform().SetPosition(place);
    if (auto* look = ghost->GetComponent<engine::SeeThroughFigure>()) look->alpha = ghostAlpha_;
  }
  if (ghostEnded_) {
    ShowFlag({kFlagAside, 0.0f, place.z}, race_->distance);
  } else {
    Show(flag, false);
  }
}

// The flag comes into sight a few seconds before she reaches the best distance, where she
// will be then at the path's speed, and rides with the path from there.
void RunGhost::PlaceBestDistanceFlag(glm::vec3 her, float step) {
  const _ScoreManager* score = _ScoreManager::Instance;
  if (bestDistance_ <= 0 || score == nullptr) return Show(flag, false);
  if (!flagPlaced_) {
    const double left = (bestDistance_ - score->_DistanceCovered) * kMetrePeriod;
    const float speed = PathManager::get->speed * kPathUnits;
    if (left < 0.0 || left > kFlagAhead || speed <= 0.0f) return Show(flag, false);
    flagPlaced_ = true;
    flagAt_ = {kFlagAside, 0.0f, her.z + static_cast<float>(left) * speed};
  } else {
    flagAt_.z -= step;
  }
  if (flagAt_.z < her.z - kFlagGone) return Show(flag, false);
  ShowFlag(flagAt_, bestDistance_);
}

void RunGhost::ShowFlag(glm::vec3 at, int distance) {
  if (flag == nullptr) return;
  Show(flag, true);
  flag->transform().SetPosition(at);
  if (flagLabel != nullptr &&
      flagLabel->phraseArgs != std::vector<std::string>{std::to_string(distance)})
    engine::SetWordsOf(*flagLabel, "{} m", distance);
}

// Over the flag as the window draws it (bent with the world); without a camera (headless) it
// stays hidden.
void RunGhost::PlaceFlagLabel() {
  if (flagLabel == nullptr) return;
  engine::GameObject& label = flagLabel->gameObject();
  const engine::Scene& scene = gameObject().scene();
  const auto* camera = scene.FindObjectOfType<engine::Camera>();
  const engine::App& app = engine::Application();
  if (flag == nullptr || !flag->activeInHierarchy() || camera == nullptr ||
      app.screenWidth() <= 0 || app.screenHeight() <= 0)
    return Show(&label, false);
  glm::vec3 top = flag->transform().position() + glm::vec3(0.0f, kFlagHeight, 0.0f);
  if (const auto* bend = scene.FindObjectOfType<engine::WorldBend>()) top = bend->Apply(top);
  const glm::vec2 screen{static_cast<float>(app.screenWidth()),
                         static_cast<float>(app.screenHeight())};
  const glm::vec4 clip = camera->ViewProjection(screen.x / screen.y) * glm::vec4(top, 1.0f);
  if (clip.w <= 0.01f) return Show(&label, false);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  const glm::vec2 pixel = (ndc + 1.0f) * 0.5f * screen;
  const engine::UiRect canvas = engine::ui::CanvasRect(screen);
  const glm::vec2 at = (pixel - canvas.min) / canvas.size();
  if (at.x < 0.0f || at.x > 1.0f || at.y < 0.0f || at.y > 0.9f) return Show(&label, false);
  Show(&label, true);
  PlaceAt(&label, at + glm::vec2(0.0f, 0.02f), {300.0f, 80.0f});
}

// "Race your best" shows while there is a best run to race; the scene's layout puts it beside
// Play (and Play again) then, and is run again when that changes.
void RunGhost::ShowRaceButtons() {
  const bool menuUp = menuRace != nullptr && menuRace->parentObject() != nullptr &&
                      menuRace->parentObject()->activeInHierarchy();
  const bool overUp = overRace != nullptr && overRace->parentObject() != nullptr &&
                      overRace->parentObject()->activeInHierarchy();
  if (!menuUp && !overUp) return;
  const bool best = engine::GameRecorder().best().known;
  const bool changed = (menuRace != nullptr && menuRace->activeSelf() != best) ||
                       (overRace != nullptr && overRace->activeSelf() != best);
  Show(menuRace, best);
  Show(overRace, best);
  if (changed && layOutButtons) layOutButtons();
}

}  // namespace game
