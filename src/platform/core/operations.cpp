/*
 * Converts operation arguments and looks operations up by name. A binding reads its argument with
 * std::get, which throws on another kind, so the argument must already hold the entry's kind, as
 * it does after a successful ConvertArg.
 */
#include "platform/core/operations.h"

#include <charconv>

namespace engine {

std::string_view ToString(OpArgKind kind) {
  switch (kind) {
    case OpArgKind::kNone: return "no argument";
    case OpArgKind::kBool: return "a bool";
    case OpArgKind::kInt: return "an int";
    case OpArgKind::kString: return "a string";
  }
  return "?";
}

namespace {

bool ParseInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be a number: "12x" stops before the end, and an empty text, a leading plus
  // or an overflow fails too.
  return ec == std::errc() && ptr == end;
}

}  // namespace

bool ConvertArg(const OpArg& in, OpArgKind kind, OpArg& out) {
  switch (kind) {
    case OpArgKind::kNone:
      out = std::monostate{};
      return std::holds_alternative<std::monostate>(in);
    case OpArgKind::kBool:
      if (auto* b = std::get_if<bool>(&in)) return out = *b, true;
      if (auto* s = std::get_if<std::string>(&in)) {
        if (*s == "true" || *s == "false") return out = (*s == "true"), true;
      }
      // An int ends here as well: 1 is not taken as true.
      return false;
    case OpArgKind::kInt:
      if (auto* i = std::get_if<int>(&in)) return out = *i, true;
      if (auto* s = std::get_if<std::string>(&in)) {
        int value = 0;
        if (ParseInt(*s, value)) return out = value, true;
      }
      return false;
    case OpArgKind::kString:
      if (auto* s = std::get_if<std::string>(&in)) return out = *s, true;
      if (auto* i = std::get_if<int>(&in)) return out = std::to_string(*i), true;
      if (auto* b = std::get_if<bool>(&in)) return out = std::string(*b ? "true" : "false"), true;
      return false;
  }
  return false;
}

const OperationTable::Entry* OperationTable::Find(std::string_view name) const {
  // The first entry wins if a name is listed twice; the returned pointer lives no longer than the
  // table.
  for (const auto& entry : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace engine
