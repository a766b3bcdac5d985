#pragma once
// CtlSession: what one corvanta-ctl run works on. Locally that is an
// installation folder (its layout, settings and store); remotely a server
// reached over the administration link, logged on as an administrator. In
// both modes the commands go through the console's Operations, so a
// command does the same thing, and prints the same result, either way.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ctl/ctl_arguments.h"
#include "app/ctl/ctl_output.h"
#include "link/link_session.h"
#include "link/operations.h"
#include "platform/local_services.h"
#include "platform/share_connection.h"
#include "platform/status.h"
#include "shell/known_hosts.h"
#include "store/account_db_library.h"
#include "store/directory/ldap_directory_mirror.h"
#include "store/loaded_account_db_library.h"
#include "store/resolution/address_resolver.h"
#include "store/server_layout.h"
#include "store/settings/settings_store.h"
#include "store/storage/store.h"

namespace corvanta::ctl {

// The operations' messages go to the standard error of the run.
class CtlMessages final : public OperationMessages {
 public:
  explicit CtlMessages(CtlOutput& output) : output_(output) {}
  std::string Text(OperationText id) const override;
  void ShowError(std::string_view text) override { output_.Note(text); }
  void ShowInformation(std::string_view text) override { output_.Note(text); }
  // Nobody is there to ask: a question is answered No.
  bool AskYesNo(std::string_view text) override;

 private:
  CtlOutput& output_;
};

class CtlSession {
 public:
  // `library_dir`: where the account database library is looked for; ""
  // for none.
  explicit CtlSession(CtlOutput& output, const std::string& library_dir = {});
  ~CtlSession();
  CtlSession(const CtlSession&) = delete;
  CtlSession& operator=(const CtlSession&) = delete;

  // Local mode on the installation in `home` (a native folder): resolves its
  // folders and loads its settings. Fails when the folder does not exist or
  // the settings cannot be read.
  Status OpenLocal(const std::string& home);
  // Local mode on a new installation in `home` (a native folder that
  // exists): creates its folders and saves its first settings. Fails when
  // the folder holds an installation already.
  Status CreateLocal(const std::string& home);
  // Remote mode: the local folders of `home` only serve to encode server
  // paths (as the console's do); connects, logs on as `user` with
  // `password` (Windows-1252) and fetches the server's domain table.
  // `known_hosts` holds the certificates trusted earlier (see LogOn).
  Status OpenRemote(const std::string& home, const GlobalOptions& options,
                    std::string_view password, const KnownHosts& known_hosts);

  bool Remote() const { return operations_->RemoteMode(); }
  // The local installation's services (nothing before OpenLocal or
  // CreateLocal succeeded).
  InstallationServices* LocalServicesOf() { return installation_services_.get(); }
  Operations& Ops() { return *operations_; }
  Store& GetStore() { return *store_; }
  SettingsStore& Settings() { return *settings_; }
  ServerLayout& Layout() { return layout_; }
  AddressResolver& Resolver() { return *resolver_; }
  DomainTable& Domains() { return settings_->Domains(); }
  CtlOutput& Output() { return output_; }

  // Index of the domain with this name (letter case aside); -1 when the
  // table has none.
  int DomainIndex(std::string_view name);
  // The names of the domain table, in order.
  std::vector<std::string> DomainNames();

  // After the domain table changed: locally the settings are saved (they
  // carry the table), as the console's Apply does; remotely the server has
  // saved its own table, which is fetched again.
  bool CommitDomainTable();

  // Walks the accounts of `domain` from position `start` on, calling
  // `visit` for each until it returns false. False when the walk failed on
  // the way (a domain whose walk cannot be opened has no accounts).
  bool WalkAccounts(std::string_view domain, int start,
                    const std::function<bool(const WalkedAccount&)>& visit);

 private:
  // Reaches the services of the local installation in `home`.
  void AttachServices(const std::string& home);

  CtlOutput& output_;
  CtlMessages messages_;
  StoreLocks locks_;
  ServerLayout layout_{locks_};
  MountedShareConnector shares_;
  LoadedAccountDbLibrary account_db_;
  // The installation's services once a local installation is open.
  ForwardingServiceChannel services_;
  std::unique_ptr<InstallationServices> installation_services_;
  std::unique_ptr<LdapDirectoryMirror> mirror_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<AddressResolver> resolver_;
  std::unique_ptr<LinkSession> link_;
  std::unique_ptr<Operations> operations_;
};

}  // namespace corvanta::ctl
