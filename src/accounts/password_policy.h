#pragma once
// The password generator and the password policy of new and edited users.
//
// The policy comes from the settings record: PasswordPolicy switches the
// check on, PassLength is the minimum length, PassDigitCount the required
// digits, PassNonAlphaCount the required characters that are neither
// letters nor digits, and PassUserAlias refuses a password equal to the
// mailbox name or to one of the aliases.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "store/settings/settings_record.h"

namespace corvanta {

struct PasswordPolicy {
  bool enabled = false;         // PasswordPolicy
  int min_length = 0;           // PassLength
  int digits = 0;               // PassDigitCount
  int others = 0;               // PassNonAlphaCount
  bool not_user_alias = false;  // PassUserAlias

  static PasswordPolicy FromSettings(const SettingsRecord& settings);
};

// The longest password the generator makes (the editor's limit).
inline constexpr int kMaxGeneratedPassword = 63;
// The characters the generator uses besides letters and digits.
inline constexpr std::string_view kPasswordSymbols = "~!@#$%&*-_:?.";

// A uniform random number in [0, bound); bound > 0.
using RandomBelow = std::function<std::uint32_t(std::uint32_t bound)>;
// The system's cryptographic random source (getrandom), without bias.
std::uint32_t SecureRandomBelow(std::uint32_t bound);

// A new password for the policy: `min_length` characters (8 for 0, at most
// 63), lower-case letters with the required digits and then the required
// symbols on distinct random positions. Each requirement is capped at what
// the length leaves, so digits never overwrite each other nor the symbols
// the digits, and the result always has the length.
std::string GeneratePassword(const PasswordPolicy& policy,
                             const RandomBelow& random = SecureRandomBelow);

// Whether `password` passes the policy for the account with `mailbox`
// (its address or its name; the part before "@" counts) and the alias list
// `aliases` (";"-separated). The enabled switch is the caller's: this
// checks the rules alone. Each non-zero requirement is checked on its own.
bool CheckPassword(const PasswordPolicy& policy, std::string_view password,
                   std::string_view mailbox, std::string_view aliases);

}  // namespace corvanta
