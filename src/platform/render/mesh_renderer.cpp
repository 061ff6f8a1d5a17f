/*
 * Builds the matrices that place a shape in its object and in the world, and those that take the
 * world through the camera to the screen.
 */
#include "platform/render/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"

namespace engine {

glm::mat4 MeshRenderer::LocalMatrix() const {
  // Factors apply from right to left: a corner is scaled, then turned, then moved, so the offset
  // is neither scaled nor turned.
  glm::mat4 local = glm::translate(glm::mat4(1.0f), offset);
  local *= glm::mat4_cast(Euler(rotation));
  return glm::scale(local, size);
}

glm::mat4 MeshRenderer::ModelMatrix() const { return transform().localToWorld() * LocalMatrix(); }

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  const glm::vec3 eye = t.position();
  const glm::vec3 forward = t.TransformDirection({0.0f, 0.0f, 1.0f});
  const glm::vec3 up = t.TransformDirection({0.0f, 1.0f, 0.0f});
  const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), {-1.0f, 1.0f, 1.0f});
  return mirror * glm::lookAt(eye, eye + forward, up);
}

glm::mat4 Camera::Projection(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

}  // namespace engine
