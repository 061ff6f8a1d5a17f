// The chunk-layout loader: any document (JSON or not) gives the layouts that could be read,
// its fairness problems, and chunk templates that the path can build, with their coin groups,
// power-ups, obstacles and volumes made in a scene.
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz_support.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "scenes/pickup_content.h"
#include "world/path_manager.h"

namespace {

constexpr std::size_t kMaxChunks = 8;

// Builds each chunk of the content once, as the path does when it makes its pool.
void BuildChunks(const game::ChunkContent& content) {
  engine::Runtime runtime;
  engine::Scene& scene = runtime.LoadScene(std::make_unique<engine::Scene>("fuzz"));
  auto& path = scene.CreateObject("path").AddComponent<game::PathManager>();
  for (std::size_t i = 0; i < std::min(content.chunks.size(), kMaxChunks); ++i)
    path.chunks.push_back(engine::MakeTemplate(engine::ObjectTemplate{}));
  game::AddChunkContent(path, content);
  for (const auto& chunk : path.chunks) scene.Instantiate(*chunk);
  runtime.Frame(1.0 / 60.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetEchoToStderr(false);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::Json document = engine::Json::parse(text, nullptr, false);
  if (!document.is_object()) return 0;
  const game::ChunkContent content = game::ParseChunkContent(document);
  game::FairnessProblems(content);
  BuildChunks(content);
  return 0;
}
