#include "world/world_random.h"

#include <cstdint>

#include "platform/app/application.h"
#include "platform/core/runtime.h"

namespace game {

namespace {
constexpr std::uint64_t kWorldStream = 0x5eed0f770a1dull;
}  // namespace

engine::Random& WorldRng() {
  static engine::Random random;
  static std::uint64_t launch = 0;
  const std::uint64_t now = engine::Application().launch();
  if (now != launch) {
    launch = now;
    random.Seed(engine::Rng().seed() ^ kWorldStream);
  }
  return random;
}

}  // namespace game
