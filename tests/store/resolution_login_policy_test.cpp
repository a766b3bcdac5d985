// The failed-login policy over "login.dat", run over time on a fake clock.
#include <gtest/gtest.h>

#include <string>

#include "platform/day_date.h"
#include "store/resolution/login_policy.h"
#include "support/temp_dir.h"

namespace corvanta {
namespace {

constexpr double kMinute = 1.0 / 1440.0;

TEST(LoginState, FileLayout) {
  const LoginState state{3, 45000.5, true};
  const Bytes bytes = EncodeLoginState(state);
  ASSERT_EQ(bytes.size(), kLoginStateSize);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x03\0\0\0\0\0\0\0", 8));
  EXPECT_EQ(bytes[16], '\x01');
  EXPECT_EQ(bytes.substr(17), std::string(7, '\0'));
  EXPECT_EQ(DecodeLoginState(bytes), state);

  Bytes other_flag = bytes;
  other_flag[16] = '\x7F';  // any non-zero byte is true
  EXPECT_TRUE(DecodeLoginState(other_flag)->confirmation_pending);
  EXPECT_FALSE(DecodeLoginState(bytes.substr(0, 23)).has_value());
}

class LoginPolicyTest : public ::testing::Test {
 protected:
  LoginPolicyTest()
      : mailbox_(dir_.Folder() + "mail\\example.com\\jdoe\\"),
        policy_(3, 10, [this] { return now_; }) {}

  // One login with the right or a wrong password.
  LoginVerdict Login(bool right) {
    return policy_.Evaluate(mailbox_, [this, right] {
      ++tests_run_;
      return right;
    });
  }

  LoginState Stored() const {
    return DecodeLoginState(dir_.Read("mail/example.com/jdoe/login.dat")).value_or(LoginState{});
  }
  bool FileExists() const { return dir_.Exists("mail/example.com/jdoe/login.dat"); }

  testing::TempDir dir_;
  std::string mailbox_;
  double now_ = *EncodeDayDate({2024, 5, 1, 12, 0, 0, 0});
  LoginPolicy policy_;
  int tests_run_ = 0;
};

TEST_F(LoginPolicyTest, BlocksForTheSetMinutesThenWantsTheRightPasswordTwice) {
  const double start = now_;
  for (int i = 0; i < 3; ++i) {
    const LoginVerdict verdict = Login(false);
    EXPECT_FALSE(verdict.accepted);
    EXPECT_EQ(verdict.delay.count(), 0);
    now_ += kMinute / 60;  // a second apart
  }
  EXPECT_EQ(Stored().failures, 3);  // the mailbox folder was created for it

  // Blocked for ten minutes after the last failure: the right password is
  // refused after the blocked delay, without a password test.
  const int tests_before = tests_run_;
  for (const double minutes : {0.0, 5.0, 9.9}) {
    now_ = start + 2 * kMinute / 60 + minutes * kMinute;
    const LoginVerdict verdict = Login(true);
    EXPECT_FALSE(verdict.accepted) << minutes;
    EXPECT_EQ(verdict.delay, kBlockedLoginDelay) << minutes;
  }
  EXPECT_EQ(tests_run_, tests_before);
  EXPECT_EQ(Stored().failures, 3);  // blocked attempts change nothing

  now_ = start + 2 * kMinute / 60 + 10.1 * kMinute;
  EXPECT_FALSE(Login(true).accepted);  // refused once more...
  EXPECT_TRUE(Stored().confirmation_pending);
  EXPECT_TRUE(Login(true).accepted);  // ...then accepted
  EXPECT_FALSE(FileExists());
  EXPECT_TRUE(Login(true).accepted);  // and from then on at once
}

TEST_F(LoginPolicyTest, AWrongPasswordCancelsThePendingConfirmation) {
  EXPECT_FALSE(Login(false).accepted);
  EXPECT_FALSE(Login(true).accepted);
  EXPECT_FALSE(Login(false).accepted);
  const LoginState state = Stored();
  EXPECT_EQ(state.failures, 2);
  EXPECT_FALSE(state.confirmation_pending);
  EXPECT_EQ(state.written, now_);
  EXPECT_FALSE(Login(true).accepted);
  EXPECT_TRUE(Login(true).accepted);
}

TEST_F(LoginPolicyTest, DamagedFileCountsAsAFailureRecord) {
  dir_.Write("mail/example.com/jdoe/login.dat", "short");
  EXPECT_FALSE(policy_.IsBlocked(mailbox_));
  EXPECT_FALSE(Login(true).accepted);
  EXPECT_TRUE(Login(true).accepted);
}

TEST_F(LoginPolicyTest, OffWithoutAttemptsOrMailboxFolder) {
  LoginPolicy off(0, 10, [this] { return now_; });
  EXPECT_FALSE(off.Evaluate(mailbox_, [] { return false; }).accepted);
  EXPECT_TRUE(off.Evaluate(mailbox_, [] { return true; }).accepted);
  EXPECT_FALSE(FileExists());
  EXPECT_FALSE(policy_.AppliesTo(""));
  EXPECT_TRUE(policy_.Evaluate("", [] { return true; }).accepted);
}

TEST_F(LoginPolicyTest, FailedWriteLeavesTheLoginFailed) {
  dir_.Write("mail/example.com/jdoe/login.dat/inside", "");  // a folder where the file should be
  EXPECT_FALSE(Login(false).accepted);
  EXPECT_FALSE(Login(true).accepted);
  EXPECT_FALSE(Login(true).accepted);
}

}  // namespace
}  // namespace corvanta
