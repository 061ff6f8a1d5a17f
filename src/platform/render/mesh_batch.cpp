/*
 * Bakes the parts of one object into as few draws as their order allows. MergeMeshes sorts each
 * enabled part into a pass, finds or opens a batch with the same pass, texture and light, and has
 * AppendShape add the part's corners, already moved by its local matrix. MeshesKey hashes the same
 * fields of the parts, so equal keys over the same shapes stand for equal batches. Nothing is kept
 * between calls.
 */
#include "platform/render/mesh_batch.h"

#include <cmath>
#include <cstring>

namespace engine {

MeshPass PassOf(const MeshRenderer& mesh) {
  // Alpha is tested first, so a see-through backdrop blends with the see-through parts.
  if (mesh.colour.a < 1.0f) return MeshPass::kSeeThrough;
  return mesh.backdrop ? MeshPass::kBackdrop : MeshPass::kOpaque;
}

glm::vec2 RoundSpan(Shape shape, glm::vec3 size) {
  constexpr float kPi = 3.14159265f;
  // The girth of a circle whose diameter is the mean of x and z: size (2, 3, 4) gives pi * 3 =
  // 9.42 round, and 4.71 up for a sphere.
  const float round = kPi * (size.x + size.z) * 0.5f;
  return {round, shape == Shape::kSphere ? kPi * size.y * 0.5f : size.y};
}

// As the world shader picks a face's two axes: the two after its normal's.
glm::vec2 TextureSpan(const MeshRenderer& mesh, glm::vec3 normal) {
  if (mesh.shape != Shape::kBox && mesh.shape != Shape::kPlane)
    return RoundSpan(mesh.shape, mesh.size) * mesh.textureScale;
  const glm::vec3 repeats = mesh.size * mesh.textureScale;
  const glm::vec3 n = glm::abs(normal);
  // A box or plane normal lies along one axis, so one test at most holds. Size (4, 1, 2) at scale
  // 0.5 repeats (2, 0.5, 1), and its top face gets (1, 2).
  if (n.x > 0.5f) return {repeats.y, repeats.z};
  if (n.y > 0.5f) return {repeats.z, repeats.x};
  return {repeats.x, repeats.y};
}

void AppendShape(MeshBatch& batch, const MeshRenderer& part, const ShapeMesh& shape,
                 const glm::mat4& model) {
  const glm::mat3 linear(model);
  // A part squashed flat has no inverse; its normals then only turn with it.
  const bool invertible = std::abs(glm::determinant(linear)) > 1e-12f;
  // The inverse transpose keeps normals at right angles to their faces when the size differs by
  // axis.
  const glm::mat3 normals = invertible ? glm::transpose(glm::inverse(linear)) : linear;
  // Shape indices count from 0, so they are shifted past the corners already in the batch.
  const auto first = static_cast<std::uint32_t>(batch.vertices.size());
  for (const Vertex& v : shape.vertices) {
    const glm::vec3 unit(v.nx, v.ny, v.nz);
    const glm::vec3 p(model * glm::vec4(v.px, v.py, v.pz, 1.0f));
    glm::vec3 n = normals * unit;
    const float length = glm::length(n);
    if (length > 0.0f) n /= length;
    // Uses the unturned normal, because the part's size is measured along the shape's own axes.
    const glm::vec2 uv = glm::vec2(v.u, v.v) * TextureSpan(part, unit);
    // The first corner seeds the box; otherwise its default zeros would stretch it to the origin.
    if (batch.vertices.empty()) batch.min = batch.max = p;
    batch.min = glm::min(batch.min, p);
    batch.max = glm::max(batch.max, p);
    batch.vertices.push_back({p, n, uv, part.colour});
  }
  // A part mirrored by its size turns its triangles over: they are turned back, so that they
  // still face out and survive the culling of back faces.
  const bool mirrored = glm::determinant(linear) < 0.0f;
  for (std::size_t t = 0; t + 2 < shape.indices.size(); t += 3) {
    batch.indices.push_back(first + shape.indices[t]);
    batch.indices.push_back(first + shape.indices[mirrored ? t + 2 : t + 1]);
    batch.indices.push_back(first + shape.indices[mirrored ? t + 1 : t + 2]);
  }
}

std::vector<MeshBatch> MergeMeshes(std::span<const MeshRenderer* const> parts,
                                   std::span<const ShapeMesh> shapes) {
  std::vector<MeshBatch> batches;
  for (const MeshRenderer* part : parts) {
    if (!part->enabled) continue;
    const auto shape = static_cast<std::size_t>(part->shape);
    if (shape >= shapes.size()) continue;
    const MeshPass pass = PassOf(*part);
    MeshBatch* into = nullptr;
    if (pass == MeshPass::kSeeThrough) {
      // Only the last see-through batch may grow, or a later part would be drawn too early.
      for (auto it = batches.rbegin(); it != batches.rend(); ++it) {
        if (it->pass != MeshPass::kSeeThrough) continue;
        if (it->texture == part->texture && it->unlit == part->unlit) into = &*it;
        break;
      }
    } else {
      // Textures A, B, A make two batches here, but three among see-through parts.
      for (MeshBatch& batch : batches) {
        if (batch.pass == pass && batch.texture == part->texture && batch.unlit == part->unlit)
          into = &batch;
      }
    }
    if (into == nullptr) {
      // Growing the vector may move the batches, so this pointer serves for one part only.
      into = &batches.emplace_back();
      into->pass = pass;
      into->texture = part->texture;
      into->unlit = part->unlit;
    }
    AppendShape(*into, *part, shapes[shape], part->LocalMatrix());
  }
  return batches;
}

namespace {

// FNV-1a over the bytes of each value.
class Fingerprint {
 public:
  template <class T>
  void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    // Padding bytes would be hashed too, so add fields one by one, not whole structs.
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 1099511628211ull;
  }
  void Add(const std::string& text) {
    // The length goes first, so that text cannot run into the bytes that follow it.
    Add(text.size());
    for (char c : text) Add(c);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace

std::uint64_t MeshesKey(std::span<const MeshRenderer* const> parts) {
  // Any further field that MergeMeshes comes to read must be added here too, or a change to it
  // would leave the key the same.
  Fingerprint f;
  f.Add(parts.size());
  for (const MeshRenderer* part : parts) {
    f.Add(part->shape);
    f.Add(part->colour);
    f.Add(part->offset);
    f.Add(part->size);
    f.Add(part->rotation);
    f.Add(part->texture);
    f.Add(part->textureScale);
    f.Add(part->backdrop);
    f.Add(part->unlit);
    f.Add(part->enabled);
  }
  return f.value();
}

}  // namespace engine
