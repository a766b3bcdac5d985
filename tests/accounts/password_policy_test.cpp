// The password generator and the password policy check.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "accounts/password_policy.h"

namespace corvanta {
namespace {

int Count(const std::string& text, bool (*pred)(char)) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), pred));
}
bool Digit(char c) {
  return c >= '0' && c <= '9';
}
bool Lower(char c) {
  return c >= 'a' && c <= 'z';
}
bool Symbol(char c) {
  return kPasswordSymbols.find(c) != std::string_view::npos;
}

TEST(PasswordGenerator, LengthsAndRequirementsNeverOverlap) {
  struct Case {
    int length, digits, others;
    int want_length, want_digits, want_others;
  };
  const Case cases[] = {
      {0, 0, 0, 8, 0, 0},    // no minimum: eight letters
      {70, 0, 0, 63, 0, 0},  // capped at 63
      {4, 6, 0, 4, 4, 0},    // more digits than room: all digits
      {8, 1, 0, 8, 1, 0},    //
      {10, 3, 2, 10, 3, 2},  //
      {5, 3, 4, 5, 3, 2},    // the symbols get what the digits leave
      {6, 0, 6, 6, 0, 6},    //
      {63, 30, 33, 63, 30, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + "/" + std::to_string(c.digits) + "/" +
                 std::to_string(c.others));
    PasswordPolicy policy;
    policy.min_length = c.length;
    policy.digits = c.digits;
    policy.others = c.others;
    for (int round = 0; round < 50; ++round) {
      const std::string p = GeneratePassword(policy);
      ASSERT_EQ(static_cast<int>(p.size()), c.want_length) << p;
      EXPECT_EQ(Count(p, Digit), c.want_digits) << p;
      EXPECT_EQ(Count(p, Symbol), c.want_others) << p;
      EXPECT_EQ(Count(p, Lower), c.want_length - c.want_digits - c.want_others) << p;
    }
  }
}

TEST(PasswordGenerator, UsesTheRandomSourceForEveryChoice) {
  // A source that always answers 0: letters 'a', digits '0' and symbols
  // '~' on the first positions of the identity shuffle.
  PasswordPolicy policy;
  policy.min_length = 6;
  policy.digits = 2;
  policy.others = 1;
  EXPECT_EQ(GeneratePassword(policy, [](std::uint32_t) { return 0u; }), "00~aaa");
  // The secure source gives different passwords and stays in range.
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) seen.insert(GeneratePassword(policy));
  EXPECT_GT(seen.size(), 15u);
  for (std::uint32_t bound : {1u, 2u, 13u, 26u})
    for (int i = 0; i < 100; ++i) EXPECT_LT(SecureRandomBelow(bound), std::max(bound, 1u));
}

TEST(PasswordPolicy, EachRequirementIsCheckedOnItsOwn) {
  struct Case {
    int length, digits, others;
    bool user_alias;
    const char* password;
    bool accepted;
  };
  const Case cases[] = {
      {8, 1, 0, false, "abcdefgh1", true}, {8, 1, 0, false, "abcdefgh", false},  // no digit
      {8, 1, 0, false, "abc1", false},                                           // too short
      {0, 2, 0, false, "a1", false},     // digits required without a length
      {0, 2, 0, false, "a12", true},     //
      {3, 5, 0, false, "abc12", false},  // a length below the digits still checks both
      {4, 0, 1, false, "abcd", false},   // no symbol
      {4, 0, 1, false, "ab#d", true},    //
      {0, 0, 0, true, "JOHN", false},    // the mailbox name, any case
      {0, 0, 0, true, "jsmith", false},  // one of the aliases
      {0, 0, 0, true, "john2", true},    //
      {0, 0, 0, false, "john", true},    // not checked when off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    PasswordPolicy policy;
    policy.min_length = c.length;
    policy.digits = c.digits;
    policy.others = c.others;
    policy.not_user_alias = c.user_alias;
    EXPECT_EQ(CheckPassword(policy, c.password, "john@example.com", "john;j.smith; jsmith"),
              c.accepted);
  }
}

TEST(PasswordPolicy, ReadsTheSettingsFields) {
  SettingsRecord settings;
  settings.Set(settings_fields::PasswordPolicy, true);
  settings.Set(settings_fields::PassLength, std::uint8_t{9});
  settings.Set(settings_fields::PassDigitCount, std::uint8_t{2});
  settings.Set(settings_fields::PassNonAlphaCount, std::uint8_t{1});
  settings.Set(settings_fields::PassUserAlias, true);
  const PasswordPolicy p = PasswordPolicy::FromSettings(settings);
  EXPECT_TRUE(p.enabled);
  EXPECT_EQ(p.min_length, 9);
  EXPECT_EQ(p.digits, 2);
  EXPECT_EQ(p.others, 1);
  EXPECT_TRUE(p.not_user_alias);
  EXPECT_TRUE(CheckPassword(p, GeneratePassword(p), "x", ""));
}

}  // namespace
}  // namespace corvanta
