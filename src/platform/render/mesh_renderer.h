#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace engine {

enum class Shape { kBox, kSphere, kCylinder, kCone, kPlane };

// A procedural shape drawn at its object's transform: unit-sized (a 1x1x1 box, a sphere of
// diameter 1, a cylinder and a cone of height 1 standing on y = -0.5, a 1x1 plane facing +y),
// then scaled by size and moved by offset in the object's own axes. An alpha below 1 in the
// colour draws it see-through. A texture, named from kProceduralTextures, is tinted by the
// colour and repeats textureScale times per unit of size, so a long box tiles it rather than
// stretching it; an empty name draws the plain colour.
class MeshRenderer : public Component {
 public:
  Shape shape = Shape::kBox;
  glm::vec4 colour{1.0f};
  glm::vec3 offset{0.0f};
  glm::vec3 size{1.0f};
  glm::vec3 rotation{0.0f};  // extra Euler degrees, applied before the object's rotation
  std::string texture;
  float textureScale = 1.0f;
  // Wide ground under everything else: drawn after the other opaque shapes, so the pixels they
  // cover are never shaded for it.
  bool backdrop = false;
  bool unlit = false;  // shines in its own colour, as fire does, whatever the light
  bool enabled = true;

  // The shape's matrix in its object's space, and in world space.
  glm::mat4 LocalMatrix() const;
  glm::mat4 ModelMatrix() const;
  std::string_view className() const override { return "MeshRenderer"; }
};

// Draws the shapes under its object as one see-through figure (a ghost): only the surface of
// the figure nearest the eye shows, at this alpha over whatever is behind it, so its own parts
// never show through each other. An alpha of 0 leaves it undrawn.
class SeeThroughFigure : public Component {
 public:
  float alpha = 0.5f;
  std::string_view className() const override { return "SeeThroughFigure"; }
};

// Marks an object whose mesh renderers never move against it and are never shown or hidden one
// by one (ground and scenery): the window then draws them as a few merged shapes, one per
// texture, moved with the object, rather than one draw each. Changing them still works, at the
// price of merging them again.
class StaticMeshes : public Component {
 public:
  std::string_view className() const override { return "StaticMeshes"; }
};

// The view the world is drawn from, with its light and atmosphere.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearPlane = 0.3f;
  float farPlane = 320.0f;
  glm::vec3 skyColour{0.55f, 0.78f, 0.95f};      // at the horizon, where the fog fades to it
  glm::vec3 skyTop{0.55f, 0.78f, 0.95f};         // at the top of the screen
  glm::vec3 lightDirection{-0.4f, -1.0f, 0.6f};  // the way the light travels: from behind the view
  glm::vec3 lightColour{1.0f, 0.96f, 0.88f};
  glm::vec3 ambient{0.42f, 0.46f, 0.52f};
  float fogStart = 90.0f;
  float fogEnd = 290.0f;

  // World to view space. The world is left-handed (x to the right of the way she runs, y up) and
  // GL's view space right-handed, so the view mirrors x to draw +x on the right of the screen;
  // that turns every triangle's winding over (front faces are clockwise on screen).
  glm::mat4 ViewMatrix() const;
  glm::mat4 Projection(float aspect) const;
  glm::mat4 ViewProjection(float aspect) const { return Projection(aspect) * ViewMatrix(); }
  std::string_view className() const override { return "Camera"; }
};

}  // namespace engine
