#pragma once
// The service properties dialog without widgets: which settings fields each
// service kind has (ports, access rule, limits, logging), loading them into
// the dialog's texts and storing them back, and "servicebind.dat", the
// per-address bindings of every service.
//
// "servicebind.dat" (ConfigDir): one binding per line, "tag;address;port;
// certificate", the tag naming the service and whether the binding uses
// SSL ("SMTP", "SMTPSSL", "POP3", "POP3SSL", "IMAP", "IMAPSSL", "Control",
// "ControlSSL", "IM", "IMSSL", "GW"; compared case-sensitively). Comments
// follow StripComments. A save replaces the lines of one service and keeps
// every other line as it stood, comments and blank lines included.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/service_channel.h"
#include "store/settings/settings_record.h"

namespace corvanta {

inline constexpr std::string_view kServiceBindFileName = "servicebind.dat";

// The settings field names of one kind; empty where the kind has none.
struct ServicePropertyFields {
  ServiceKind kind;
  std::string_view port, ssl_port, second_port;
  std::string_view grant, access_list;
  std::string_view thread_cache, max_out, max_in;
  std::string_view logging, traffic_log_off;
  std::string_view plain_tag, ssl_tag;  // the "servicebind.dat" tags
};

// The fields of `kind`; nothing for kinds without properties (AntiVirus).
const ServicePropertyFields* FindServicePropertyFields(ServiceKind kind);

// What the dialog shows, as texts where it shows edits.
struct ServiceProperties {
  std::string port = "0", ssl_port = "0", second_port = "0";
  std::string access_list;
  std::string thread_cache = "0", max_out = "0", max_in = "0";
  bool grant = false;
  bool traffic_active = true;  // the "Active" box: traffic logging on
  bool debug_logging = false, summary_logging = false;
  bool bind_to_ips = false;
  std::string bind_ips;
  bool firewall_active = false;
  // Which edits the kind shows.
  bool has_ssl_port = true, has_second_port = false;
};

ServiceProperties LoadServiceProperties(const SettingsRecord& record, ServiceKind kind);

// Why a value cannot be stored; empty when all can.
struct PropertiesCheck {
  std::string field;  // the dialog's edit: "PortEdit", "SSLPortEdit", "SecondPortEdit"
  bool ok() const { return field.empty(); }
};

// A port edit's number above 65535 (or below 0) is refused instead of being
// cut to 16 bits; the other numbers are their leading digits (0 when none),
// kept within their field.
PropertiesCheck CheckServiceProperties(const ServiceProperties& properties, ServiceKind kind);

// Stores `properties` into `record` for `kind` (IMAP writes the POP3 access
// rule, thread cache and maximum outgoing connections). Nothing is stored
// when the check fails.
PropertiesCheck StoreServiceProperties(const ServiceProperties& properties, ServiceKind kind,
                                       SettingsRecord& record);

// One binding of the dialog's address list.
struct TIPObject {
  std::string address, port, certificate;
  bool ssl = false;
  friend bool operator==(const TIPObject&, const TIPObject&) = default;
};

// "servicebind.dat" as the dialog of one kind holds it.
struct ServiceBindings {
  std::vector<TIPObject> entries;  // this kind's bindings, in file order
  // Every line that is not one of this kind's bindings, as it stood (line
  // ends removed).
  std::vector<std::string> other_lines;
};

// Splits the file for `kind`. A kind without tags (LDAP) has no entries:
// every line is another's.
ServiceBindings ParseServiceBindings(std::string_view text, ServiceKind kind);

// The file after a save: the other lines, then this kind's entries, each
// "tag;address;port;certificate" (the SSL tag for SSL entries), CR LF
// after every line; leading and trailing blank lines are dropped, so a file
// left with nothing is a single CR LF. Line breaks and ";" inside a field
// would split the binding: they become blanks.
std::string ComposeServiceBindings(const ServiceBindings& bindings, ServiceKind kind);

// The logging byte of the two switches and back.
std::uint8_t LoggingByte(bool debug, bool summary);

}  // namespace corvanta
