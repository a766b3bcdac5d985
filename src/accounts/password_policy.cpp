/*
 * Builds a PasswordPolicy from the settings record, makes new passwords and checks typed ones
 * against the policy. GeneratePassword takes every random choice from the RandomBelow callback, so
 * the default SecureRandomBelow can be replaced by a fixed sequence. SecureRandomBelow draws from
 * RandomWord's kernel bytes. CheckPassword uses no randomness and leaves the enabled switch to the
 * caller.
 */
#include "accounts/password_policy.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <random>
#include <vector>

#include "platform/ansi_text.h"

namespace corvanta {
namespace {

namespace f = settings_fields;

// A getrandom call may return fewer bytes than asked for, so it is repeated until all four bytes
// of the word are filled. A call that fails with EINTR or returns 0 is simply tried again. Any
// other failure gives up on the kernel and takes a whole word from std::random_device instead.
std::uint32_t RandomWord() {
  std::uint32_t word = 0;
  auto* bytes = reinterpret_cast<char*>(&word);
  std::size_t got = 0;
  while (got < sizeof word) {
    const ssize_t n = ::getrandom(bytes + got, sizeof word - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      // No kernel source (a very old kernel): the library's own device.
      static thread_local std::random_device device;
      return device();
    }
  }
  return word;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Bytes from 0xC0 up count as letters, so CheckPassword never counts them toward the required
  // others.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || u >= 0xC0;
}

std::string BeforeAt(std::string_view mailbox) {
  return std::string(mailbox.substr(0, mailbox.find('@')));
}

// The pieces between ";" are trimmed, and empty ones are skipped. Because the loop runs while
// start <= size, the piece after the last ";" is read too. For example, "bob; admin" matches the
// password "ADMIN".
bool EqualsAlias(std::string_view password, std::string_view aliases) {
  std::size_t start = 0;
  while (start <= aliases.size()) {
    std::size_t end = aliases.find(';', start);
    if (end == std::string_view::npos) end = aliases.size();
    const std::string alias = Trim(aliases.substr(start, end - start));
    if (!alias.empty() && EqualsNoCase(alias, password)) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

PasswordPolicy PasswordPolicy::FromSettings(const SettingsRecord& settings) {
  PasswordPolicy policy;
  policy.enabled = settings.Get(f::PasswordPolicy);
  policy.min_length = settings.Get(f::PassLength);
  policy.digits = settings.Get(f::PassDigitCount);
  policy.others = settings.Get(f::PassNonAlphaCount);
  policy.not_user_alias = settings.Get(f::PassUserAlias);
  return policy;
}

std::uint32_t SecureRandomBelow(std::uint32_t bound) {
  // With bound <= 1 there is only the value 0, so no random word is drawn.
  if (bound <= 1) return 0;
  // Rejection sampling: the top partial range would favour small values.
  const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
  for (;;) {
    const std::uint32_t word = RandomWord();
    if (word < limit) return word % bound;
  }
}

std::string GeneratePassword(const PasswordPolicy& policy, const RandomBelow& random) {
  // A zero or negative length gives 8, and any length is capped at 63. Digits are clamped to the
  // length and others to what the digits leave. For example, length 8 with 6 digits and 5 others
  // gives 6 digits and 2 others.
  int length = policy.min_length <= 0 ? 8 : policy.min_length;
  length = std::min(length, kMaxGeneratedPassword);
  const int digits = std::clamp(policy.digits, 0, length);
  const int others = std::clamp(policy.others, 0, length - digits);

  std::string password(static_cast<std::size_t>(length), 'a');
  for (char& c : password) c = static_cast<char>('a' + random(26));
  // A random choice of distinct positions: the first digits + others of a
  // shuffled list of every position.
  std::vector<int> positions(static_cast<std::size_t>(length));
  std::iota(positions.begin(), positions.end(), 0);
  // This is a partial Fisher-Yates shuffle. Step i swaps entry i with a random entry from i to
  // length-1, so the first digits + others entries are distinct random positions.
  for (int i = 0; i < digits + others; ++i) {
    const int pick = i + static_cast<int>(random(static_cast<std::uint32_t>(length - i)));
    std::swap(positions[static_cast<std::size_t>(i)], positions[static_cast<std::size_t>(pick)]);
  }
  for (int i = 0; i < digits; ++i)
    password[static_cast<std::size_t>(positions[static_cast<std::size_t>(i)])] =
        static_cast<char>('0' + random(10));
  for (int i = digits; i < digits + others; ++i)
    password[static_cast<std::size_t>(positions[static_cast<std::size_t>(i)])] =
        kPasswordSymbols[random(static_cast<std::uint32_t>(kPasswordSymbols.size()))];
  return password;
}

bool CheckPassword(const PasswordPolicy& policy, std::string_view password,
                   std::string_view mailbox, std::string_view aliases) {
  // Without "@", BeforeAt returns the whole mailbox, so the password is compared with all of it.
  if (policy.not_user_alias) {
    const std::string name = BeforeAt(mailbox);
    if (EqualsNoCase(password, name) || EqualsAlias(password, aliases)) return false;
  }
  const auto digits = std::count_if(password.begin(), password.end(), IsDigit);
  const auto others = std::count_if(password.begin(), password.end(),
                                    [](char c) { return !IsDigit(c) && !IsLetter(c); });
  // A zero or negative requirement is skipped, so a default policy passes every password that is
  // not refused by the name check.
  if (policy.min_length > 0 && static_cast<int>(password.size()) < policy.min_length) return false;
  if (policy.digits > 0 && digits < policy.digits) return false;
  if (policy.others > 0 && others < policy.others) return false;
  return true;
}

}  // namespace corvanta
