#pragma once
// The directory mirror as the account store sees it: every saved or deleted
// account is handed to it while the settings ask for a shared address book
// (LDAPSharedAddressBook and LDAPActive both set). The mirror decides itself
// which accounts it keeps (only user accounts) and serialises its work under
// StoreLock::Mirror.

#include <string_view>

#include "store/records/account_record.h"

namespace corvanta {

enum class MirrorOperation { Add = 0, Modify = 1, Delete = 2 };

class DirectoryMirror {
 public:
  virtual ~DirectoryMirror() = default;
  // Adds, changes or removes the directory entry of `record`, an account of
  // `domain`. Failures stay inside the mirror: the account operation that
  // called it has already succeeded.
  virtual void MirrorAccount(const AccountRecord& record, std::string_view domain,
                             MirrorOperation operation) = 0;
};

// No directory service: nothing is mirrored.
class NullDirectoryMirror final : public DirectoryMirror {
 public:
  void MirrorAccount(const AccountRecord&, std::string_view, MirrorOperation) override {}
};

}  // namespace corvanta
