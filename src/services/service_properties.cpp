/*
 * Maps each service kind to its settings field names through a fixed table, then moves values
 * between a SettingsRecord and the dialog's ServiceProperties, and splits or rebuilds the bindings
 * file for one kind. Loading turns numbers into decimal texts and keeps the struct defaults where
 * a kind lacks a field. Storing runs CheckServiceProperties first, so a refused port leaves the
 * record untouched. Parsing keeps every line not tagged for the kind in other_lines, which
 * composing writes back ahead of the kind's own entries.
 */
#include "services/service_properties.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/ansi_text.h"
#include "platform/bytes.h"
#include "shell/settings_binding/settings_binding.h"
#include "store/text_conventions.h"

namespace corvanta {
namespace {

namespace sf = settings_fields;

// clang-format off
constexpr std::array<ServicePropertyFields, 7> kFields{{
    {ServiceKind::SMTP, "SMTPPort", "SMTPSSLPort", "SMTPSecondPort", "SMTPAccessGrant",
     "SMTPAccessList", "SMTPThreadCache", "SMTPMaxOut", "SMTPMaxIn", "SMTPLogging",
     "SMTPTrafficLogOff", "SMTP", "SMTPSSL"},
    {ServiceKind::POP3, "POP3Port", "POP3SSLPort", "", "POP3AccessGrant", "POP3AccessList",
     "POP3ThreadCache", "POP3MaxOut", "POP3MaxIn", "POP3Logging", "POP3TrafficLogOff", "POP3",
     "POP3SSL"},
    {ServiceKind::IMAP, "IMAPPort", "IMAPSSLPort", "", "POP3AccessGrant", "POP3AccessList",
     "POP3ThreadCache", "POP3MaxOut", "IMAPMaxIn", "IMAPLogging", "IMAPTrafficLogOff", "IMAP",
     "IMAPSSL"},
    {ServiceKind::Control, "ControlPort", "ControlSSLPort", "", "ControlAccessGrant",
     "ControlAccessList", "ControlThreadCache", "", "ControlMaxIn", "ControlLogging",
     "ControlTrafficLogOff", "Control", "ControlSSL"},
    {ServiceKind::InstantMessaging, "IMPort", "IMSSLPort", "IMServerPort", "IMAccessGrant",
     "IMAccessList", "IMThreadCache", "", "IMMaxIn", "IMLogging", "IMTrafficLogOff", "IM", "IMSSL"},
    {ServiceKind::GroupWare, "GroupWarePort", "", "", "GroupWareAccessGrant",
     "GroupWareAccessList", "GroupWareThreadCache", "", "GroupWareMaxIn", "GroupWareLogging",
     "GroupWareTrafficLogOff", "GW", ""},
    {ServiceKind::LDAP, "LDAPPort", "LDAPSSLPort", "", "LDAPAccessGrant", "LDAPAccessList", "", "",
     "LDAPMaxIn", "LDAPLogging", "", "", ""},
}};
// clang-format on

std::string NumberText(const SettingsRecord& record, std::string_view name,
                       const std::string& otherwise) {
  // A name that FindSettingsField does not find yields `otherwise`, so a kind without the field
  // keeps the default "0" rather than a read value.
  const FieldInfo* info = FindSettingsField(name);
  return info ? std::to_string(ReadNumber(record, *info)) : otherwise;
}

// Only the text's leading integer is written; a name not found writes nothing, so the table's
// empty names never touch the record.
void StoreNumber(SettingsRecord& record, std::string_view name, std::string_view text) {
  if (const FieldInfo* info = FindSettingsField(name))
    WriteNumber(record, *info, LeadingInteger(text));
}

// The whole leading number is tested before any narrowing: "70000" gives 70000 and fails, while
// "8080x" gives 8080 and passes.
bool PortFits(std::string_view text) {
  const long long value = LeadingInteger(text);
  return value >= 0 && value <= 65535;
}

// A field written into a binding line: no line break and no separator.
std::string LineField(std::string_view text) {
  // Turning these into blanks keeps one binding on one line with exactly four ";"-separated items.
  std::string out(text);
  for (char& c : out)
    if (c == '\r' || c == '\n' || c == ';') c = ' ';
  return out;
}

// Only space, tab, CR and LF count as blanks; this decides whether a line is treated as empty.
std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// A linear search over the seven table rows; a kind not in the table gives nullptr, and every
// caller checks for it.
const ServicePropertyFields* FindServicePropertyFields(ServiceKind kind) {
  for (const ServicePropertyFields& fields : kFields)
    if (fields.kind == kind) return &fields;
  return nullptr;
}

// Load splits the byte back with the same two masks, so any other bits in the stored byte are
// dropped on the next save.
std::uint8_t LoggingByte(bool debug, bool summary) {
  return static_cast<std::uint8_t>((debug ? kLogDebug : 0) | (summary ? kLogSummary : 0));
}

ServiceProperties LoadServiceProperties(const SettingsRecord& record, ServiceKind kind) {
  ServiceProperties p;
  // The binding and firewall fields are shared by all kinds and are read before the lookup, so
  // even a kind without a table row gets them.
  p.bind_to_ips = record.Get(sf::BindToIPs);
  p.bind_ips = record.Get(sf::BindIPs);
  p.firewall_active = record.Get(sf::FirewallActive);
  const ServicePropertyFields* f = FindServicePropertyFields(kind);
  if (!f) return p;
  // Passing the current default as the fallback keeps "0" for fields the kind does not have.
  p.port = NumberText(record, f->port, p.port);
  p.ssl_port = NumberText(record, f->ssl_port, p.ssl_port);
  p.second_port = NumberText(record, f->second_port, p.second_port);
  p.thread_cache = NumberText(record, f->thread_cache, p.thread_cache);
  p.max_out = NumberText(record, f->max_out, p.max_out);
  p.max_in = NumberText(record, f->max_in, p.max_in);
  if (const FieldInfo* list = FindSettingsField(f->access_list))
    p.access_list = record.Get(TextField{list->offset, list->width});
  if (const FieldInfo* grant = FindSettingsField(f->grant))
    p.grant = ReadNumber(record, *grant) != 0;
  // The record stores an "off" flag, so the value is inverted: 0 means traffic logging is active.
  if (const FieldInfo* off = FindSettingsField(f->traffic_log_off))
    p.traffic_active = ReadNumber(record, *off) == 0;
  if (const FieldInfo* logging = FindSettingsField(f->logging)) {
    const std::int64_t byte = ReadNumber(record, *logging);
    p.debug_logging = (byte & kLogDebug) != 0;
    p.summary_logging = (byte & kLogSummary) != 0;
  }
  // Only GroupWare lacks an SSL port; only SMTP and IM have a second port.
  p.has_ssl_port = !f->ssl_port.empty();
  p.has_second_port = !f->second_port.empty();
  return p;
}

PropertiesCheck CheckServiceProperties(const ServiceProperties& p, ServiceKind kind) {
  const ServicePropertyFields* f = FindServicePropertyFields(kind);
  if (!f) return {};
  // The checks run in this order, so when several ports are bad the main port's edit is named;
  // ports the kind lacks are not checked at all.
  if (!f->port.empty() && !PortFits(p.port)) return {"PortEdit"};
  if (!f->ssl_port.empty() && !PortFits(p.ssl_port)) return {"SSLPortEdit"};
  if (!f->second_port.empty() && !PortFits(p.second_port)) return {"SecondPortEdit"};
  return {};
}

PropertiesCheck StoreServiceProperties(const ServiceProperties& p, ServiceKind kind,
                                       SettingsRecord& record) {
  // Checking first means a refused value leaves the record exactly as it was.
  const PropertiesCheck check = CheckServiceProperties(p, kind);
  if (!check.ok()) return check;
  if (const ServicePropertyFields* f = FindServicePropertyFields(kind)) {
    StoreNumber(record, f->port, p.port);
    StoreNumber(record, f->ssl_port, p.ssl_port);
    StoreNumber(record, f->second_port, p.second_port);
    StoreNumber(record, f->thread_cache, p.thread_cache);
    StoreNumber(record, f->max_out, p.max_out);
    StoreNumber(record, f->max_in, p.max_in);
    if (const FieldInfo* list = FindSettingsField(f->access_list))
      record.Set(TextField{list->offset, list->width}, p.access_list);
    // Stored as 1 or 0, matching Load, which treats any nonzero value as granted.
    if (const FieldInfo* grant = FindSettingsField(f->grant))
      WriteNumber(record, *grant, p.grant ? 1 : 0);
    if (const FieldInfo* off = FindSettingsField(f->traffic_log_off))
      WriteNumber(record, *off, p.traffic_active ? 0 : 1);
    if (const FieldInfo* logging = FindSettingsField(f->logging))
      WriteNumber(record, *logging, LoggingByte(p.debug_logging, p.summary_logging));
  }
  // The shared fields are written for any kind that passes the check, including one without a
  // table row.
  record.Set(sf::BindToIPs, p.bind_to_ips);
  record.Set(sf::BindIPs, p.bind_ips);
  record.Set(sf::FirewallActive, p.firewall_active);
  return {};
}

ServiceBindings ParseServiceBindings(std::string_view text, ServiceKind kind) {
  ServiceBindings out;
  const ServicePropertyFields* f = FindServicePropertyFields(kind);
  // LDAP has no plain tag, so every one of its lines lands in other_lines and it has no entries.
  const bool has_tags = f && !f->plain_tag.empty();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Moving past the newline ends the loop after a last line that has none, because start then
    // exceeds the size.
    start = end + 1;
    // Dropping the CR lets tags in CR LF files compare equal; other_lines are kept without it too.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (has_tags) {
      // Tags are matched on the comment-stripped text, but other_lines receives the original line
      // with its comments.
      const std::string stripped = StripComments(line);
      if (!TrimBlanks(stripped).empty()) {
        const std::string tag = SplitItem(stripped, 0, ';');
        const bool ssl = !f->ssl_tag.empty() && tag == f->ssl_tag;
        if (tag == f->plain_tag || ssl) {
          out.entries.push_back({SplitItem(stripped, 1, ';'), SplitItem(stripped, 2, ';'),
                                 SplitItem(stripped, 3, ';'), ssl});
          continue;
        }
      }
    }
    out.other_lines.emplace_back(line);
  }
  return out;
}

std::string ComposeServiceBindings(const ServiceBindings& bindings, ServiceKind kind) {
  // The other lines as a block without blank lines at its end, then this
  // kind's entries.
  std::vector<std::string> lines = bindings.other_lines;
  while (!lines.empty() && TrimBlanks(lines.back()).empty()) lines.pop_back();
  // Entries are written only for kinds with tags, so LDAP's entries are never written.
  const ServicePropertyFields* f = FindServicePropertyFields(kind);
  if (f && !f->plain_tag.empty()) {
    for (const TIPObject& entry : bindings.entries) {
      // An SSL entry of a kind without an SSL tag (GroupWare) is written under the plain tag.
      const std::string_view tag = entry.ssl && !f->ssl_tag.empty() ? f->ssl_tag : f->plain_tag;
      lines.push_back(std::string(tag) + ";" + LineField(entry.address) + ";" +
                      LineField(entry.port) + ";" + LineField(entry.certificate));
    }
  }
  // Blank lines at either end go; the lines between stay as they were.
  std::size_t first = 0, last = lines.size();
  while (first < last && TrimBlanks(lines[first]).empty()) ++first;
  while (last > first && TrimBlanks(lines[last - 1]).empty()) --last;
  std::string text;
  for (std::size_t i = first; i < last; ++i) {
    text += lines[i];
    text += "\r\n";
  }
  // For example, other lines "", "# c" and one entry give "# c\r\nSMTP;a;25;\r\n"; with nothing
  // left, the file becomes a single CR LF.
  return text.empty() ? std::string("\r\n") : text;
}

}  // namespace corvanta
