#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Behaviour;

// The argument of a named operation: none, a bool, an int or a string.
using OpArg = std::variant<std::monostate, bool, int, std::string>;

enum class OpArgKind { kNone, kBool, kInt, kString };

std::string_view ToString(OpArgKind kind);

// Converts an argument to the kind an operation takes. A string converts to a bool or an int
// when it reads as one; an int or a bool converts to its text. Returns false when it cannot.
bool ConvertArg(const OpArg& in, OpArgKind kind, OpArg& out);

// The named operations of one behaviour class. This one table serves delayed calls, repeating
// delayed calls, cancelling, interface buttons and the harness's press command.
class OperationTable {
 public:
  struct Entry {
    std::string name;
    OpArgKind kind;
    std::function<void(Behaviour&, const OpArg&)> call;
  };

  // One binding of the table of class T: a name and a member function taking nothing, a bool,
  // an int or a string.
  template <class T>
  struct Binding {
    Binding(std::string n, void (T::*f)()) : name(std::move(n)), kind(OpArgKind::kNone) {
      call = [f](Behaviour& b, const OpArg&) { (static_cast<T&>(b).*f)(); };
    }
    Binding(std::string n, void (T::*f)(bool)) : name(std::move(n)), kind(OpArgKind::kBool) {
      call = [f](Behaviour& b, const OpArg& a) { (static_cast<T&>(b).*f)(std::get<bool>(a)); };
    }
    Binding(std::string n, void (T::*f)(int)) : name(std::move(n)), kind(OpArgKind::kInt) {
      call = [f](Behaviour& b, const OpArg& a) { (static_cast<T&>(b).*f)(std::get<int>(a)); };
    }
    Binding(std::string n, void (T::*f)(std::string))
        : name(std::move(n)), kind(OpArgKind::kString) {
      call = [f](Behaviour& b, const OpArg& a) {
        (static_cast<T&>(b).*f)(std::get<std::string>(a));
      };
    }
    std::string name;
    OpArgKind kind;
    std::function<void(Behaviour&, const OpArg&)> call;
  };

  OperationTable() = default;

  // singleton: the class's static instance, when it has one (used by press).
  template <class T>
  static OperationTable Of(std::string className, std::initializer_list<Binding<T>> bindings,
                           std::function<Behaviour*()> singleton = {}) {
    OperationTable table;
    table.className_ = std::move(className);
    table.singleton_ = std::move(singleton);
    for (const auto& b : bindings) table.entries_.push_back({b.name, b.kind, b.call});
    return table;
  }

  const std::string& className() const { return className_; }
  const Entry* Find(std::string_view name) const;
  Behaviour* singleton() const { return singleton_ ? singleton_() : nullptr; }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::string className_;
  std::vector<Entry> entries_;
  std::function<Behaviour*()> singleton_;
};

}  // namespace engine
