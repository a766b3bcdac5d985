#pragma once
// Fixtures of the admind tests: an installation in a folder, an admind
// server on it listening on 127.0.0.1 with port 0, a console side (link
// session and operations) that logs on to it, and a raw client that sends
// whatever bytes a test wants.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/link_session.h"
#include "link/server/address_checks.h"
#include "link/server/admin_server.h"
#include "link/server/resolver_address_checks.h"
#include "link/server/served_installation.h"
#include "platform/bytes.h"
#include "platform/service_channel.h"
#include "store/account_db_library.h"
#include "store/resolution/address_resolver.h"
#include "store/server_layout.h"
#include "store/settings/settings_store.h"
#include "store/storage/directory_mirror.h"
#include "store/storage/store.h"
#include "support/recording_service_channel.h"
#include "support/temp_dir.h"

namespace corvanta::testing {

inline constexpr std::string_view kAdminName = "admin@example.com";
inline constexpr std::string_view kAdminPassword = "s3cret!";

// An installation in `folder` (Windows form, trailing backslash): layout,
// settings (loaded; no "settings.cfg" means defaults) and store.
class FolderInstallation {
 public:
  explicit FolderInstallation(const std::string& folder);
  FolderInstallation(const FolderInstallation&) = delete;
  FolderInstallation& operator=(const FolderInstallation&) = delete;

  StoreLocks locks;
  ServerLayout layout{locks};
  SettingsStore settings{layout, locks};
  AbsentAccountDbLibrary no_db;
  RecordingServiceChannel channel;
  NullDirectoryMirror mirror;
  Store store{settings, locks, no_db, channel, mirror};
};

// Address checks with a list of administrators and canned answers for the
// rest. The login test is the real password test of an account with the
// given password.
class FakeAddressChecks final : public AddressChecks {
 public:
  struct Admin {
    std::string password;
    bool administrator = true;
  };
  std::optional<AccountRecord> LoginLookup(const AdminLogin& login) override;
  std::optional<AccountRecord> LookupAccount(std::string_view address) override;
  bool CheckAliasFree(std::string_view domain, std::string_view aliases) override;
  bool CheckMailboxConflict(std::string_view mailbox, std::string_view password,
                            std::string_view aliases, int domain_index) override;

  std::map<std::string, Admin> admins;
  std::map<std::string, AccountRecord> addresses;
  bool alias_free = true;
  bool conflict = false;
  std::vector<std::string> calls;  // the questions asked, one line each
  std::vector<AdminLogin> logins;
};

// Collects the server's log lines.
class CollectedLog {
 public:
  ServerLogSink Sink();
  std::vector<std::string> Lines();
  bool Contains(std::string_view text);

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Options for tests: port 0, no login delay.
AdminServerOptions TestServerOptions();

// Which address checks a server answers with.
enum class ServerChecks {
  Fake,      // FakeAddressChecks, with kAdminName as the administrator
  Resolver,  // the installation's own address resolver
};

// An admind server on an installation in `folder` (a new temporary one by
// default), started at once; it serves `extra_roots` (native folders) too.
class AdmindServer {
 public:
  explicit AdmindServer(AdminServerOptions options = TestServerOptions(), std::string folder = {},
                        ServerChecks which = ServerChecks::Fake,
                        const std::vector<std::string>& extra_roots = {});
  ~AdmindServer();

  std::uint16_t Port() const { return server_->Port(); }
  const std::string& Folder() const { return folder_; }
  FolderInstallation& Installation() { return *installation_; }
  Store& GetStore() { return installation_->store; }
  FakeAddressChecks checks;
  CollectedLog log;
  AdminServer& Server() { return *server_; }
  ServedInstallation& Served() { return *served_; }

 private:
  std::optional<TempDir> own_dir_;
  std::string folder_;
  std::unique_ptr<FolderInstallation> installation_;
  std::unique_ptr<AddressResolver> resolver_;
  std::unique_ptr<ResolverAddressChecks> resolver_checks_;
  std::unique_ptr<ServedInstallation> served_;
  std::unique_ptr<AdminServer> server_;
};

// The console's side: an installation of its own (its locks and domain
// table) and a link session.
class ConsoleSide {
 public:
  explicit ConsoleSide(std::string folder = {});

  bool Connect(std::uint16_t port);
  // The login sequence of the connect dialog: CmdNegotiateCompression, CmdGetServerVersion, then
  // CmdLogin with the password as the server's version asks (the MD5 digits from 7.9.1 on). Returns
  // the ResultCode of CmdLogin; nothing when an exchange failed. Without `offer_compression`
  // CmdNegotiateCompression is left out and the link stays plain.
  std::optional<std::int32_t> Login(std::string_view name, std::string_view password,
                                    bool offer_compression = true);
  // Connect and log on as kAdminName.
  bool LogOn(std::uint16_t port, bool offer_compression = true);

  std::optional<TempDir> own_dir;
  std::unique_ptr<FolderInstallation> installation;
  LinkSession link;
};

// A client that speaks raw bytes to a server.
class RawClient {
 public:
  explicit RawClient(std::uint16_t port);
  ~RawClient();
  bool connected() const { return fd_ >= 0; }

  bool Send(std::string_view bytes);
  // Sends one command buffer as a frame.
  bool SendCommand(std::string_view buffer, bool compressed = false);
  // The next reply frame's buffer; nothing when the connection ended first.
  std::optional<Bytes> ReadReply(bool compressed = false);
  // One exchange.
  std::optional<Bytes> Exchange(std::string_view buffer, bool compressed = false);
  // True when the server closes the connection (within 10 s); any bytes
  // that arrive meanwhile are dropped.
  bool WaitForClose();

 private:
  int fd_ = -1;
};

// Every file below `native_folder` (relative name -> content).
std::map<std::string, Bytes> SnapshotFiles(const std::string& native_folder);

// TestServerOptions serving TLS with a fresh self-signed certificate, whose
// PEM files are written into `native_folder` as "admind.crt" and "admind.key".
AdminServerOptions TlsServerOptions(const std::string& native_folder);

// A buffer of `code` alone, zero-filled to `length`.
Bytes CommandBytes(std::int32_t code, std::size_t length);
std::int32_t ResultOf(std::string_view reply);

}  // namespace corvanta::testing
