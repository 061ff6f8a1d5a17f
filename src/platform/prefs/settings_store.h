#pragma once

#include <string>
#include <string_view>

namespace engine {

class Trace;

// The persistent key-value store of 32-bit integers, floats and strings. Reads give the
// stored value or the default when the key is absent (or holds another type); every write
// writes a store trace record. Implementations make a write durable before it returns.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  bool HasKey(std::string_view key) const { return DoHasKey(key); }

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key) { DoDelete(key); }

  void SetTrace(Trace* trace) { trace_ = trace; }

  enum class Type { kInt, kFloat, kString };
  struct Value {
    Type type = Type::kInt;
    int i = 0;
    float f = 0.0f;
    std::string s;
  };

 protected:
  // Returns false when the key is absent.
  virtual bool DoGet(std::string_view key, Value& out) const = 0;
  virtual void DoSet(std::string_view key, const Value& value) = 0;
  virtual bool DoHasKey(std::string_view key) const = 0;
  virtual void DoDelete(std::string_view key) = 0;

 private:
  void Write(std::string_view key, const Value& value);
  Trace* trace_ = nullptr;
};

}  // namespace engine
