// Settings-store values: any key and any value (ints, floats of every bit pattern, strings of
// any bytes), written, deleted and committed in any order, read back the same at once, after
// each commit's trace records and after the database was closed and opened again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/prefs/sqlite_store.h"

namespace {

using Value = engine::SettingsStore::Value;
using Type = engine::SettingsStore::Type;
using Model = std::map<std::string, std::optional<Value>>;  // nothing: deleted

bool Same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The store holds exactly what the model says.
void Check(const engine::SettingsStore& store, const Model& model) {
  for (const auto& [key, entry] : model) {
    if (store.HasKey(key) != entry.has_value()) std::abort();
    if (!entry) continue;
    const Value& value = *entry;
    switch (value.type) {
      case Type::kInt:
        if (store.GetInt(key, ~value.i) != value.i) std::abort();
        break;
      case Type::kFloat:
        if (!Same(store.GetFloat(key, 0.0f), value.f)) std::abort();
        break;
      case Type::kString:
        if (store.GetString(key, value.s + "x") != value.s) std::abort();
        break;
    }
  }
}

void Apply(meadow_fuzz::Bytes& in, engine::SettingsStore& store, Model& model) {
  const std::uint8_t op = in.Byte();
  std::string key = in.Text(40);
  Value value;
  switch (op % 5) {
    case 0:
      value.type = Type::kInt;
      value.i = static_cast<int>(in.Short() | (in.Short() << 16));
      store.SetInt(key, value.i);
      break;
    case 1:
      value.type = Type::kFloat;
      value.f = in.Float();
      store.SetFloat(key, value.f);
      break;
    case 2:
      value.type = Type::kString;
      value.s = in.Text(200);
      store.SetString(key, value.s);
      break;
    case 3:
      store.DeleteKey(key);
      model[key] = std::nullopt;
      return;
    default: store.Commit(); return;
  }
  model[key] = value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetEchoToStderr(false);
  static meadow_fuzz::ScratchFolder folder("meadow-fuzz-values");
  std::filesystem::remove_all(folder.path());
  meadow_fuzz::Bytes in(data, size);
  auto writer = meadow_fuzz::NullTrace();
  engine::Trace trace;
  trace.SetSink(&writer);
  Model model;
  {
    auto store = engine::SqliteStore::Open(folder.path());
    store->SetTrace(&trace);
    while (!in.empty()) {
      Apply(in, *store, model);
      Check(*store, model);
    }
    store->Commit();
  }
  Check(*engine::SqliteStore::Open(folder.path()), model);
  return 0;
}
