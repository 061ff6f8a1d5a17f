#pragma once

// Script lines made from fuzz bytes, nearly all of them valid commands of the harness's
// language with the names a real scene answers to: the operations of its behaviours, its
// controls and the tags of what it holds. A random text rarely gets past the parser's first
// word; these get a run going and then poke it.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "fuzz_support.h"
#include "platform/core/behaviour.h"
#include "platform/core/scene.h"
#include "platform/ui/widgets.h"
#include "scenes/pickup_content.h"

namespace meadow_fuzz {

// What a generated line may name, read from a built scene.
struct SceneNames {
  struct Operation {
    std::string className;
    std::string name;
    engine::OpArgKind kind;
  };
  std::vector<Operation> operations;
  std::vector<std::string> controls;  // names of objects with a control of their own
  std::vector<std::string> tags;      // of the scene's objects and of the chunks' items

  static SceneNames Of(const engine::Scene& scene) {
    SceneNames names;
    std::set<std::string> classes, controls, tags;
    for (const auto& object : scene.objects()) {
      if (!object->tag().empty()) tags.insert(object->tag());
      if (object->GetComponent<engine::Button>() || object->GetComponent<engine::Toggle>() ||
          object->GetComponent<engine::Slider>())
        controls.insert(object->name());
      for (const auto& component : object->components()) {
        const auto* behaviour = dynamic_cast<const engine::Behaviour*>(component.get());
        if (behaviour == nullptr) continue;
        const engine::OperationTable& table = behaviour->operations();
        if (!classes.insert(table.className()).second) continue;
        for (const auto& entry : table.entries())
          names.operations.push_back({table.className(), entry.name, entry.kind});
      }
    }
    for (const game::ChunkLayout& chunk : game::LoadChunkContent().chunks) {
      for (const auto& box : chunk.obstacles) tags.insert(box.tag);
      for (const auto& box : chunk.volumes) tags.insert(box.tag);
      tags.insert(chunk.powerUps.begin(), chunk.powerUps.end());
    }
    tags.erase("");
    names.controls.assign(controls.begin(), controls.end());
    names.tags.assign(tags.begin(), tags.end());
    return names;
  }
};

template <class T>
const T& Pick(Bytes& in, const std::vector<T>& items) {
  return items[in.Short() % items.size()];
}

inline const char* PickWord(Bytes& in, std::initializer_list<const char*> words) {
  return words.begin()[in.Byte() % words.size()];
}

// A whole number from low to high.
inline std::string Number(Bytes& in, int low, int high) {
  return std::to_string(low + static_cast<int>(in.Short() % (high - low + 1)));
}

// A reading: mostly ordinary, now and then at a finite extreme.
inline std::string Reading(Bytes& in) {
  if (in.Byte() == 0xff) return PickWord(in, {"0", "-0", "1e30", "-1e30", "0.000001", "3.4e38"});
  return fmt::format("{:.2f}", (static_cast<int>(in.Byte()) - 128) / 48.0);
}

// Printable text without blanks at its ends (an argument kept as written).
inline std::string Word(Bytes& in, std::size_t max) {
  std::string text = in.Text(max);
  for (char& c : text)
    if (c < '!' || c > '~') c = 'x';
  return text.empty() ? "x" : text;
}

// Writes one valid line; frames counts what its waits ask for, kept within budget.
inline std::string ScriptLine(Bytes& in, const SceneNames& names, int& frames, int budget) {
  const auto waitFor = [&](int wanted) {
    const int granted = std::max(0, std::min(wanted, budget - frames));
    frames += granted;
    return granted;
  };
  switch (in.Byte() % 24) {
    case 0:
    case 1:
    case 2: return fmt::format("frames {}", waitFor(1 + in.Byte() % 20));
    case 3: return fmt::format("wait {:.3f}", waitFor(in.Byte() % 40) / 60.0);
    case 4:
    case 5: {
      if (names.operations.empty()) return "snapshot";
      const auto& op = Pick(in, names.operations);
      std::string line = "press " + op.className + "." + op.name;
      switch (op.kind) {
        case engine::OpArgKind::kNone: break;
        case engine::OpArgKind::kBool: line += in.Byte() % 2 ? " true" : " false"; break;
        case engine::OpArgKind::kInt:
          line +=
              " " + (in.Byte() == 0xff ? std::string(PickWord(in, {"2147483647", "-2147483648"}))
                                       : Number(in, -3, 40));
          break;
        case engine::OpArgKind::kString: line += " " + Word(in, 12); break;
      }
      return line;
    }
    case 6:
    case 7: return names.controls.empty() ? "snapshot" : "tap " + Pick(in, names.controls);
    case 8: return fmt::format("key {}", PickWord(in, {"back", "left", "right", "up", "down"}));
    case 9: return fmt::format("tilt {} {} {}", Reading(in), Reading(in), Reading(in));
    case 10:
    case 11:
      return fmt::format("swipe {} {} {}", in.Byte() % 2 ? "up" : "down", Number(in, 1, 1500),
                         Number(in, 1, 400));
    case 12:
      return fmt::format("touch {} {} {} {}", PickWord(in, {"begin", "move", "end"}),
                         Number(in, -40, 1120), Number(in, -40, 1960), in.Byte() % 4);
    case 13: return names.tags.empty() ? "snapshot" : "contact " + Pick(in, names.tags);
    case 14:
      return fmt::format("pref set {} int {}",
                         PickWord(in, {"TotalCoins", "GP", "Booster", "Magnet"}),
                         Number(in, -5, 100000));
    case 15:
      return fmt::format("ads {} {}", in.Byte() % 2 ? "rewarded" : "interstitial",
                         in.Byte() % 2 ? "on" : "off");
    case 16: return fmt::format("network {}", in.Byte() % 2 ? "on" : "off");
    case 17: return fmt::format("autoplay {}", in.Byte() % 2 ? "on" : "off");
    case 18: return "snapshot";
    case 19: return "click right";
    case 20: return in.Byte() % 16 == 0 ? "quit" : "snapshot";
    case 21: return "# " + Word(in, 20);
    default: return "";
  }
}

}  // namespace meadow_fuzz
