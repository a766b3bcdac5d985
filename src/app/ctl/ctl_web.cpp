// web list | get [NAME]   — the sites of "webserver.cfg"
// ftp list | get NAME     — the sites of "ftpserver.cfg"
//
// Read through the operations, locally or from the server; read only, for
// scripts. Texts are printed in UTF-8, one field per tab-separated column
// (or as JSON with --json).

#include "app/ctl/ctl_commands.h"
#include "link/operations.h"
#include "other/ftp_config.h"
#include "other/web_config.h"
#include "platform/codepage.h"

namespace corvanta::ctl {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The file's text; nothing (with the failure reported) when it could not
// be read. A missing file is an empty text.
std::optional<std::string> ReadConfig(CtlSession& session, std::string_view name) {
  // Config files sit in ConfigDir, and the operations read them locally or from the server, so one
  // path serves both modes.
  const std::string path = session.Layout().Paths.ConfigDir + std::string(name);
  FileRead read = session.Ops().ReadServerFile(path);
  switch (read.outcome) {
    case FileReadOutcome::Read:
      return std::move(read.data);
    // An absent file and a refused read both count as an empty configuration: list prints only its
    // header row and get finds no site. Only a failed read stops the command.
    case FileReadOutcome::Absent:
    case FileReadOutcome::Refused:
      return std::string();
    case FileReadOutcome::Failed:
      break;
  }
  // This is reached only by a failed read. The failure is reported here once, so callers just
  // return kExitFailed on nothing.
  session.Output().Fail("cannot read " + std::string(name));
  return std::nullopt;
}

// Tab-separated form of one row: each column is converted from the ANSI code page to UTF-8 before
// joining, e.g. {"Alias", "/img=C:\img"} prints as Alias, a tab, then /img=C:\img.
void PrintRow(CtlOutput& output, const std::vector<std::string>& columns) {
  std::string line;
  for (const std::string& column : columns) {
    if (!line.empty()) line += '\t';
    line += PrintableText(AnsiToUtf8(column));
  }
  output.Out() << line << '\n';
}

// Without --json each field is its own key-tab-value line. A repeated key such as Alias gives one
// line per entry, in the order WebHostFields or FtpSiteFields built them.
void PrintFields(CtlOutput& output, const Fields& fields) {
  std::vector<std::vector<std::string>> rows;
  if (!output.Json()) {
    for (const auto& [key, value] : fields) PrintRow(output, {key, value});
    return;
  }
  // JSON keeps that order in a single one-line object, so repeated keys appear once per entry.
  // Only the values are converted to UTF-8, because the keys are the fixed ASCII names chosen
  // below.
  output.Out() << "{";
  for (std::size_t i = 0; i < fields.size(); ++i)
    output.Out() << (i ? "," : "") << JsonString(fields[i].first) << ":"
                 << JsonString(AnsiToUtf8(fields[i].second));
  output.Out() << "}\n";
}

// get prints flags as 1 or 0, while the list commands print Y or N.
std::string Flag(bool on) {
  return on ? "1" : "0";
}

// index must be a valid host position, as FindHost and the Hosts() loop supply.
Fields WebHostFields(const TWebConfig& config, std::size_t index) {
  const TWebHost& h = config.Host(index);
  Fields fields = {{"Name", WebHostCaption(config, index)},
                   {"Description", h.Description},
                   {"DefaultPath", h.DefaultPath},
                   {"UseGlobal", Flag(h.UseGlobal)},
                   {"NoKeepOpenHTTP", Flag(h.NoKeepOpenHTTP)},
                   {"NoScripts", Flag(h.NoScripts)},
                   {"Logging", Flag(h.Logging)},
                   {"LoggingPath", h.LoggingPath},
                   {"ExpireMode", std::to_string(h.ExpireMode)},
                   {"ExpireMins", std::to_string(h.ExpireMins)},
                   {"AuthMode", std::to_string(h.AuthMode)},
                   {"AuthAdmin", Flag(h.AuthAdmin)},
                   {"AuthDomainAdmin", Flag(h.AuthDomainAdmin)},
                   {"AuthUser", Flag(h.AuthUser)}};
  // Passwords are not printed.
  for (const TWebPair& user : h.AuthUsers) fields.push_back({"AuthUsers", user.key});
  // Each list entry becomes a field of its own. A filter with extension php, application php.exe
  // and parameter -f prints as Filter php=php.exe|-f.
  for (const TWebFilter& f : h.Filters)
    fields.push_back({"Filter", f.extension + "=" + f.application + "|" + f.parameter});
  for (const std::string& document : h.Documents) fields.push_back({"Default", document});
  for (const TWebPair& a : h.Aliases) fields.push_back({"Alias", a.key + "=" + a.value});
  for (const TWebPair& m : h.MimeTypes) fields.push_back({"MIME", m.key + "=" + m.value});
  for (const std::string& header : h.Headers) fields.push_back({"Header", header});
  for (const TWebPair& r : h.Redirects) fields.push_back({"Redirect", r.key + "=" + r.value});
  for (const TWebPair& v : h.VirtualDirs) fields.push_back({"VirtualDir", v.key + "=" + v.value});
  // Error entries join three parts, e.g. error 404, source 1 and value missing.htm print as
  // 404=1;missing.htm.
  for (const TWebError& e : h.Errors)
    fields.push_back({"Error", e.error + "=" + std::to_string(e.source) + ";" + e.value});
  for (const TWebIPRule& rule : h.IPRestrictions)
    fields.push_back({"IPRestriction", rule.ip + "=" + std::to_string(rule.access)});
  return fields;
}

Fields FtpSiteFields(const TFTPService& s) {
  Fields fields = {{"Name", s.Name},
                   {"Description", s.Description},
                   {"Path", s.Path},
                   {"MaxUsers", std::to_string(s.MaxUsers)},
                   {"PassiveFrom", std::to_string(s.PassiveFrom)},
                   {"PassiveTo", std::to_string(s.PassiveTo)},
                   {"Logging", Flag(s.Logging)},
                   {"LoggingPath", s.LoggingPath}};
  for (const std::string& ip : s.BindIPs) fields.push_back({"IP", ip});
  for (const TFTPAlias& a : s.Aliases) fields.push_back({"Alias", a.Source + "=" + a.Dest});
  for (const TFTPIPRule& r : s.IPAccess)
    fields.push_back({"IPAccess", r.IP + "=" + std::to_string(r.Mode)});
  // A user's permissions follow its User field and repeat the user name before the path, because
  // the flat field list has no nesting.
  for (const TFTPAccess& u : s.Users) {
    fields.push_back({"User", u.User + "=" + std::to_string(u.Type) + ";" + u.Name});
    for (const TFTPPermission& p : u.Permissions) {
      std::string flags;
      // One digit per flag, in the record's order: flags true, false, true give 101.
      for (bool flag : p.Flags) flags += flag ? '1' : '0';
      fields.push_back({"Permission", u.User + ":" + p.Path + "=" + flags});
    }
  }
  for (const TFTPSync& sync : s.Syncs)
    fields.push_back({"Sync", sync.Description + "=" + std::to_string(sync.SourceType) + ";" +
                                  sync.DestDirectory});
  return fields;
}

}  // namespace

int RunWeb(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  // list takes no further word; get takes at most one name.
  if (args.empty() || (args[0] != "list" && args[0] != "get") ||
      (args[0] == "list" && args.size() != 1) || (args[0] == "get" && args.size() > 2))
    return output.Usage("web needs list or get [NAME]");
  const auto text = ReadConfig(session, "webserver.cfg");
  if (!text) return kExitFailed;
  TWebConfig config = ReadWebConfig(*text);
  if (args[0] == "list") {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < config.Hosts().size(); ++i) {
      const TWebHost& h = config.Host(i);
      rows.push_back(
          {WebHostCaption(config, i), h.Description, h.DefaultPath, h.UseGlobal ? "Y" : "N"});
    }
    PrintRows(output, {"Name", "Description", "Path", "DefaultSettings"}, rows);
    return kExitOk;
  }
  // No name and the literal [Default] both search for the empty name.
  const std::string name = args.size() == 2 && args[1] != "[Default]" ? args[1] : std::string();
  const int index = config.FindHost(name);
  // An unknown name fails without printing any field.
  if (index < 0) return output.Fail("no web site " + name);
  PrintFields(output, WebHostFields(config, static_cast<std::size_t>(index)));
  return kExitOk;
}

int RunFtp(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  if (args.empty() || (args[0] != "list" && args[0] != "get") ||
      (args[0] == "list" && args.size() != 1) || (args[0] == "get" && args.size() != 2))
    return output.Usage("ftp needs list or get NAME");
  const auto text = ReadConfig(session, "ftpserver.cfg");
  if (!text) return kExitFailed;
  const TFTPConfig config = ReadFtpConfig(*text);
  if (args[0] == "list") {
    std::vector<std::vector<std::string>> rows;
    for (const TFTPService& s : config.Sites)
      rows.push_back({s.Name, s.Description, s.Path, std::to_string(s.Users.size())});
    PrintRows(output, {"Name", "Description", "Path", "Users"}, rows);
    return kExitOk;
  }
  for (const TFTPService& s : config.Sites) {
    // The name must match exactly, letter case included; the first matching site is printed and
    // the search stops there.
    if (s.Name != args[1]) continue;
    PrintFields(output, FtpSiteFields(s));
    return kExitOk;
  }
  return output.Fail("no FTP site " + args[1]);
}

}  // namespace corvanta::ctl
