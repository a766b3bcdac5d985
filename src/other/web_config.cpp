/*
 * Reads and writes the web service's sectioned configuration text. BlockReader walks the text line
 * by line and routes each key to the field of the current TWebHost for its section. It decodes
 * each virtual host's Base64 block with a nested reader, and keeps every line it does not take.
 * BlockWriter emits the known sections in a fixed order, nests each virtual host's block as
 * Base64, and replays the kept lines after the known ones. TWebConfig holds the hosts, with entry
 * 0 as the nameless default site, and a name index that Add, Replace, Remove and Reindex keep in
 * step.
 */
#include "other/web_config.h"

#include <algorithm>
#include <array>

#include "platform/ansi_text.h"
#include "platform/base64.h"
#include "store/text_conventions.h"

namespace corvanta {

namespace {

constexpr std::string_view kSettings = "[Settings]";
constexpr std::string_view kVirtualHost = "[Virtual-Host]";
constexpr std::string_view kFilter = "[Filter]";
constexpr std::string_view kHeaders = "[Headers]";
constexpr std::string_view kRedirect = "[Redirect]";
constexpr std::string_view kMime = "[MIME]";
constexpr std::string_view kDefault = "[Default]";
constexpr std::string_view kAlias = "[Alias]";
constexpr std::string_view kAuthUsers = "[Auth-Users]";
constexpr std::string_view kIPRestriction = "[IP-Restriction]";
constexpr std::string_view kErrors = "[Errors]";

// In the order the writer puts them.
constexpr std::array kKnownSections = {kSettings,  kVirtualHost,   kFilter,  kHeaders,
                                       kRedirect,  kMime,          kDefault, kAlias,
                                       kAuthUsers, kIPRestriction, kErrors};

// Fresh copies these into every new host. A [MIME] key for the same extension replaces its entry
// in place through SetMimeType rather than adding a second one.
constexpr std::pair<std::string_view, std::string_view> kDefaultMime[] = {
    {".html", "text/html"},
    {".htm", "text/html"},
    {".txt", "text/plain"},
    {".gif", "image/gif"},
    {".jpg", "image/jpeg"},
    {".js", "application/x-javascript"},
    {".css", "text/css"},
    {".wml", "text/vnd.wap.wml"},
    {".wmls", "text/vnd.wap.wmlscript"},
    {".wbmp", "image/vnd.wap.wbmp"},
};

// The known section `header` names, in its written spelling; the header
// itself when it names none.
std::string_view CanonicalSection(std::string_view header) {
  // Matching ignores case, so "[mime]" becomes "[MIME]". ReadKey and IsKnownSection can then
  // compare section names exactly.
  for (std::string_view known : kKnownSections)
    if (EqualsNoCase(known, header)) return known;
  return header;
}

// An exact comparison is enough because section_ holds the canonical spelling for every known
// section.
bool IsKnownSection(std::string_view header) {
  return std::any_of(kKnownSections.begin(), kKnownSections.end(),
                     [&](std::string_view known) { return known == header; });
}

// "C:\web" becomes "C:\web\", and an empty text becomes a lone backslash.
std::string WithTrailingBackslash(std::string text) {
  if (text.empty() || text.back() != '\\') text += '\\';
  return text;
}

// Lines go to the first group whose section matches, ignoring case, or else to a new group at the
// end. That order is the order in which unknown sections are written back.
void KeepLine(TWebHost& host, std::string_view section, std::string_view line) {
  for (TWebKeptLines& kept : host.Kept) {
    if (EqualsNoCase(kept.section, section)) {
      kept.lines.emplace_back(line);
      return;
    }
  }
  host.Kept.push_back({std::string(section), {std::string(line)}});
}

// Splits `text` at the first `separator`: the part before it and the rest
// (empty when there is none).
std::pair<std::string, std::string> SplitFirst(std::string_view text, char separator) {
  // "a=b=c" gives "a" and "b=c".
  const std::size_t at = text.find(separator);
  if (at == std::string_view::npos) return {std::string(text), {}};
  return {std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
}

// The value before the last "|" of a virtual-host line, and the rest.
std::pair<std::string, std::string> SplitLastBar(std::string_view text) {
  // Taking the last bar lets the folder itself hold "|", since the Base64 text after it never
  // contains one.
  const std::size_t at = text.rfind('|');
  if (at == std::string_view::npos) return {std::string(text), {}};
  return {std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
}

// Fills one TWebHost from one block. section_ and in_section_ carry the current section from line
// to line, so lines must arrive in file order.
class BlockReader {
 public:
  // `config` is set for the file itself (the top-level block).
  BlockReader(TWebHost& host, TWebConfig* config) : host_(host), config_(config) {}

  // Splits at LF and drops one trailing CR, so LF and CR LF files read alike. A final LF adds no
  // empty line, and an empty text reads nothing.
  void Read(std::string_view text) {
    std::size_t from = 0;
    while (from < text.size()) {
      std::size_t end = text.find('\n', from);
      if (end == std::string_view::npos) end = text.size();  // a last line without LF
      std::string_view raw = text.substr(from, end - from);
      if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
      ReadLine(raw);
      from = end + 1;
    }
  }

 private:
  void ReadLine(std::string_view raw) {
    // Comments are stripped before the blank test, so a line holding only a "#" or "//" comment
    // counts as empty for sectioning.
    const std::string line = Trim(StripComments(Trim(raw)));
    if (line.empty()) {
      // An empty line ends the section; a comment line stays with it.
      if (!Trim(raw).empty()) KeepLine(host_, section_, raw);
      in_section_ = false;
      return;
    }
    // After an empty line, or at the start, the next line opens a section. A "[" line names it;
    // any other line falls into [Settings] and is then read as a key of it.
    if (!in_section_) {
      in_section_ = true;
      // A bracket line only names a section in this position. Inside a section it is read as an
      // ordinary key line.
      if (line.front() == '[') {
        section_ = std::string(CanonicalSection(line));
        return;
      }
      section_ = std::string(kSettings);
    }
    // StripComments leaves ";" lines in place, so they are kept here as written.
    if (line.front() == ';') {
      KeepLine(host_, section_, raw);
      return;
    }
    const auto [key_part, value_part] = SplitFirst(line, '=');
    const std::string key = Trim(key_part);
    const std::string value = Trim(value_part);
    // The raw line, not the trimmed one, is kept, so the hand formatting is written back
    // unchanged.
    if (!ReadKey(line, key, value)) KeepLine(host_, section_, raw);
  }

  // False when the line was not taken (it is kept as written).
  bool ReadKey(const std::string& line, const std::string& key, const std::string& value) {
    TWebHost& h = host_;
    // Each known section appends to its own list, and names compare exactly because section_ is
    // canonical.
    if (section_ == kAlias) {
      if (value.empty() || key.empty()) return false;
      // For "/Img=C:/pics" the alias becomes "Img" and then "img\", and the folder becomes
      // "C:\pics\".
      std::string alias = ReplaceAll(key, "/", "\\");
      if (alias.front() == '\\') alias.erase(0, 1);
      h.Aliases.push_back({LowerAnsi(WithTrailingBackslash(alias)),
                           WithTrailingBackslash(ReplaceAll(value, "/", "\\"))});
    } else if (section_ == kDefault) {
      // Only the key is used; anything after "=" is dropped.
      h.Documents.push_back(LowerAnsi(key));
    } else if (section_ == kIPRestriction) {
      // LeadingInteger gives 0 for a missing or non-numeric value, so such a rule reads as access
      // 0.
      h.IPRestrictions.push_back({LowerAnsi(key), static_cast<int>(LeadingInteger(value))});
    } else if (section_ == kMime) {
      if (key.empty()) return false;
      h.SetMimeType(key, value);
    } else if (section_ == kRedirect) {
      h.Redirects.push_back({LowerAnsi(key), value});
    } else if (section_ == kHeaders) {
      // The whole line is stored, so "X-Frame-Options=DENY" stays one string. The writer puts it
      // back as a key with no value.
      h.Headers.push_back(line);
    } else if (section_ == kFilter) {
      // ".php=C:\php\php.exe|-f" gives the application and "-f". Without a "|" the parameter is
      // empty, and the writer then leaves the bar out.
      const auto [application, parameter] = SplitFirst(value, '|');
      h.Filters.push_back({LowerAnsi(key), LowerAnsi(application), LowerAnsi(parameter)});
    } else if (section_ == kAuthUsers) {
      h.AuthUsers.push_back({LowerAnsi(key), value});
    } else if (section_ == kErrors) {
      // "404=1;C:\err\404.htm" gives source 1 and the file. A value without ";" takes its source
      // from the leading digits and has empty text.
      const auto [source, text] = SplitFirst(value, ';');
      h.Errors.push_back({key, static_cast<int>(LeadingInteger(source)), text});
    } else if (section_ == kVirtualHost) {
      return ReadVirtualHostLine(key, value);
    } else {
      // Any other section, [Settings] or one not listed above, goes to ReadSettingsKey.
      return ReadSettingsKey(key, value);
    }
    return true;
  }

  bool ReadVirtualHostLine(const std::string& key, const std::string& value) {
    // A key with "/" is a virtual directory. The writer produces "/docs" for the default site and
    // "site/docs" inside a host's block.
    const std::size_t slash = key.find('/');
    if (slash != std::string::npos) {
      const std::string name = key.substr(0, slash);
      TWebPair dir{ReplaceAll(key.substr(slash + 1), "/", "\\"), SplitLastBar(value).first};
      // Inside a host's own block the directory is that host's; at the top
      // the name says whose it is.
      if (!config_ || name.empty()) {
        host_.VirtualDirs.push_back(std::move(dir));
        return true;
      }
      // The named host must already have been read from an earlier line; otherwise the line is
      // kept.
      const int index = config_->FindHost(name);
      if (index <= 0) return false;
      // Host gives only const access, so the entry is copied, changed and put back through
      // Replace.
      TWebHost owner = config_->Host(static_cast<std::size_t>(index));
      owner.VirtualDirs.push_back(std::move(dir));
      config_->Replace(static_cast<std::size_t>(index), std::move(owner));
      return true;
    }
    // Host lines are only taken at the top level. Inside a host's block, and for an empty name,
    // they are kept as lines.
    if (!config_ || key.empty()) return false;
    const auto [path, encoded] = SplitLastBar(value);
    const auto block = Base64Decode(encoded);
    if (!block) return false;  // damaged: the line is kept as it is
    TWebHost vhost = TWebHost::Fresh();
    vhost.Name = key;
    vhost.DefaultPath = path;
    // An empty block marks the host as using the global settings. A non-empty block starts false
    // and its own UseGlobal key decides.
    vhost.UseGlobal = block->empty();
    // The nested reader has no config, so a host's block cannot add hosts, and its top-only keys
    // stay as kept lines.
    BlockReader(vhost, nullptr).Read(*block);
    // A repeated host name replaces the first entry of that name instead of adding a second.
    const int index = config_->FindHost(key);
    if (index > 0)
      config_->Replace(static_cast<std::size_t>(index), std::move(vhost));
    else
      config_->Add(std::move(vhost));
    return true;
  }

  bool ReadSettingsKey(const std::string& key, const std::string& value) {
    TWebHost& h = host_;
    // Only exactly "1" is true; "0", "yes" or an empty value read as false.
    const bool on = value == "1";
    const auto number = [&] { return static_cast<int>(LeadingInteger(value)); };
    const auto is = [&](std::string_view name) { return EqualsNoCase(key, name); };
    // Keys match ignoring case. HTTP10, Restart_ISAPI and DefaultPath are only taken at the top,
    // so inside a host's block they fall through and are kept.
    if (is("NoKeepOpenHTTP"))
      h.NoKeepOpenHTTP = on;
    else if (is("NoScripts"))
      h.NoScripts = on;
    else if (is("Logging"))
      h.Logging = on;
    else if (is("UseGlobal"))
      h.UseGlobal = on;
    else if (is("AuthAdmin"))
      h.AuthAdmin = on;
    else if (is("AuthDomainAdmin"))
      h.AuthDomainAdmin = on;
    else if (is("AuthUser"))
      h.AuthUser = on;
    else if (is("ExpireMode"))
      h.ExpireMode = number();
    else if (is("ExpireMins"))
      h.ExpireMins = number();
    else if (is("AuthMode"))
      h.AuthMode = number();
    else if (is("LoggingPath"))
      h.LoggingPath = value;
    else if (is("Description"))
      h.Description = value;
    else if (config_ && is("HTTP10"))
      config_->HTTP10 = on;
    else if (config_ && is("Restart_ISAPI"))
      config_->RestartISAPI = number();
    else if (config_ && is("DefaultPath"))
      h.DefaultPath = value;
    else
      return false;
    return true;
  }

  TWebHost& host_;
  TWebConfig* config_;
  // Lines before any header belong to [Settings].
  std::string section_{kSettings};
  bool in_section_ = false;
};

// Appends one block to out_. Write calls itself on a fresh string for each virtual host to build
// that host's Base64 value.
class BlockWriter {
 public:
  explicit BlockWriter(std::string& out) : out_(out) {}

  // Only the top block carries the file-wide keys and the host lines. Known sections follow in
  // kKnownSections order, each followed by its kept lines, and unknown sections come last.
  void Write(const TWebConfig& config, const TWebHost& h, bool top) {
    out_ += kSettings;
    out_ += "\r\n";
    if (top) {
      Line("Restart_ISAPI", std::to_string(config.RestartISAPI));
      Line("HTTP10", Flag(config.HTTP10));
      Line("DefaultPath", h.DefaultPath);
    }
    Line("NoKeepOpenHTTP", Flag(h.NoKeepOpenHTTP));
    Line("NoScripts", Flag(h.NoScripts));
    Line("Logging", Flag(h.Logging));
    Line("LoggingPath", h.LoggingPath);
    Line("ExpireMode", std::to_string(h.ExpireMode));
    Line("ExpireMins", std::to_string(h.ExpireMins));
    Line("UseGlobal", Flag(h.UseGlobal));
    Line("Description", h.Description);
    Line("AuthMode", std::to_string(h.AuthMode));
    Line("AuthAdmin", Flag(h.AuthAdmin));
    Line("AuthDomainAdmin", Flag(h.AuthDomainAdmin));
    Line("AuthUser", Flag(h.AuthUser));
    Kept(h, kSettings);

    Section(kVirtualHost);
    for (const TWebPair& dir : h.VirtualDirs)
      Line(h.Name + "/" + ReplaceAll(dir.key, "\\", "/"), dir.value);
    if (top) {
      // The loop starts at 1 because entry 0 is the block being written.
      for (std::size_t i = 1; i < config.Hosts().size(); ++i) {
        const TWebHost& vhost = config.Host(i);
        std::string block;
        BlockWriter(block).Write(config, vhost, false);
        // Gives a line such as "site=D:\site|<Base64 of the host's block>".
        Line(vhost.Name, vhost.DefaultPath + "|" + Base64Encode(block));
      }
    }
    Kept(h, kVirtualHost);

    Section(kFilter);
    for (const TWebFilter& f : h.Filters)
      Line(f.extension, f.parameter.empty() ? f.application : f.application + "|" + f.parameter);
    Kept(h, kFilter);
    Section(kHeaders);
    for (const std::string& header : h.Headers) Line(header, {});
    Kept(h, kHeaders);
    Pairs(h, kRedirect, h.Redirects);
    Pairs(h, kMime, h.MimeTypes);
    Section(kDefault);
    for (const std::string& document : h.Documents) Line(document, {});
    Kept(h, kDefault);
    Pairs(h, kAlias, h.Aliases);
    Pairs(h, kAuthUsers, h.AuthUsers);
    Section(kIPRestriction);
    for (const TWebIPRule& rule : h.IPRestrictions) Line(rule.ip, std::to_string(rule.access));
    Kept(h, kIPRestriction);
    Section(kErrors);
    for (const TWebError& e : h.Errors) Line(e.error, std::to_string(e.source) + ";" + e.value);
    Kept(h, kErrors);

    // Sections the console does not know, in the order they were read.
    for (const TWebKeptLines& kept : h.Kept) {
      // Kept lines of known sections were already written after their own section.
      if (IsKnownSection(kept.section)) continue;
      Section(kept.section);
      for (const std::string& line : kept.lines) Raw(line);
    }
    out_ += "\r\n";
  }

 private:
  static std::string Flag(bool on) { return on ? "1" : "0"; }

  void Section(std::string_view header) {
    out_ += "\r\n";
    out_ += header;
    out_ += "\r\n";
  }
  // An empty value writes the key alone with no "=", which reads back as an empty value.
  void Line(std::string_view key, std::string_view value) {
    out_ += EscapeCommentMarkers(key);
    if (!value.empty()) {
      out_ += '=';
      out_ += EscapeCommentMarkers(value);
    }
    out_ += "\r\n";
  }
  void Raw(std::string_view line) {
    // Kept lines go out exactly as they were read, without escaping, since they were stored raw.
    out_ += line;
    out_ += "\r\n";
  }
  void Kept(const TWebHost& h, std::string_view section) {
    for (const TWebKeptLines& kept : h.Kept)
      if (kept.section == section)
        for (const std::string& line : kept.lines) Raw(line);
  }
  void Pairs(const TWebHost& h, std::string_view section, const std::vector<TWebPair>& pairs) {
    Section(section);
    for (const TWebPair& pair : pairs) Line(pair.key, pair.value);
    Kept(h, section);
  }

  std::string& out_;
};

}  // namespace

TWebHost TWebHost::Fresh() {
  TWebHost host;
  for (const auto& [extension, type] : kDefaultMime)
    host.MimeTypes.push_back({std::string(extension), std::string(type)});
  return host;
}

void TWebHost::SetMimeType(std::string_view extension, std::string_view type) {
  // Keys compare after lower-casing, so ".HTML" replaces the ".html" entry.
  const std::string key = LowerAnsi(extension);
  for (TWebPair& mime : MimeTypes) {
    if (mime.key == key) {
      mime.value = LowerAnsi(type);
      return;
    }
  }
  MimeTypes.push_back({key, LowerAnsi(type)});
}

void TWebConfig::EnsureDefaultSite() {
  // Leaves an existing list untouched.
  if (hosts_.empty()) Add(TWebHost::Fresh());
}

std::size_t TWebConfig::Add(TWebHost host) {
  // The first entry is the default site and never has a name.
  if (hosts_.empty()) host.Name.clear();
  hosts_.push_back(std::move(host));
  const std::size_t index = hosts_.size() - 1;
  // emplace keeps an existing mapping, so when names repeat FindHost returns the lower index.
  if (index > 0) index_.emplace(hosts_[index].Name, static_cast<int>(index));
  return index;
}

void TWebConfig::Replace(std::size_t index, TWebHost host) {
  // An index out of range is ignored.
  if (index >= hosts_.size()) return;
  if (index == 0) host.Name.clear();
  // The index is rebuilt only when the name changes.
  const bool renamed = hosts_[index].Name != host.Name;
  hosts_[index] = std::move(host);
  if (renamed) Reindex();
}

bool TWebConfig::Remove(std::size_t index) {
  // The default site cannot be removed. Later indices shift down, hence the reindex.
  if (index == 0 || index >= hosts_.size()) return false;
  hosts_.erase(hosts_.begin() + static_cast<std::ptrdiff_t>(index));
  Reindex();
  return true;
}

void TWebConfig::Clear() {
  hosts_.clear();
  index_.clear();
  // Resets the file-wide values along with the list.
  RestartISAPI = kDefaultRestartISAPI;
  HTTP10 = false;
}

void TWebConfig::Reindex() {
  index_.clear();
  // Entry 0 is skipped because the default site has no name to look up.
  for (std::size_t i = 1; i < hosts_.size(); ++i)
    index_.emplace(hosts_[i].Name, static_cast<int>(i));
}

int TWebConfig::FindHost(std::string_view name) const {
  // "site:8080" is looked up as "site". ":8080" alone counts as empty and gives 0.
  name = name.substr(0, name.find(':'));
  if (name.empty()) return hosts_.empty() ? -1 : 0;
  const auto found = index_.find(std::string(name));
  return found == index_.end() ? -1 : found->second;
}

TWebConfig ReadWebConfig(std::string_view text) {
  TWebConfig config;
  // Entry 0 exists first so that virtual hosts read along the way get indices from 1. The site is
  // read into a separate local because hosts_ may reallocate as hosts are added, which would
  // invalidate a reference into it.
  config.Add(TWebHost::Fresh());
  TWebHost site = TWebHost::Fresh();
  BlockReader(site, &config).Read(text);
  config.Replace(0, std::move(site));
  return config;
}

std::string WriteWebConfig(const TWebConfig& config) {
  std::string out;
  // An empty list writes an empty text, not a bare [Settings] block.
  if (config.Empty()) return out;
  BlockWriter(out).Write(config, config.Host(0), true);
  return out;
}

std::string WebHostCaption(const TWebConfig& config, std::size_t index) {
  if (index == 0) return "[Default]";
  // An index out of range gives an empty caption.
  return index < config.Hosts().size() ? config.Host(index).Name : std::string();
}

}  // namespace corvanta
