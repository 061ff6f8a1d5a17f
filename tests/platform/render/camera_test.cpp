#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"

namespace {

class CameraTest : public meadow_test::EngineFixture {
 protected:
  engine::Camera& camera = scene().CreateObject("camera").AddComponent<engine::Camera>();

  // Where a world point lands on a screen of this aspect, in normalised device coordinates
  // (-1 left / bottom, +1 right / top).
  glm::vec2 OnScreen(glm::vec3 point, float aspect = 9.0f / 16.0f) const {
    const glm::vec4 clip = camera.ViewProjection(aspect) * glm::vec4(point, 1.0f);
    EXPECT_GT(clip.w, 0.0f) << "behind the camera";
    return glm::vec2(clip) / clip.w;
  }
};

// x is to her right as she runs down +z: a point there is drawn right of the middle, whatever
// the camera's height and pitch, so a right tilt moves her right on screen.
TEST_F(CameraTest, APointToHerRightIsDrawnOnTheRightHalfOfTheScreen) {
  struct Case {
    glm::vec3 eye;
    float pitch;
  };
  for (const Case c : {Case{{0, 0, 0}, 0.0f}, Case{{0, 10, -25}, 27.0f}, Case{{0, 4, -8}, 12.0f}}) {
    camera.transform().SetPosition(c.eye);
    camera.transform().SetLocalRotation(engine::Euler({c.pitch, 0.0f, 0.0f}));
    const glm::vec3 ahead = c.eye + glm::vec3(0.0f, -c.eye.y, 20.0f);
    const glm::vec2 right = OnScreen(ahead + glm::vec3(1.34f, 0, 0));
    const glm::vec2 left = OnScreen(ahead + glm::vec3(-0.75f, 0, 0));
    EXPECT_GT(right.x, 0.0f) << "pitch " << c.pitch;
    EXPECT_LT(left.x, 0.0f) << "pitch " << c.pitch;
    // Up stays up: a point above another is drawn higher.
    EXPECT_GT(OnScreen(ahead + glm::vec3(0, 2, 0)).y, OnScreen(ahead).y) << "pitch " << c.pitch;
  }
}

// The shapes' triangles run anticlockwise about their outward normals; with one axis mirrored,
// one that faces the camera runs clockwise on screen, which the window takes as the front.
TEST_F(CameraTest, TheMirrorTurnsTheWindingOfWhatFacesTheCamera) {
  camera.transform().SetPosition({0, 0, -10});
  const glm::vec3 a{0, 0, 0}, b{0, 1, 0}, c{1, 0, 0};
  ASSERT_LT(glm::cross(b - a, c - a).z, 0.0f) << "its normal points back at the camera";
  const glm::vec2 sa = OnScreen(a), sb = OnScreen(b), sc = OnScreen(c);
  const float turn = (sb.x - sa.x) * (sc.y - sa.y) - (sb.y - sa.y) * (sc.x - sa.x);
  EXPECT_LT(turn, 0.0f) << "clockwise on screen";
}

}  // namespace
