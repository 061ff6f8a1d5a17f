#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

#include "platform/render/mesh_renderer.h"
#include "platform/render/shape_mesh.h"

namespace engine {

// The world's passes, drawn in this order: opaque shapes, the backdrop behind them, then the
// see-through ones over both.
enum class MeshPass { kOpaque, kBackdrop, kSeeThrough };
MeshPass PassOf(const MeshRenderer& mesh);

// How far a round shape's texture coordinates reach, in units of its size: once round the
// middle, and up its height (half round for a sphere, pole to pole).
glm::vec2 RoundSpan(Shape shape, glm::vec3 size);

// How far a shape's texture coordinates reach at a corner of its unit shape with this normal,
// so that the texture repeats textureScale times a unit: a box or a plane by the size of the
// face the corner is on, a round shape by RoundSpan.
glm::vec2 TextureSpan(const MeshRenderer& mesh, glm::vec3 normal);

struct BatchVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;  // already spanned: the texture repeats once from 0 to 1
  glm::vec4 colour;
};

// Shapes of one object merged into one draw: in the object's own space, each corner carrying
// its part's colour. One batch holds the parts of one pass, texture and light.
struct MeshBatch {
  MeshPass pass = MeshPass::kOpaque;
  std::string texture;
  bool unlit = false;
  std::vector<BatchVertex> vertices;
  std::vector<std::uint32_t> indices;  // three a triangle
  glm::vec3 min{0.0f}, max{0.0f};      // the box round the vertices
};

// Appends a part's shape placed by model to a batch, its part's colour on each corner: the
// corners moved, the normals turned (and of unit length), a mirroring model's triangles turned
// back so that they still face out.
void AppendShape(MeshBatch& batch, const MeshRenderer& part, const ShapeMesh& shape,
                 const glm::mat4& model);

// Merges the enabled parts, each shaped by shapes[its Shape] and placed by its LocalMatrix, into
// as few batches as keep what is drawn the same. Opaque and backdrop parts are depth tested, so
// their order does not matter; see-through parts blend in order, so a see-through batch only
// takes consecutive parts (a new one starts when the texture or the light changes).
std::vector<MeshBatch> MergeMeshes(std::span<const MeshRenderer* const> parts,
                                   std::span<const ShapeMesh> shapes);

// A fingerprint of all MergeMeshes reads from the parts, in order: objects dressed alike share
// it, and any change to a part changes it.
std::uint64_t MeshesKey(std::span<const MeshRenderer* const> parts);

}  // namespace engine
