#pragma once
// Status: the result of an operation that can fail: what kind of failure
// (StatusCode) and a message a person can read. Failures are results, never
// exceptions across modules. A result dropped on purpose says why, with
// IgnoreError or a `(void)` and a comment.

#include <string>
#include <string_view>
#include <utility>

namespace corvanta {

enum class StatusCode {
  Ok,
  NotFound,   // the file, record, domain or account does not exist
  Corrupt,    // stored or received bytes that are not what they must be
  IoError,    // the file system or the connection failed
  Refused,    // not allowed now: the state, a lock, a permission or the peer says no
  Cancelled,  // the user or the caller stopped it
  Invalid,    // an argument that cannot be used
  Failed,     // any other failure; the message tells
};

class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  static Status Ok() { return {}; }
  static Status Error(std::string message) {
    return Status(StatusCode::Failed, std::move(message));
  }
  static Status Error(StatusCode code, std::string message) {
    return Status(code == StatusCode::Ok ? StatusCode::Failed : code, std::move(message));
  }

  bool ok() const { return code_ == StatusCode::Ok; }
  explicit operator bool() const { return ok(); }
  StatusCode code() const { return code_; }
  const std::string& message() const { return message_; }

  // Drops the result on purpose; `why` says why a failure does not matter
  // at this place.
  void IgnoreError(std::string_view why) const { static_cast<void>(why); }

 private:
  Status(StatusCode code, std::string message) : code_(code), message_(std::move(message)) {}
  StatusCode code_ = StatusCode::Ok;
  std::string message_;
};

}  // namespace corvanta
