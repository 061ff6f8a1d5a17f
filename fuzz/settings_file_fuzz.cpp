// Damaged settings databases: the bytes of settings.db (and, after a split mark, of its
// write-ahead log) as a disk or another program could leave them. Opening never crashes; the
// store then works: a value written and committed reads back in this launch and the next,
// whether the file was used as it was or moved aside as damaged.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/core/log.h"
#include "platform/prefs/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

// Between the database's bytes and the log's, in a seed.
constexpr std::string_view kSplit = "--wal--";

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Probes a few of the keys a game writes, of each type.
void ReadSome(const engine::SettingsStore& store) {
  for (const char* key : {"TotalCoins", "Booster", "CurrentLang", "bool:item:OBJ0", ""}) {
    store.GetInt(key);
    store.GetFloat(key);
    store.GetString(key);
    store.HasKey(key);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetEchoToStderr(false);
  static meadow_fuzz::ScratchFolder folder("meadow-fuzz-file");
  fs::remove_all(folder.path());
  fs::create_directories(folder.path());
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.find(kSplit);
  WriteFile(folder.path() / "settings.db", bytes.substr(0, split));
  if (split != std::string_view::npos)
    WriteFile(folder.path() / "settings.db-wal", bytes.substr(split + kSplit.size()));
  {
    auto store = engine::SqliteStore::Open(folder.path());
    ReadSome(*store);
    store->SetInt("fuzz.written", 1234);
    store->SetString("CurrentLang", "German");
    store->Commit();
    if (store->GetInt("fuzz.written") != 1234) std::abort();
  }
  auto again = engine::SqliteStore::Open(folder.path());
  ReadSome(*again);
  if (again->GetInt("fuzz.written") != 1234) std::abort();
  return 0;
}
