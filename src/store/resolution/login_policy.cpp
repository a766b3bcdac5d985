/*
 * Enforces the failed-login policy for one account by keeping a 24-byte LoginState in login.dat,
 * in the account's mailbox folder. Evaluate drives a login: IsBlocked reads the state before the
 * password test, and RecordOutcome reads it again afterwards. RecordOutcome then writes or removes
 * the file; writing goes through Write, which creates missing folders first. EncodeLoginState and
 * DecodeLoginState fix the little-endian file layout, and all times come from the injected
 * day-count clock.
 */
#include "store/resolution/login_policy.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/day_date.h"
#include "platform/file_io.h"
#include "platform/win_path.h"

namespace corvanta {

namespace {

constexpr std::string_view kLoginFile = "login.dat";
constexpr double kMinutesPerDay = 1440.0;
// Bounds ForceFolder's climb up the parent chain, so a path that never reaches an existing folder
// stops after 64 levels.
constexpr int kMaxFolderDepth = 64;

std::string LoginFile(std::string_view mailbox_folder) {
  return JoinPath(mailbox_folder, kLoginFile);
}

// Creates a folder and every missing folder above it.
bool ForceFolder(std::string_view folder, int depth = 0) {
  const std::string path = ExcludeTrailingBackslash(folder);
  if (path.empty() || FolderExists(path)) return true;
  if (depth >= kMaxFolderDepth) return false;
  const std::string parent = ExtractFilePath(path);
  // The parent must be strictly shorter than the path, so a root whose parent is itself does not
  // recurse. CreateFolder on the path decides the result.
  if (!parent.empty() && parent.size() < path.size()) ForceFolder(parent, depth + 1);
  return CreateFolder(path);
}

struct StoredState {
  bool exists = false;
  LoginState state;  // zero when the file is damaged or unreadable
};

StoredState ReadState(std::string_view mailbox_folder) {
  // Absent means there is no file. A file that exists but cannot be read or decoded counts as
  // existing, with a zero state.
  const FileContent content = ReadFileBytes(LoginFile(mailbox_folder), kLoginStateSize);
  StoredState stored;
  if (content.outcome == ReadOutcome::Absent) return stored;
  stored.exists = true;
  if (content.outcome == ReadOutcome::Read) {
    if (const std::optional<LoginState> state = DecodeLoginState(content.data))
      stored.state = *state;
  }
  return stored;
}

}  // namespace

Bytes EncodeLoginState(const LoginState& state) {
  std::array<std::uint8_t, kLoginStateSize> buffer{};
  StoreLE<std::int32_t>(buffer.data(), state.failures);
  StoreDoubleLE(buffer.data() + 8, state.written);
  // Offsets 4..7 and 17..23 stay zero from the value-initialised buffer, as the reserved bytes of
  // the layout require.
  buffer[16] = state.confirmation_pending ? 1 : 0;
  return Bytes(reinterpret_cast<const char*>(buffer.data()), buffer.size());
}

std::optional<LoginState> DecodeLoginState(std::string_view bytes) {
  ByteReader reader(bytes);
  LoginState state;
  std::uint8_t pending = 0;
  // Fields are read in file order, skipping the reserved gaps; a read or skip that runs short
  // fails the whole decode.
  if (!reader.Read(state.failures) || !reader.Skip(4) || !reader.ReadDouble(state.written) ||
      !reader.Read(pending) || !reader.Skip(7))
    return std::nullopt;
  state.confirmation_pending = pending != 0;
  return state;
}

LoginPolicy::LoginPolicy(std::int32_t attempts, std::int32_t minutes, DayClock clock)
    : attempts_(attempts), minutes_(minutes), clock_(std::move(clock)) {
  if (!clock_) clock_ = LocalNowDayDate;
}

bool LoginPolicy::AppliesTo(std::string_view mailbox_folder) const {
  return attempts_ > 0 && !mailbox_folder.empty();
}

bool LoginPolicy::IsBlocked(std::string_view mailbox_folder) const {
  if (!AppliesTo(mailbox_folder)) return false;
  const StoredState stored = ReadState(mailbox_folder);
  return stored.exists && stored.state.failures >= attempts_ &&
         clock_() <= stored.state.written + minutes_ / kMinutesPerDay;
}

bool LoginPolicy::RecordOutcome(std::string_view mailbox_folder, bool password_right) {
  if (!AppliesTo(mailbox_folder)) return password_right;
  StoredState stored = ReadState(mailbox_folder);
  if (!password_right) {
    LoginState& state = stored.state;
    // The increment stops at the int32 maximum, so it cannot overflow. std::max then turns a
    // negative count read from a damaged file into one failure, e.g. -5 becomes -4 and then 1.
    if (state.failures < std::numeric_limits<std::int32_t>::max()) ++state.failures;
    state.failures = std::max(state.failures, 1);
    state.confirmation_pending = false;
    // Every failure restamps the time, so the block window counts from the latest wrong password.
    state.written = clock_();
    (void)Write(mailbox_folder, state);  // the login fails either way
    return false;
  }
  // No file means no failure since the last success, so the right password passes at once.
  if (!stored.exists) return true;
  if (stored.state.confirmation_pending) {
    // A file left over asks for the confirmation again: the safe side.
    (void)RemoveFile(LoginFile(mailbox_folder));
    return true;
  }
  // This is the first right password after a failure: it marks the confirmation pending and fails,
  // so only a second right password in a row succeeds. The failure count and time are written back
  // unchanged.
  stored.state.confirmation_pending = true;
  (void)Write(mailbox_folder, stored.state);
  return false;
}

LoginVerdict LoginPolicy::Evaluate(std::string_view mailbox_folder,
                                   const std::function<bool()>& password_test) {
  // Without the policy, the test alone decides and no file is read or written.
  if (!AppliesTo(mailbox_folder)) return {password_test(), std::chrono::seconds(0)};
  // A blocked account fails without running the test, so a password given during the block is
  // never recorded as right or wrong.
  if (IsBlocked(mailbox_folder)) return {false, kBlockedLoginDelay};
  const bool right = password_test();
  return {RecordOutcome(mailbox_folder, right), std::chrono::seconds(0)};
}

Status LoginPolicy::Write(std::string_view mailbox_folder, const LoginState& state) const {
  if (!ForceFolder(mailbox_folder))
    return Status::Error("cannot create the mailbox folder " + std::string(mailbox_folder));
  return WriteFileAtomic(LoginFile(mailbox_folder), EncodeLoginState(state));
}

}  // namespace corvanta
