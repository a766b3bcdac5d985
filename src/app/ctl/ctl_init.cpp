// init DIR [--demo] [--admin-password PW]
// paths
//
// A new installation: its folders, its settings (and empty domain table)
// as a first save writes them, and the console's installation data in its
// "xml" folder. The demo installs the list-file editor's example files in
// "examples" and adds two domains and accounts of several kinds
// through the same steps as "domain add" and "account add", and makes
// corvanta-standin play its services.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/ctl/ctl_commands.h"
#include "app/ctl/ctl_texts.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/service_kinds.h"
#include "platform/share_connection.h"
#include "platform/win_path.h"
#include "shell/installation_seed.h"
#include "store/server_layout.h"

namespace corvanta::ctl {
namespace {

// One demo account: its address, its kind, and FIELD=VALUE words in the form "account add" takes.
struct DemoAccount {
  const char* address;
  AccountVariant variant;
  std::vector<std::string> fields;
};

// Stops at the first failing add and returns its status; anything added before that stays. The
// first domain added lands at index 0 as the primary domain, and AddDomain refuses a primary
// domain without AdminForward, so each domain here names one.
int AddDemo(CtlSession& session, const std::string& admin_password) {
  const std::vector<std::string> domains[] = {
      {"example.com", "Description=Example company", "AdminForward=admin@example.com"},
      {"example.org", "Description=Example organisation", "AdminForward=info@example.org"},
  };
  for (const auto& domain : domains) {
    // domain[0] is the name; the remaining words are its fields.
    const int status = AddDomain(session, domain[0], Arguments(domain).subspan(1));
    if (status != kExitOk) return status;
  }
  // Without --admin-password, the administrator gets "Password=" with an empty value.
  const DemoAccount accounts[] = {
      {"admin@example.com",
       AccountVariant::User,
       // The administrator logs on to the link with the whole address.
       {"Name=Server Administrator", "Administrator=1", "Mailbox=admin@example.com",
        "Password=" + admin_password}},
      {"john@example.com", AccountVariant::User, {"Name=John Smith"}},
      {"jane@example.com", AccountVariant::User, {"Name=Jane Doe", "DomainAdmin=1"}},
      {"sales@example.com", AccountVariant::MailingList, {"Name=Sales", "Owner=jane@example.com"}},
      {"lists@example.com", AccountVariant::ListServer, {"Name=List server"}},
      {"alerts@example.com", AccountVariant::Notification, {"NotifyTo=admin@example.com"}},
      {"info@example.org", AccountVariant::User, {"Name=Information"}},
      {"files@example.org", AccountVariant::Catalog, {"Name=File catalog"}},
      {"partners@example.org", AccountVariant::StaticRoute, {"Name=Partner relay"}},
  };
  for (const DemoAccount& account : accounts) {
    // Each account goes through AddAccount, the same path as "account add".
    const int status = AddAccount(session, account.address, account.variant, account.fields);
    if (status != kExitOk) return status;
  }
  return kExitOk;
}

// The demo's services are stand-ins: a link named after each service's
// program points at corvanta-standin (in the helper programs' folder, or
// beside corvanta-ctl), and the process back end runs them
// ("services.conf").
int InstallStandIns(const CtlEnvironment& environment, CtlOutput& output, const std::string& home) {
  // library_dir is used when it is set, otherwise the folder of corvanta-ctl.
  const std::string& folder =
      environment.library_dir.empty() ? environment.program_dir : environment.library_dir;
  const std::filesystem::path standin = std::filesystem::path(folder) / "corvanta-standin";
  std::error_code error;
  if (!std::filesystem::exists(standin, error)) {
    output.Note("no " + standin.string() + ": the demo has no services to start");
    return kExitOk;
  }
  for (const ServiceKindInfo& service : RunnableServices()) {
    const std::filesystem::path link = std::filesystem::path(home) / service.program;
    std::filesystem::create_symlink(std::filesystem::absolute(standin, error), link, error);
    if (error) return output.Fail("cannot link " + link.string() + ": " + error.message());
  }
  // services.conf is written only after every link exists; it selects the process manager.
  const Status written =
      WriteFileAtomic(FromNativePath((std::filesystem::path(home) / "services.conf").string()),
                      "# The demo's services are corvanta-standin processes.\nmanager = process\n");
  if (!written.ok()) return output.Fail(written.message());
  return kExitOk;
}

}  // namespace

// The order is: parse, create the folder, create the local session (settings and empty domain
// table), seed the console data, then add the demo extras. --admin-password without --demo is a
// usage error.
int RunInit(const CtlEnvironment& environment, CtlOutput& output, Arguments args) {
  CommandArgs command;
  if (Status status = command.Parse(args, {{"--admin-password"}, {"--demo"}}); !status.ok())
    return output.Usage(status.message());
  if (command.Positional().size() != 1) return output.Usage("init needs one folder");
  const bool demo = command.Flag("--demo");
  const auto admin_password = command.Value("--admin-password");
  if (admin_password && !demo) return output.Usage("--admin-password belongs to init --demo");

  std::error_code error;
  // The folder is made absolute so the links and the session do not depend on the working
  // directory.
  const std::string home = std::filesystem::absolute(command.Positional()[0], error).string();
  if (error) return output.Fail("bad folder " + command.Positional()[0]);
  // An existing folder is accepted; create_directories does not fail for it.
  std::filesystem::create_directories(home, error);
  if (error) return output.Fail("cannot create " + home + ": " + error.message());

  CtlSession session(output, environment.library_dir);
  if (Status status = session.CreateLocal(home); !status.ok()) return output.Fail(status.message());
  if (Status status = SeedInstallation(environment.shipped_xml, home); !status.ok())
    return output.Fail(status.message());
  // A plain init ends once the installation data is seeded.
  if (!demo) return kExitOk;
  if (Status status = InstallExamples(environment.shipped_xml, home); !status.ok())
    return output.Fail(status.message());
  if (const int status = InstallStandIns(environment, output, home); status != kExitOk)
    return status;
  return AddDemo(session, admin_password.value_or(std::string()));
}

// Resolves the startup paths of the given home as a fresh layout does and prints them. No session
// or server is involved.
int RunPaths(const std::string& home, CtlOutput& output, Arguments args) {
  if (!args.empty()) return output.Usage("paths takes no arguments");
  StoreLocks locks;
  ServerLayout layout(locks);
  MountedShareConnector shares;
  layout.ResolveStartupPaths(FromNativePath(home), shares);
  const ServerPaths& p = layout.Paths;
  const std::pair<const char*, const std::string*> rows[] = {
      {"ProgramDir", &p.ProgramDir}, {"ConfigDir", &p.ConfigDir},
      {"HtmlDir", &p.HtmlDir},       {"HtmlTempDir", &p.HtmlTempDir},
      {"SpamDir", &p.SpamDir},       {"CalendarDir", &p.CalendarDir},
      {"TempDir", &p.TempDir},       {"MailDir", &p.MailDir},
      {"LogDir", &p.LogDir},         {"ArchiveDir", &p.ArchiveDir},
      {"ForwardDir", &p.ForwardDir}, {"RetryDir", &p.RetryDir},
  };
  std::string json = "{";
  auto row = [&](const char* name, const std::string& value) {
    if (output.Json()) {
      // json starts as "{", so a length above 1 means a pair is already there and needs a comma
      // before the next.
      if (json.size() > 1) json += ',';
      json += JsonString(name) + ":" + JsonString(value);
    } else {
      const std::size_t length = std::string_view(name).size();
      // Pads names to 13 columns with at least one space: "ProgramDir" (10 characters) gets 3
      // spaces, "CalendarDir" (11) gets 2.
      output.Out() << name << std::string(std::max<std::size_t>(1, 13 - length), ' ')
                   << PrintableText(value) << '\n';
    }
  };
  // Each path is shown in the native form of the platform.
  for (const auto& [name, value] : rows) row(name, NativePath(*value));
  // ServerTitle is printed only when the layout has one.
  if (!layout.Text.ServerTitle.empty()) row("ServerTitle", AnsiToUtf8(layout.Text.ServerTitle));
  // In JSON mode every row goes into one object, printed once at the end.
  if (output.Json()) output.Out() << json << "}\n";
  return kExitOk;
}

}  // namespace corvanta::ctl
