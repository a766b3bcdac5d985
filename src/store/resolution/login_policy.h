#pragma once
// The failed-login policy: after `attempts` wrong passwords an account is
// blocked for `minutes`, and after any wrong password the right one has to
// be given twice in a row.
//
// State lives in "login.dat" in the account's mailbox folder, 24 bytes:
//
//   offset  width  type     content
//   0       4      int32    failed logins since the last success
//   4       4      bytes    reserved, zero
//   8       8      float64  time of the last write, days since 1899-12-30
//   16      1      bool8    confirmation pending (the right password was
//                           given once after a failure)
//   17      7      bytes    reserved, zero
//
// The policy never sleeps: it returns the delay the caller must wait
// before it reports the outcome, so a user interface can wait off its
// event loop. The clock is injected, so tests can run the policy over time.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/status.h"

namespace corvanta {

inline constexpr std::size_t kLoginStateSize = 24;

// How long a blocked attempt waits before it fails.
inline constexpr std::chrono::seconds kBlockedLoginDelay{20};
// How long a login search that found no account waits before it fails
// (unless its caller asked for no delay).
inline constexpr std::chrono::seconds kFailedLoginDelay{3};

struct LoginState {
  std::int32_t failures = 0;
  double written = 0;  // day-count date
  bool confirmation_pending = false;
  friend bool operator==(const LoginState&, const LoginState&) = default;
};

Bytes EncodeLoginState(const LoginState& state);
// nullopt when fewer than 24 bytes are given; any non-zero flag byte reads
// as true.
std::optional<LoginState> DecodeLoginState(std::string_view bytes);

// The current time as a day-count date.
using DayClock = std::function<double()>;

struct LoginVerdict {
  bool accepted = false;
  std::chrono::seconds delay{0};  // to wait before reporting the outcome
};

class LoginPolicy {
 public:
  // `attempts` of 0 or less turns the policy off. The clock defaults to the
  // local time.
  LoginPolicy(std::int32_t attempts, std::int32_t minutes, DayClock clock = {});

  // Whether the policy applies to an account with this mailbox folder
  // (Windows form): attempts set and a folder given.
  bool AppliesTo(std::string_view mailbox_folder) const;

  // Before the password test: blocked while "login.dat" records at least
  // `attempts` failures and its time plus `minutes` has not passed.
  bool IsBlocked(std::string_view mailbox_folder) const;

  // After the password test; returns whether the login succeeds. A wrong
  // password counts a failure. A right one succeeds when no failure is
  // recorded or the confirmation is pending (the file is then removed);
  // otherwise it marks the confirmation pending and fails. A write that
  // fails leaves the login failed.
  bool RecordOutcome(std::string_view mailbox_folder, bool password_right);

  // The whole sequence around one password test: a blocked account fails
  // after kBlockedLoginDelay without running the test; otherwise the test
  // runs and its outcome is recorded. Without the policy, the test decides.
  LoginVerdict Evaluate(std::string_view mailbox_folder,
                        const std::function<bool()>& password_test);

 private:
  Status Write(std::string_view mailbox_folder, const LoginState& state) const;

  std::int32_t attempts_;
  std::int32_t minutes_;
  DayClock clock_;
};

}  // namespace corvanta
