#pragma once
// The directory mirror as the account store sees it: every saved or deleted
// account is handed to it while the settings ask for a shared address book
// (LDAPSharedAddressBook and LDAPActive both set). The mirror decides itself
// which accounts it keeps (only user accounts) and serialises its work under
// StoreLock::Mirror.

#include <string>
#include <string_view>

#include "store/records/account_record.h"

namespace corvanta {

enum class MirrorOperation { Add = 0, Modify = 1, Delete = 2 };

enum class MirrorResult { Written, Skipped, Failed };

struct MirrorOutcome {
  MirrorResult result = MirrorResult::Skipped;
  std::string message;  // why it failed, naming the account; "" otherwise
  std::string reason;   // the same without the account (the same for every account)
  bool failed() const { return result == MirrorResult::Failed; }
};

class DirectoryMirror {
 public:
  virtual ~DirectoryMirror() = default;
  // Adds, changes or removes the directory entry of `record`, an account of
  // `domain`. `previous`, for a modify, is the record as it was before, so a
  // renamed account's old entry goes. Failures stay inside the mirror and
  // come back as the outcome: the account operation that called it has
  // already succeeded and stands.
  virtual MirrorOutcome MirrorAccount(const AccountRecord& record, std::string_view domain,
                                      MirrorOperation operation,
                                      const AccountRecord* previous = nullptr) = 0;
  // The configuration is read again before the next operation (after the
  // settings were applied).
  virtual void RequestReload() {}
};

// No directory service: nothing is mirrored.
class NullDirectoryMirror final : public DirectoryMirror {
 public:
  MirrorOutcome MirrorAccount(const AccountRecord&, std::string_view, MirrorOperation,
                              const AccountRecord*) override {
    return {};
  }
};

}  // namespace corvanta
