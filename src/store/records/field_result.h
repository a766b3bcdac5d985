#pragma once
// FieldResult<T>: the outcome of converting a value shown in an editor into
// the value a record field stores: either the value, or the reason why the
// field cannot hold it. A refused conversion never touches the record.

#include <optional>
#include <string>
#include <utility>

namespace corvanta {

template <typename T>
class [[nodiscard]] FieldResult {
 public:
  FieldResult(T value) : value_(std::move(value)) {}  // NOLINT: implicit success
  static FieldResult Refused(std::string reason) { return FieldResult(Tag{}, std::move(reason)); }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Requires ok().
  const T& value() const { return *value_; }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return &*value_; }
  // Empty when ok().
  const std::string& reason() const { return reason_; }

 private:
  struct Tag {};
  FieldResult(Tag, std::string reason) : reason_(std::move(reason)) {}
  std::optional<T> value_;
  std::string reason_;
};

}  // namespace corvanta
