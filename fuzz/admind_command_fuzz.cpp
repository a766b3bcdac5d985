// Feeds arbitrary request buffers to admind's dispatcher as a logged-in
// session sends them, on an installation of its own (a folder
// "admind_fuzz_home" in the current folder, made afresh when the run
// starts: settings, the domain example.com with two accounts). The input is
// the request itself; when its command code is in the command table, the
// buffer is cut or padded with zero bytes to a length the command accepts,
// so that every input reaches the command's decoder and handler. Every
// reply must start with a ResultCode.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_seeds.h"
#include "link/account_commands.h"
#include "link/domain_commands.h"
#include "link/file_commands.h"
#include "link/login_commands.h"
#include "link/remote_account_commands.h"
#include "link/server/address_checks.h"
#include "link/server/command_table.h"
#include "link/server/served_installation.h"
#include "link/service_commands.h"
#include "link/settings_commands.h"
#include "platform/service_channel.h"
#include "platform/share_connection.h"
#include "platform/win_path.h"
#include "store/account_db_library.h"
#include "store/records/account_conversions.h"
#include "store/records/domain_record.h"
#include "store/records/remote_account_record.h"
#include "store/server_layout.h"
#include "store/settings/settings_store.h"
#include "store/storage/directory_mirror.h"
#include "store/storage/store.h"

namespace {

using namespace corvanta;
using namespace corvanta::records;

// An upload of a large list file is the largest request.
constexpr std::size_t kInputSize = 256 * 1024;

// A share connector whose Connect returns false for every share, so resolving the startup paths
// never connects to a share.
class NoShares final : public ShareConnector {
 public:
  bool Connect(std::string_view, std::string_view, std::string_view) override { return false; }
};

// Depends on the current folder when called; MakeSeeds and Served both use it, so the file paths
// in the seeds name files of the installation only when seeds are written and the fuzzer runs from
// the same folder.
std::string HomeFolder() {
  return (std::filesystem::current_path() / "admind_fuzz_home").string();
}

// Every demo account gets the password "Secret1!", the same one the login-conflict seed sends; the
// result of SetNameComment is ignored.
AccountRecord DemoAccount(std::string_view alias, AccountVariant variant) {
  AccountRecord record = NewAccountRecord(variant, "Secret1!");
  record.Set(account::common::Alias, alias);
  (void)SetNameComment(record, "Demo account", std::nullopt);
  return record;
}

// A setup failure ends the process with status 2, unlike the std::abort that marks a finding in
// the checks.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "admind_command_fuzz: %s\n", what);
  std::exit(2);
}

// The installation and the logged-in session the inputs run against.
struct Served {
  // Members are built in declaration order, and later ones take references to earlier ones (layout
  // to locks, settings to layout and locks, store to five members before it), so this order must
  // be kept.
  StoreLocks locks;
  ServerLayout layout{locks};
  SettingsStore settings{layout, locks};
  AbsentAccountDbLibrary no_db;
  NoServiceChannel services;
  NullDirectoryMirror mirror;
  Store store{settings, locks, no_db, services, mirror};
  NoAddressChecks checks;
  // Made last in the constructor, once the store already holds the domain and the accounts.
  std::unique_ptr<ServedInstallation> installation;
  AdminServerOptions options;
  SessionState session;

  Served() {
    const std::string home = HomeFolder();
    std::error_code error;
    // The same error_code goes to both calls; create_directories clears it on success, so only a
    // failure to create the folder stops the run.
    std::filesystem::remove_all(home, error);
    std::filesystem::create_directories(home, error);
    if (error) Fail("cannot create the installation folder");
    NoShares shares;
    layout.ResolveStartupPaths(FromNativePath(home), shares);
    // Round 0 loads the settings, sets a relative archive path and saves; round 1 loads that saved
    // file and saves it again, so the run starts from settings that went through a save and a
    // load.
    for (int round = 0; round < 2; ++round) {
      if (!settings.LoadSettings(false, false).ok) Fail("cannot load the settings");
      if (round == 0) settings.Record().Set(settings_fields::ArchivePath, "archive\\");
      if (!settings.SaveSettings().ok()) Fail("cannot save the settings");
    }
    const ServerPaths& p = layout.Paths;
    // Created only after the settings are loaded and saved, and the run stops if any of the four
    // folders cannot be made.
    for (const std::string* folder : {&p.ConfigDir, &p.MailDir, &p.LogDir, &p.TempDir})
      if (!EnsureFolder(*folder)) Fail("cannot create the installation's folders");
    // Short-circuits at the first failure: the domain is added, the settings are saved, then
    // domain record 0, the domain just added, is written.
    if (!store.Domains().AddDomain("example.com") || !settings.SaveSettings().ok() ||
        !store.WriteDomainRecord(DefaultDomainRecord(), 0).ok())
      Fail("cannot add the domain");
    // Both accounts go into domain 0; "john" is the alias the address, alias and login seeds name.
    if (!store.SaveAccount(0, DemoAccount("john", AccountVariant::User), -1).ok() ||
        !store.SaveAccount(0, DemoAccount("sales", AccountVariant::MailingList), -1).ok())
      Fail("cannot add the accounts");
    installation = std::make_unique<ServedInstallation>(store, locks, checks, services);
    session.logged_in = true;
    session.admin_name = "admin@example.com";
    // Grants every memory request of any size, so a handler is never refused for memory.
    session.reserve_memory = [](std::size_t) { return true; };
  }
};

// Reads the command code from the first four bytes, low byte first: bytes 05 01 00 00 give code
// 0x105. For a known code, zero bytes are appended up to min_length and the request is cut to
// max_length; an unknown code leaves the input as it is.
std::string RequestOfLength(std::string_view input) {
  std::string request(input);
  // Inputs shorter than a code reach Dispatch unchanged.
  if (request.size() < 4) return request;
  if (const CommandEntry* entry = FindCommand(static_cast<std::int32_t>(
          static_cast<std::uint32_t>(static_cast<std::uint8_t>(request[0])) |
          static_cast<std::uint32_t>(static_cast<std::uint8_t>(request[1])) << 8 |
          static_cast<std::uint32_t>(static_cast<std::uint8_t>(request[2])) << 16 |
          static_cast<std::uint32_t>(static_cast<std::uint8_t>(request[3])) << 24))) {
    if (request.size() < entry->min_length) request.resize(entry->min_length, '\0');
    if (request.size() > entry->max_length) request.resize(entry->max_length);
  }
  return request;
}

// Resolves the same home folder as Served, so the file seeds below carry the installation's real
// config and temp paths.
void MakeSeeds(fuzz::SeedWriter& seeds) {
  NoShares shares;
  StoreLocks locks;
  ServerLayout layout(locks);
  layout.ResolveStartupPaths(FromNativePath(HomeFolder()), shares);
  const std::string config = layout.Paths.ConfigDir;
  const AccountRecord account = DemoAccount("anna", AccountVariant::User);
  const DomainRecord domain = DefaultDomainRecord();

  seeds.Add(BuildGetSettingsRequest().View());
  seeds.Add(BuildGetDomainRequest(0).View());
  seeds.Add(BuildSaveDomainRequest(0, domain).View());
  seeds.Add(BuildDeleteDomainRequest(1).View());
  seeds.Add(BuildGetDomainBindingRequest(0).View());
  seeds.Add(BuildSetDomainBindingRequest(0, "192.0.2.1").View());
  seeds.Add(BuildGetDomainTableRequest(0).View());
  seeds.Add(BuildRegisterDomainNameRequest("example.org").View());
  seeds.Add(BuildRenameDomainRequest("example.org", "example.net").View());
  seeds.Add(BuildMakePrimaryDomainRequest(0).View());
  seeds.Add(BuildSaveAccountRequest(-1, 0, account).View());
  seeds.Add(BuildDeleteAccountRequest(1, 0).View());
  seeds.Add(BuildOpenAccountListRequest(0, "example.com", "", 0).View());
  seeds.Add(BuildNextAccountRequest().View());
  seeds.Add(BuildCloseAccountListRequest().View());
  seeds.Add(BuildCountUserAccountsRequest("example.com").View());
  seeds.Add(BuildCheckLoginConflictRequest("john", "Secret1!", "john", 0).View());
  seeds.Add(BuildCheckAliasFreeRequest("john", "example.com").View());
  seeds.Add(BuildResolveAddressRequest("john@example.com").View());
  seeds.Add(BuildApplyDefaultsRequest(account, "default", "example.com").View());
  seeds.Add(BuildApplyDefaultsRequest(domain, "default", "example.com").View());
  seeds.Add(BuildSaveAccountByAddressRequest("anna@example.com", account).View());
  seeds.Add(BuildSaveRemoteAccountRequest(-1, NewRemoteAccountRecord()).View());
  seeds.Add(BuildGetRemoteAccountRequest(0).View());
  seeds.Add(BuildDeleteRemoteAccountRequest(0).View());
  seeds.Add(BuildServiceCountersRequest().View());
  seeds.Add(BuildServiceStatesRequest(false, {}).View());
  seeds.Add(BuildPostServiceMessageRequest(0, 1, 0, 0).View());
  seeds.Add(BuildNegotiateCompressionRequest(true).View());
  seeds.Add(BuildGetServerVersionRequest().View());
  // The file request builders return an optional; a request they cannot build gives no seed.
  if (const auto request = BuildDownloadFileRequest(config + "settings.cfg"))
    seeds.Add(request->View());
  if (const auto request = BuildFindFreeFileNameRequest(1, config, ".txt"))
    seeds.Add(request->View());
  // A header announcing 5 bytes, followed by those 5 bytes.
  if (const auto header = BuildUploadFileHeader(config + "notes.txt", false, 5))
    seeds.Add(std::string(header->View()) + "hello");
  if (const auto request = BuildDeleteFolderTreeRequest(layout.Paths.TempDir + "old", ""))
    seeds.Add(request->View());
  // Every other command with zero parameters.
  for (const CommandEntry& entry : CommandTable()) {
    // Relies on every table entry's min_length being at least 4, since the code's four bytes are
    // written in place.
    std::string request(entry.min_length, '\0');
    for (int i = 0; i < 4; ++i)
      request[i] = static_cast<char>(static_cast<std::uint32_t>(entry.code) >> (8 * i));
    seeds.Add(request);
  }
}

}  // namespace

// Defines LLVMFuzzerInitialize, which runs seed mode before any input.
CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built on the first input and never deleted, so the installation persists and whatever one
  // input changes (saved accounts, deleted domains) is seen by later inputs.
  static Served* served = new Served();
  const std::string request =
      RequestOfLength(std::string_view(reinterpret_cast<const char*>(data), size));
  CommandContext context{*served->installation, served->session, served->options};
  // Holds the installation's command lock across the refresh and the dispatch.
  std::lock_guard lock(served->installation->CommandLock());
  served->installation->RefreshIfChanged();
  const DispatchOutcome outcome = Dispatch(context, request);
  // Every reply must be at least kResultCodeSize bytes long; a shorter one counts as a finding.
  if (outcome.reply.size() < kResultCodeSize) std::abort();
  // Cleared so reply content left by one input does not carry into the next.
  served->session.reply_content.clear();
  return 0;
}
