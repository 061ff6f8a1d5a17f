#include "world/world_random.h"

#include <cstdint>

#include "platform/app/application.h"
#include "platform/core/runtime.h"

namespace game {

namespace {
constexpr std::uint64_t kWorldStream = 0x5eed0f770a1dull;
}  // namespace

namespace {

constexpr std::uint64_t kPathStream = 0x9a7b5eedc0ffeeull;

struct PathStream {
  engine::Random random;
  std::uint64_t launch = 0;
  std::uint64_t runs = 0;  // path seeds handed out in this launch
};

// A new launch starts its stream from the game's seed until a run seeds it.
PathStream& Path() {
  static PathStream stream;
  const std::uint64_t now = engine::Application().launch();
  if (now != stream.launch) {
    stream.launch = now;
    stream.runs = 0;
    stream.random.Seed(engine::Rng().seed() ^ kPathStream);
  }
  return stream;
}

// SplitMix64's finaliser: nearby inputs give unrelated seeds.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace

engine::Random& PathRng() { return Path().random; }

void SeedPath(std::uint64_t pathSeed) { Path().random.Seed(pathSeed); }

std::uint64_t NextPathSeed() {
  PathStream& stream = Path();
  return Mix(engine::Rng().seed() ^ kPathStream ^ Mix(++stream.runs));
}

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
