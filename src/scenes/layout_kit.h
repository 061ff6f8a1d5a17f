#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/operations.h"
#include "platform/core/scene.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

// The small pieces every screen of the interface is laid out with. Sizes are reference pixels
// (a 1080x1920 screen); anchors are fractions of the parent, from its bottom left.
namespace game::layout {

// The object's rectangle, added when it has none yet.
engine::RectTransform& Rect(engine::GameObject& object);
// A box of size about a point of the parent.
engine::RectTransform& Place(engine::GameObject& object, glm::vec2 anchor, glm::vec2 size);
// The part of the parent between two anchors.
engine::RectTransform& Stretch(engine::GameObject& object, glm::vec2 anchorMin,
                               glm::vec2 anchorMax);
void Fill(engine::GameObject& object);

// A plain backing in colour; it keeps the sprite the object has. One that catches clicks
// keeps them from what lies behind it.
engine::Image& Background(engine::GameObject& object, glm::vec4 colour, bool catchesClicks = true);
// A backing drawn with a sprite ("round", "circle"; "" is plain).
engine::Image& Picture(engine::GameObject& object, glm::vec4 colour, std::string_view sprite,
                       bool catchesClicks);

// The object's words, size and colour. The words are a phrase of the language table, named
// by its English wording (assets/lang/English.json): shown in the player's language and
// following a change of language. "" is no words (a text the game fills in).
engine::Text& Label(engine::GameObject& object, const std::string& phrase, float size,
                    glm::vec4 colour = glm::vec4(1.0f));
// As Label, for text shown as written in every language: a number, a sign, a language's
// name in its own script.
engine::Text& LabelAsIs(engine::GameObject& object, const std::string& text, float size,
                        glm::vec4 colour = glm::vec4(1.0f));
// As Label, but words the object already has stay, phrase and all (phrase is what it shows
// when it has none).
engine::Text& LabelKeeping(engine::GameObject& object, const std::string& phrase, float size,
                           glm::vec4 colour = glm::vec4(1.0f));
// The label is the design's label of that name (LocalizationScript's field, "_GameoverText"):
// the localization sets its words at every change of language. Called where the screen makes
// the label, once the scene's LocalizationScript exists (without one it does nothing).
engine::Text& DesignLabel(engine::Text& label, std::string_view field);
// A child with a text (a phrase, as Label).
engine::Text& TextAt(engine::GameObject& parent, const std::string& name, const std::string& text,
                     glm::vec2 anchor, glm::vec2 size, float fontSize,
                     glm::vec4 colour = glm::vec4(1.0f));

// The object's button, added when it has none, wired to ClassName.Operation (an empty class
// name: no binding).
engine::Button& ButtonOn(engine::GameObject& object, const std::string& className,
                         const std::string& operation, engine::OpArg arg = {});
// A child button: a round backing with its label (a phrase, as Label), wired as ButtonOn
// wires it.
engine::Button& ButtonAt(engine::GameObject& parent, const std::string& name,
                         const std::string& label, const std::string& className,
                         const std::string& operation, glm::vec2 anchor, glm::vec4 colour,
                         glm::vec2 size = {620.0f, 140.0f});

// The player's text size, as a factor on every text's size (1, 1.25 or 1.5; the Options
// screen's). Boxes of words are laid out for it, so that larger words get larger boxes.
float TextScale();
// How far the text size is from 100% towards 150%: 0 at 100%, 1 at 150%.
float Larger(float textScale);
// A value laid out for 100% text and for 150%, at the text size (in between at 125%).
float ByText(float at100, float at150, float textScale);
glm::vec2 ByText(glm::vec2 at100, glm::vec2 at150, float textScale);

// Lays the object out with place (its anchors and size) for the player's text size: now, and
// again whenever the size changes.
using TextPlacement = std::function<void(engine::GameObject&, float textScale)>;
void Scaled(engine::GameObject& object, TextPlacement place);
// The object's placement for the text size (nothing when it has none).
TextPlacement PlacementOf(const engine::GameObject& object);
// Runs the placements of the object and of everything under it again, for a placement that
// depends on more than the text size (what else shows) when that changes.
void PlaceAgain(engine::GameObject& root);
// As Place, with the anchor and the size laid out for 100% and 150% text.
void PlaceScaled(engine::GameObject& object, glm::vec2 anchor100, glm::vec2 size100,
                 glm::vec2 anchor150, glm::vec2 size150);
// As Place, with one place for 100% text and another for larger text (125% as 150%), for
// a screen arranged otherwise when the text is larger, whose boxes already hold 150% text.
void PlaceLarger(engine::GameObject& object, glm::vec2 anchor100, glm::vec2 size100,
                 glm::vec2 anchorLarger, glm::vec2 sizeLarger);
// As Place, the box as high as the text size asks (centred where it was), and as wide, up
// to `widest` (reference pixels).
void PlaceGrowing(engine::GameObject& object, glm::vec2 anchor, glm::vec2 size,
                  float widest = 0.0f);
// As PlaceScaled, but as wide as at 150% as soon as the text is larger (a long word needs the
// width at 125% already); the anchor and the height halfway at 125%.
void PlaceWider(engine::GameObject& object, glm::vec2 anchor100, glm::vec2 size100,
                glm::vec2 anchor150, glm::vec2 size150);
// Laid out as it is now (its 100% placement, a box about an anchor) at 100% text; with larger
// text at anchor150 and size150 at 150%; at 125% a side that grows is halfway, one that
// shrinks for the new arrangement as much smaller as the text. For a screen whose rows are
// arranged otherwise when the text is larger.
void Reflow(engine::GameObject& object, glm::vec2 anchor150, glm::vec2 size150);

// The first object of the scene with that name that is not destroyed, or nullptr.
engine::GameObject* Named(engine::Scene& scene, std::string_view name);
// A new object, hidden.
engine::GameObject& Hidden(engine::Scene& scene, const std::string& name,
                           engine::GameObject* parent);
// A new panel, hidden, named in the trace by its own name.
engine::GameObject& HiddenPanel(engine::Scene& scene, const std::string& name,
                                engine::GameObject* parent);

// The menu's grid, as fractions of the screen. Its buttons stand in a column left of the
// middle, so that the waving princess has the right edge to herself, and above the band where
// a native advertisement shows at the foot (up to 23 %). Rows are 158 apart for 132-high
// buttons: 26 reference pixels (9 on a small phone) stay clear between them.
namespace menu {
constexpr float kColumn = 0.45f;  // the column's middle
constexpr glm::vec2 kWide{640.0f, 132.0f};
constexpr glm::vec2 kHalf{300.0f, 132.0f};
constexpr float kLeftHalf = 0.295f;
constexpr float kRightHalf = 0.605f;
constexpr float kRowStep = 0.0825f;
// Row 0 is the lowest: stats and store; 1 leaderboard and privacy; 2 play; 3 objectives.
constexpr float Row(int fromBottom) { return 0.2725f + kRowStep * static_cast<float>(fromBottom); }
// The second row from the top: characters, more games, a free place, languages.
constexpr float kTopRow = 0.862f;
}  // namespace menu

}  // namespace game::layout
