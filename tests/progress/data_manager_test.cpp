// The key table, the boolean layouts and the progress record's properties.
#include "progress/data_manager.h"

#include <set>
#include <string>
#include <vector>

#include "platform/prefs/memory_store.h"
#include "progress/bool_prefs.h"
#include "progress/settings_keys.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

using meadow_test::EngineFixture;

// The integer entry behind a table row: booleans and arrays live under their prefixes.
std::string StoredKey(const KeyEntry& entry) {
  // A boolean such as isChallengeCompletePrefs is found under "bool:isChallengeCompletePrefs". An
  // array has many entries, and its length entry, "len:OBJ" for OBJ, stands for it here.
  switch (entry.kind) {
    case KeyKind::kBoolean: return std::string(kBoolPrefix) + std::string(entry.key);
    case KeyKind::kBooleanArray:
      return std::string(kBoolArrayLengthPrefix) + std::string(entry.key);
    default: return std::string(entry.key);
  }
}

// All rows are written before the first is read, so two rows sharing an entry would show up as the
// later value overwriting the earlier. Both loops must count n alike, since the expected value is
// worked out from it again.
TEST(KeyTable, EveryKeyRoundTripsUnderItsOwnEntry) {
  engine::MemoryStore store;
  int n = 0;
  for (const KeyEntry& entry : kKeyTable) {
    SCOPED_TRACE(std::string(entry.key));
    ++n;
    switch (entry.kind) {
      case KeyKind::kInt: store.SetInt(entry.key, 1000 + n); break;
      case KeyKind::kFloat: store.SetFloat(entry.key, 0.5f + static_cast<float>(n)); break;
      case KeyKind::kString: store.SetString(entry.key, "value " + std::to_string(n)); break;
      case KeyKind::kBoolean: SetBool(store, entry.key, n % 2 == 0); break;
      case KeyKind::kBooleanArray: SetBoolArray(store, entry.key, {true, false, true}); break;
    }
  }
  n = 0;
  for (const KeyEntry& entry : kKeyTable) {
    SCOPED_TRACE(std::string(entry.key));
    ++n;
    switch (entry.kind) {
      // The default -7 can't equal 1000 + n, so a missing entry fails.
      case KeyKind::kInt: EXPECT_EQ(store.GetInt(entry.key, -7), 1000 + n); break;
      case KeyKind::kFloat:
        // Exact comparison is right here: a half added to a small whole number has an exact float
        // form.
        EXPECT_EQ(store.GetFloat(entry.key), 0.5f + static_cast<float>(n));
        break;
      case KeyKind::kString:
        EXPECT_EQ(store.GetString(entry.key), "value " + std::to_string(n));
        break;
      // The default is the opposite of the value written, so an absent entry can't pass as a
      // correct one.
      case KeyKind::kBoolean: EXPECT_EQ(GetBool(store, entry.key, n % 2 != 0), n % 2 == 0); break;
      case KeyKind::kBooleanArray:
        EXPECT_EQ(GetBoolArray(store, entry.key), (std::vector<bool>{true, false, true}));
        break;
    }
  }
}

// Integers, booleans and arrays share one store, so a plain key that began with a prefix could
// land on the entry of a boolean or an array.
TEST(KeyTable, KeysAndPrefixesAreDistinctAndNoPlainKeyLooksPrefixed) {
  const std::vector<std::string_view> prefixes = {kBoolPrefix, kBoolArrayLengthPrefix,
                                                  kBoolArrayElementPrefix};
  std::set<std::string> stored;
  for (const KeyEntry& entry : kKeyTable) {
    // insert reports false in second when the name is already in the set, which means two rows use
    // one entry.
    EXPECT_TRUE(stored.insert(StoredKey(entry)).second) << entry.key;
    for (std::string_view prefix : prefixes) {
      EXPECT_FALSE(entry.key.starts_with(prefix)) << entry.key;
      EXPECT_NE(entry.key, prefix);
    }
  }
  EXPECT_EQ(std::set<std::string_view>(prefixes.begin(), prefixes.end()).size(), 3u);
  for (std::string_view prefix : prefixes) EXPECT_TRUE(prefix.ends_with(':')) << prefix;
  // The magnet level keeps its leading blank; the key without it is not the game's.
  EXPECT_TRUE(stored.count(" SMT"));
  EXPECT_FALSE(stored.count("SMT"));
}

// 1 reads true and 0 false whatever the default. 2 and an absent entry both give the caller's
// default, and other numbers such as 7 and -1 read false. Where the stored number decides, the
// fallback is its opposite, so returning the fallback by mistake would fail.
TEST(BoolLayout, StoredIntegerReadsAsTrueFalseOrTheCallersDefault) {
  struct Case {
    std::optional<int> stored;  // none: absent
    bool fallback;
    bool reads;
  };
  const Case cases[] = {{std::nullopt, true, true},
                        {std::nullopt, false, false},
                        {2, true, true},
                        {2, false, false},
                        {1, false, true},
                        {0, true, false},
                        {7, true, false},
                        {-1, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or(-100));
    engine::MemoryStore store;
    if (c.stored) store.SetInt("bool:flag", *c.stored);
    EXPECT_EQ(GetBool(store, "flag", c.fallback), c.reads);
  }
  engine::MemoryStore store;
  SetBool(store, "flag", true);
  EXPECT_EQ(store.GetInt("bool:flag", -1), 1);
  SetBool(store, "flag", false);
  EXPECT_EQ(store.GetInt("bool:flag", -1), 0);
  // The value lives under the prefixed name alone; the plain name stays free.
  EXPECT_FALSE(store.HasKey("flag"));
}

// The length is kept under "len:" and each flag under "bool:item:" with the key and its index. A
// shorter write leaves the extra flags in the store, so the length alone decides where reading
// ends.
TEST(BoolLayout, ShorterArrayAfterALongerOneLeavesOldElementsButReadsItsOwnLength) {
  engine::MemoryStore store;
  EXPECT_TRUE(GetBoolArray(store, "OBJ").empty());
  // Writes flags 0 to 25; the array of 24 that follows overwrites 0 to 23 and leaves 24 and 25 as
  // they were.
  std::vector<bool> longer(26, true);
  SetBoolArray(store, "OBJ", longer);
  std::vector<bool> objectives(24, false);
  objectives[3] = true;
  SetBoolArray(store, "OBJ", objectives);
  EXPECT_EQ(GetBoolArray(store, "OBJ"), objectives);
  EXPECT_EQ(store.GetInt("len:OBJ", -1), 24);
  EXPECT_EQ(store.GetInt("bool:item:OBJ3", -1), 1);
  EXPECT_EQ(store.GetInt("bool:item:OBJ23", -1), 0);
  EXPECT_EQ(store.GetInt("bool:item:OBJ25", -1), 1);  // left from the longer array
  // A missing element reads false.
  store.SetInt("len:OBJ", 30);
  const std::vector<bool> read = GetBoolArray(store, "OBJ");
  // Stops the test on a wrong size, as the indexing below would otherwise run past the end.
  ASSERT_EQ(read.size(), 30u);
  EXPECT_TRUE(read[25]);
  EXPECT_FALSE(read[29]);
}

// Puts one manager into the scene before each test; the tests reach it through manager or the
// static DataManager::data, which name the same component.
class DataManagerTest : public EngineFixture {
 protected:
  DataManagerTest() { manager = &scene().CreateObject("DataManager").AddComponent<DataManager>(); }
  // The keys of the store records written by call.
  template <class F>
  std::vector<std::string> KeysWrittenBy(F call) {
    // Records made before the call are skipped, so the result holds just what the call and the
    // commit after it wrote. Duplicates stay in the list, which lets a test catch a key written
    // twice.
    const std::size_t mark = sink.records.size();
    call();
    engine::Prefs().Commit();  // as at the end of the frame
    std::vector<std::string> keys;
    for (std::size_t i = mark; i < sink.records.size(); ++i) {
      if (sink.records[i]["kind"] == "store") keys.push_back(sink.records[i]["key"]);
    }
    return keys;
  }
  DataManager* manager = nullptr;
};

TEST_F(DataManagerTest, FreshInstallReadsZerosMinusOneAndNotComplete) {
  DataManager& d = *DataManager::data;
  EXPECT_EQ(&d, manager);
  for (int value :
       {d.TotalCoins(), d.TotalDistance(), d.BestScore(), d.TotalPlayTime(), d.FirstTimePlay(),
        d.LifeTimeCoins(), d.LifeTimeDistance(), d.GamesPlayed(), d.BestDistance(),
        d.HighestCoins(), d.CurrentPlayerSelected(), d.RedDiamonds(), d.LastDayPlay()}) {
    EXPECT_EQ(value, 0);
  }
  // -1 stands for no challenge yet, since 0 is already the first one.
  EXPECT_EQ(d._currentChallengeIndex(), -1);
  EXPECT_FALSE(d.isChallengeComplete());
}

// Called with an argument a property stores it, without one it reads it. The names don't always
// match the keys: BestScore is kept under "BestDistance" and BestDistance under "BD". Changing a
// key would cut players off from the progress they have saved.
TEST_F(DataManagerTest, EachPropertyWritesTheKeyOfItsRow) {
  DataManager& d = *manager;
  using Set = std::function<void()>;
  const std::pair<Set, std::string> cases[] = {
      {[&] { d.TotalCoins(1); }, "TotalCoins"},
      {[&] { d.TotalDistance(1); }, "TotalDistance"},
      {[&] { d.BestScore(1); }, "BestDistance"},
      {[&] { d.BestDistance(1); }, "BD"},
      {[&] { d.TotalPlayTime(1); }, "TotalPlayTime"},
      {[&] { d.LifeTimeCoins(1); }, "LTC"},
      {[&] { d.LifeTimeDistance(1); }, "LTD"},
      {[&] { d.GamesPlayed(1); }, "GP"},
      {[&] { d.HighestCoins(1); }, "HCs"},
      {[&] { d.CurrentPlayerSelected(1); }, "CPPKs"},
      {[&] { d.RedDiamonds(1); }, "RedDiamonds"},
      {[&] { d.LastDayPlay(1); }, "LastDay"},
      {[&] { d.isChallengeComplete(true); }, "bool:isChallengeCompletePrefs"},
      {[&] { d._currentChallengeIndex(1); }, "currentChallengeIndex"},
  };
  for (const auto& [set, key] : cases) {
    // Equality with a one-element list demands exactly one write, so a property that touched a
    // second key would fail too.
    EXPECT_EQ(KeysWrittenBy(set), std::vector<std::string>{key});
  }
  // Two different values, so the two records would be seen if they were crossed or shared an
  // entry.
  d.BestScore(4200);
  d.BestDistance(310);
  EXPECT_EQ(runtime.prefs().GetInt("BestDistance"), 4200);
  EXPECT_EQ(runtime.prefs().GetInt("BD"), 310);
  EXPECT_EQ(d.BestScore(), 4200);
  EXPECT_EQ(d.BestDistance(), 310);
  EXPECT_TRUE(d.isChallengeComplete());
}

// The first value stays: later calls with 5 and even with 0 store nothing, and the property still
// reads 1.
TEST_F(DataManagerTest, FirstTimePlayIsWrittenOnce) {
  EXPECT_EQ(KeysWrittenBy([&] { manager->FirstTimePlay(1); }), std::vector<std::string>{"FTP"});
  EXPECT_TRUE(KeysWrittenBy([&] { manager->FirstTimePlay(5); }).empty());
  EXPECT_TRUE(KeysWrittenBy([&] { manager->FirstTimePlay(0); }).empty());
  EXPECT_EQ(manager->FirstTimePlay(), 1);
}

// The values go straight into the store, past the manager, which must see them at its next read; a
// copy cached in the manager would return the old ones.
TEST_F(DataManagerTest, GetsReadTheStoreEveryTime) {
  runtime.prefs().SetInt("TotalCoins", 77);
  EXPECT_EQ(manager->TotalCoins(), 77);
  // 2 asks for the caller's default, and false is what this property gives.
  runtime.prefs().SetInt("bool:isChallengeCompletePrefs", 2);
  EXPECT_FALSE(manager->isChallengeComplete());
}

TEST_F(DataManagerTest, SecondManagerDestroysItself) {
  // The reference turns false once the object is destroyed, which makes it usable for the check
  // after the frame.
  engine::ObjectRef second = &scene().CreateObject("Second");
  second->AddComponent<DataManager>();
  // The first manager must keep its place at once, not just after the second is gone. The second
  // leaves with its whole object by the end of the next frame.
  EXPECT_EQ(DataManager::data, manager);
  Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(DataManager::data, manager);
}

}  // namespace
}  // namespace game
