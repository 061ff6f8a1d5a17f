#pragma once

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"

namespace game {

class PathManager;
struct ChunkContent;
struct PrincessLook;

// The tutorial manager and its three prompts, the character screen, the language panel and
// the localization of the labels: objects and behaviours, built headless too.
void BuildLangContent(engine::Scene& scene, engine::GameObject& canvas, engine::GameObject& runner);

// The tutorial volumes of assets/tutorial.json, each on the chunk template its layout names.
void AddTutorialVolumes(PathManager& path, const ChunkContent& content);

// Places the prompts, the two screens and their menu buttons, and hands the localization the
// labels of the panels the interface layout made. Runs after that layout.
void AddLangLayout(engine::Scene& scene);

// A little portrait of the princess in one look on a button, scaled from the character
// screen's size.
void DrawPortrait(engine::Scene& scene, engine::GameObject& button, const PrincessLook& look,
                  float scale);

// The snapshot's language, tutorial and character fields.
void WriteLangSnapshot(engine::Json& snapshot);

}  // namespace game
