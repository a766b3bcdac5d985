#pragma once
// The directory mirror over OpenLDAP's libldap. Each operation reads
// "slapd.conf" when needed (first use, RequestReload, or the file changed),
// passes the bypass list "ldapbypass.dat", connects to the directory at the
// first of BindIPs (with BindToIPs) or "localhost" on LDAPPort, binds as
// RootDN and writes, changes or removes the account's entry. The connection
// ends with the operation. Everything runs under StoreLock::Mirror.

#include <chrono>

#include "store/directory/directory_config.h"
#include "store/storage/directory_mirror.h"

namespace corvanta {

class SettingsStore;
class StoreLocks;

class LdapDirectoryMirror final : public DirectoryMirror {
 public:
  LdapDirectoryMirror(SettingsStore& settings, StoreLocks& locks,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5));

  MirrorOutcome MirrorAccount(const AccountRecord& record, std::string_view domain,
                              MirrorOperation operation,
                              const AccountRecord* previous = nullptr) override;
  void RequestReload() override;

 private:
  // The configuration ready for use; a failure text when there is none.
  std::string LoadConfig();

  SettingsStore& settings_;
  StoreLocks& locks_;
  std::chrono::milliseconds timeout_;
  DirectoryConfig config_;
};

}  // namespace corvanta
