/*
 * Converts the FTP server's XML configuration text to a TFTPConfig and back. ReadFtpConfig parses
 * the document and passes each child of the first "FTP" element to ReadSite, which fills the
 * site's users, sync jobs and lists through ReadUser, ReadSync and ForItems. Each reader also
 * records in a TFTPKept whatever attributes and children it did not interpret. WriteFtpConfig
 * rebuilds the elements in a fixed order through WriteSite, WriteUser and WriteSync, and each
 * writer appends its kept material through RestoreKept after the known elements. Top-level
 * elements other than "FTP" travel as text in Others and are appended after the FTP element.
 */
#include "other/ftp_config.h"

#include <algorithm>
#include <initializer_list>

#include "platform/ansi_text.h"
#include "shell/xml/xml_object.h"

namespace corvanta {

namespace {

// Indexed by FTPFlag, and used both to read and to write the attribute names, so the order here
// decides which attribute fills which flag.
constexpr std::string_view kFlagNames[kFtpFlagCount] = {
    "READ", "RENAME", "WRITE", "DELETE", "APPEND", "LIST", "ACCESS", "MAKEDIR", "REMOVEDIR"};
// Sunday first, matching the order of TFTPSync::Days.
constexpr std::string_view kDayNames[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

using Names = std::initializer_list<std::string_view>;

bool Listed(Names names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Tests presence only, whatever the value, so AttributeFlag can tell an absent flag from one
// written as "0".
bool HasAttribute(const TXMLObject& element, std::string_view name) {
  return std::any_of(element.attributes().begin(), element.attributes().end(),
                     [&](const TXMLAttribute& a) { return a.name == name; });
}

// Attributes not in `attributes`, and every child that is not the first of
// a name in `children`.
TFTPKept KeepUnknown(const TXMLObject& element, Names attributes, Names children) {
  TFTPKept kept;
  for (const TXMLAttribute& attribute : element.attributes())
    if (!Listed(attributes, attribute.name))
      kept.attributes.emplace_back(attribute.name, attribute.value);
  // A known name is still kept when this child is not the first of that name, because the readers
  // see only the first through FindChild. For example, with two NAME children the first fills Name
  // and the second is written back as text after the known children.
  for (const auto& child : element.children())
    if (!Listed(children, child->name()) || element.FindChild(child->name()) != child.get())
      kept.children += child->AsText(true);
  return kept;
}

void RestoreKept(TXMLObject& element, const TFTPKept& kept) {
  // Kept attributes are added after the ones the writer already set, so they follow the known
  // attributes in the output.
  for (const auto& [name, value] : kept.attributes) element.AddAttribute(name, value, false);
  // Parses the kept children's text into the element after the children already added; skipped
  // when nothing was kept.
  if (!kept.children.empty()) element.Parse(kept.children);
}

std::string ChildText(const TXMLObject& element, std::string_view name) {
  const TXMLObject* child = element.FindChild(name);
  // A missing child gives an empty string instead of failing.
  return child ? child->GetText() : std::string();
}

int ChildNumber(const TXMLObject& element, std::string_view name) {
  // Plain cast to int, without the clamping that the proxy reader uses.
  return static_cast<int>(LeadingInteger(ChildText(element, name)));
}

int AttributeNumber(const TXMLObject& element, std::string_view name) {
  return static_cast<int>(LeadingInteger(element.GetAttribute(name)));
}

// A missing flag counts as set.
bool AttributeFlag(const TXMLObject& element, std::string_view name) {
  // No READ attribute gives true, READ="0" gives false, and READ="1" or READ="2" gives true.
  return !HasAttribute(element, name) || LeadingInteger(element.GetAttribute(name)) != 0;
}

std::string Flag(bool on) {
  return on ? "1" : "0";
}

// The items of `element`'s child `list`.
template <typename Visit>
void ForItems(const TXMLObject& element, std::string_view list, Visit visit) {
  // A missing list element means visit is never called. Every direct child counts as an item,
  // whatever its name.
  const TXMLObject* items = element.FindChild(list);
  if (!items) return;
  for (const auto& item : items->children()) visit(*item);
}

TFTPPermission ReadPermission(const TXMLObject& item) {
  TFTPPermission permission;
  // Normalised on read, so "\Pub\" is held and written back as "/pub/".
  permission.Path = NormalizeFtpPath(item.GetAttribute("PATH"));
  for (int f = 0; f < kFtpFlagCount; ++f) permission.Flags[f] = AttributeFlag(item, kFlagNames[f]);
  // Must name PATH plus every entry of kFlagNames, or a flag would be both read and kept, and then
  // written twice.
  permission.Kept = KeepUnknown(item,
                                {"PATH", "READ", "RENAME", "WRITE", "DELETE", "APPEND", "LIST",
                                 "ACCESS", "MAKEDIR", "REMOVEDIR"},
                                {});
  return permission;
}

TFTPAccess ReadUser(const TXMLObject& item) {
  TFTPAccess user;
  user.User = ChildText(item, "USER");
  user.Name = ChildText(item, "NAME");
  user.Pass = ChildText(item, "PASS");
  user.Type = ChildNumber(item, "TYPE");
  user.Account = ChildText(item, "ACCOUNT");
  ForItems(item, "PERMISSIONS",
           [&](const TXMLObject& p) { user.Permissions.push_back(ReadPermission(p)); });
  // The attribute list is empty, so every attribute of a user item is kept.
  user.Kept = KeepUnknown(item, {}, {"USER", "NAME", "PASS", "TYPE", "ACCOUNT", "PERMISSIONS"});
  return user;
}

TFTPSync ReadSync(const TXMLObject& item) {
  TFTPSync sync;
  sync.Description = ChildText(item, "DESCRIPTION");
  // An empty element used when SOURCE or SCHEDULE is missing, so the same reads yield defaults:
  // AttributeFlag makes Recursive and all seven days true.
  static const TXMLObject kNone;
  const TXMLObject* source = item.FindChild("SOURCE");
  const TXMLObject& s = source ? *source : kNone;
  sync.SourceType = AttributeNumber(s, "TYPE");
  sync.Server = s.GetAttribute("SERVER");
  sync.User = s.GetAttribute("USER");
  sync.Pass = s.GetAttribute("PASS");
  sync.Directory = s.GetAttribute("DIRECTORY");
  sync.Recursive = AttributeFlag(s, "RECURSIVE");
  const TXMLObject* destination = item.FindChild("DESTINATION");
  sync.DestDirectory = destination ? destination->GetAttribute("DIRECTORY") : std::string();
  const TXMLObject* schedule = item.FindChild("SCHEDULE");
  const TXMLObject& sc = schedule ? *schedule : kNone;
  for (int d = 0; d < 7; ++d) sync.Days[d] = AttributeFlag(sc, kDayNames[d]);
  sync.Every = AttributeNumber(sc, "EVERY");
  sync.ScheduleType = AttributeNumber(sc, "TYPE");
  // "H:M"; anything else leaves midnight.
  const std::string at = sc.GetAttribute("AT");
  const std::size_t colon = at.find(':');
  // Example "9:05": colon is 1, hours "9", minutes "05", giving 9 and 5. Text such as ":30", "9:",
  // "24:00" or "123:0" fails a test and leaves the fields at zero.
  if (colon != std::string::npos && colon > 0 && colon + 1 < at.size()) {
    const std::string hours = Trim(at.substr(0, colon));
    const std::string minutes = Trim(at.substr(colon + 1));
    const auto digits = [](const std::string& t) {
      return !t.empty() && t.size() <= 2 &&
             std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The digit check guarantees that std::stoi cannot throw here.
    if (digits(hours) && digits(minutes) && std::stoi(hours) < 24 && std::stoi(minutes) < 60) {
      sync.AtHour = std::stoi(hours);
      sync.AtMinute = std::stoi(minutes);
    }
  }
  sync.Kept = KeepUnknown(item, {}, {"DESCRIPTION", "SOURCE", "DESTINATION", "SCHEDULE"});
  return sync;
}

TFTPService ReadSite(const TXMLObject& host) {
  TFTPService site;
  // Keeps the element's own name, so a site not named HOST is written back under that name.
  site.ElementName = host.name();
  site.Name = ChildText(host, "NAME");
  site.Description = ChildText(host, "DESCRIPTION");
  site.Path = ChildText(host, "PATH");
  // The path always ends in a backslash after reading; an empty path becomes a single backslash.
  if (site.Path.empty() || site.Path.back() != '\\') site.Path += '\\';
  site.Welcome = Trim(ChildText(host, "WELCOME"));
  site.MaxUsers = ChildNumber(host, "MAXUSERS");
  site.PassiveFrom = ChildNumber(host, "PASSIVERANGEFROM");
  site.PassiveTo = ChildNumber(host, "PASSIVERANGETO");
  // A zero bound (also a missing or non-numeric child) falls back to the same values as the struct
  // defaults.
  if (site.PassiveFrom == 0) site.PassiveFrom = 4048;
  if (site.PassiveTo == 0) site.PassiveTo = 5191;
  // Only exactly 1 turns logging on; a "2" reads as off and is written back as "0".
  site.Logging = ChildNumber(host, "LOGGING") == 1;
  site.LoggingPath = ChildText(host, "LOGGINGPATH");
  ForItems(host, "IP", [&](const TXMLObject& item) { site.BindIPs.push_back(item.GetText()); });
  ForItems(host, "ALIAS", [&](const TXMLObject& item) {
    site.Aliases.push_back({item.GetAttribute("SOURCE"), item.GetAttribute("DEST")});
  });
  ForItems(host, "IPACCESS", [&](const TXMLObject& item) {
    site.IPAccess.push_back({item.GetAttribute("IP"), AttributeNumber(item, "IPMODE")});
  });
  ForItems(host, "SYNC", [&](const TXMLObject& item) { site.Syncs.push_back(ReadSync(item)); });
  ForItems(host, "ACCESS", [&](const TXMLObject& item) { site.Users.push_back(ReadUser(item)); });
  // Host attributes are all kept, because only child names are listed.
  site.Kept = KeepUnknown(
      host, {},
      {"NAME", "DESCRIPTION", "PATH", "WELCOME", "MAXUSERS", "PASSIVERANGEFROM", "PASSIVERANGETO",
       "LOGGING", "LOGGINGPATH", "IP", "ALIAS", "IPACCESS", "SYNC", "ACCESS"});
  return site;
}

void WriteSync(TXMLObject& list, const TFTPSync& sync) {
  TXMLObject& item = list.AddChild("ITEM");
  item.AddChild("DESCRIPTION", sync.Description);
  TXMLObject& source = item.AddChild("SOURCE");
  source.AddAttribute("TYPE", std::to_string(sync.SourceType));
  source.AddAttribute("SERVER", sync.Server);
  source.AddAttribute("USER", sync.User);
  source.AddAttribute("PASS", sync.Pass);
  source.AddAttribute("DIRECTORY", sync.Directory);
  source.AddAttribute("RECURSIVE", Flag(sync.Recursive));
  item.AddChild("DESTINATION").AddAttribute("DIRECTORY", sync.DestDirectory);
  TXMLObject& schedule = item.AddChild("SCHEDULE");
  // All seven days are written, so none of them reads back through the missing-means-set default.
  for (int d = 0; d < 7; ++d) schedule.AddAttribute(kDayNames[d], Flag(sync.Days[d]));
  schedule.AddAttribute("EVERY", std::to_string(sync.Every));
  schedule.AddAttribute("TYPE", std::to_string(sync.ScheduleType));
  // Written without zero padding, so "09:05" comes back as "9:5"; the values round-trip but the
  // text does not.
  schedule.AddAttribute("AT", std::to_string(sync.AtHour) + ":" + std::to_string(sync.AtMinute));
  RestoreKept(item, sync.Kept);
}

void WriteUser(TXMLObject& list, const TFTPAccess& user) {
  TXMLObject& item = list.AddChild("ITEM");
  item.AddChild("USER", user.User);
  item.AddChild("NAME", user.Name);
  item.AddChild("PASS", user.Pass);
  item.AddChild("TYPE", std::to_string(user.Type));
  item.AddChild("ACCOUNT", user.Account);
  TXMLObject& permissions = item.AddChild("PERMISSIONS");
  for (const TFTPPermission& permission : user.Permissions) {
    TXMLObject& p = permissions.AddChild("ITEM");
    p.AddAttribute("PATH", permission.Path);
    // Every flag is written, so none is read back as the missing default.
    for (int f = 0; f < kFtpFlagCount; ++f)
      p.AddAttribute(kFlagNames[f], Flag(permission.Flags[f]));
    RestoreKept(p, permission.Kept);
  }
  RestoreKept(item, user.Kept);
}

void WriteSite(TXMLObject& ftp, const TFTPService& site) {
  // An empty ElementName falls back to HOST.
  TXMLObject& host = ftp.AddChild(site.ElementName.empty() ? "HOST" : site.ElementName);
  host.AddChild("NAME", site.Name);
  host.AddChild("DESCRIPTION", site.Description);
  host.AddChild("PATH", site.Path);
  host.AddChild("WELCOME", site.Welcome);
  host.AddChild("MAXUSERS", std::to_string(site.MaxUsers));
  host.AddChild("PASSIVERANGEFROM", std::to_string(site.PassiveFrom));
  host.AddChild("PASSIVERANGETO", std::to_string(site.PassiveTo));
  host.AddChild("LOGGING", Flag(site.Logging));
  host.AddChild("LOGGINGPATH", site.LoggingPath);
  // List elements are written even when empty, so reading the file back gives empty vectors.
  TXMLObject& ips = host.AddChild("IP");
  for (const std::string& ip : site.BindIPs) ips.AddChild("ITEM", ip);
  TXMLObject& aliases = host.AddChild("ALIAS");
  for (const TFTPAlias& alias : site.Aliases) {
    TXMLObject& item = aliases.AddChild("ITEM");
    item.AddAttribute("SOURCE", alias.Source);
    item.AddAttribute("DEST", alias.Dest);
  }
  TXMLObject& access = host.AddChild("IPACCESS");
  for (const TFTPIPRule& rule : site.IPAccess) {
    TXMLObject& item = access.AddChild("ITEM");
    item.AddAttribute("IP", rule.IP);
    item.AddAttribute("IPMODE", std::to_string(rule.Mode));
  }
  TXMLObject& syncs = host.AddChild("SYNC");
  for (const TFTPSync& sync : site.Syncs) WriteSync(syncs, sync);
  TXMLObject& users = host.AddChild("ACCESS");
  for (const TFTPAccess& user : site.Users) WriteUser(users, user);
  // Kept host children follow every known child, including the ACCESS list.
  RestoreKept(host, site.Kept);
}

}  // namespace

std::string NormalizeFtpPath(std::string_view path) {
  // Example "\Pub\Music" becomes "/pub/music"; an empty path becomes "/".
  std::string normal = ReplaceAll(LowerAnsi(path), "\\", "/");
  return normal.empty() ? "/" : normal;
}

TFTPConfig ReadFtpConfig(std::string_view text) {
  TFTPConfig config;
  TXMLObject root;
  root.Parse(text);
  // Only the first FTP element is read; any later one goes into Others with the rest.
  const TXMLObject* ftp = root.FindChild("FTP");
  for (const auto& child : root.children())
    if (child.get() != ftp) config.Others += child->AsText(true);
  // Without an FTP element the config has no sites, but Others is still filled.
  if (!ftp) return config;
  // Every child of FTP becomes a site, whatever its element name.
  for (const auto& host : ftp->children()) config.Sites.push_back(ReadSite(*host));
  return config;
}

std::string WriteFtpConfig(const TFTPConfig& config) {
  TXMLObject root;
  TXMLObject& ftp = root.AddChild("FTP");
  for (const TFTPService& site : config.Sites) WriteSite(ftp, site);
  // The FTP element is written even when Sites is empty, and Others always follows it.
  return root.AsText(true) + config.Others;
}

}  // namespace corvanta
