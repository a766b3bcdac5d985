#pragma once
// The saved connections of the connection manager and the console's memory
// of the last connection and the recent hosts.
//
// Saved connections are kept as the text of the registry value "ConnMgr":
// one line per connection, lines separated by a line feed, each line nine
// fields, each followed by ";":
//   host; administrator; password; description; use SSL; port; proxy host;
//   use proxy; proxy port;
// and an optional tenth field, the SHA-256 of the server certificate seen
// at the first TLS logon (readers of nine fields ignore it). Every field is
// percent-encoded (platform/percent_codec.h), so ";" and line feeds inside
// a text survive. Reading trims each line, skips empty ones, decodes each
// text field ("+" is a blank) and takes the leading number of each number
// field (0 when there is none).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/console_options.h"
#include "shell/registry.h"

namespace corvanta {

// Texts of a saved connection hold at most this many characters (text[127]).
inline constexpr std::size_t kConnTextLimit = 127;
inline constexpr std::uint16_t kDefaultLinkPort = 32000;

struct TConnObject {
  std::string host;
  std::string administrator;
  std::string password;  // empty, or the stored password form
  std::string description;
  bool use_ssl = false;
  std::uint16_t port = kDefaultLinkPort;
  std::string proxy_host;
  std::uint16_t proxy_port = 0;
  bool use_proxy = false;
  std::string certificate_sha256;  // lower-case hex; empty until a TLS logon

  friend bool operator==(const TConnObject&, const TConnObject&) = default;
};

// Texts are cut to kConnTextLimit characters before they are encoded.
std::string EncodeConnMgr(const std::vector<TConnObject>& connections);
std::vector<TConnObject> DecodeConnMgr(std::string_view text);

// The last connection of the connect dialog, kept in ConsoleOptions.
struct LastConnection {
  std::string host;
  std::string port_text;  // as typed; "32000" by default
  std::string administrator;
  std::string description;
  std::string password;  // empty, or the stored password form
  bool use_ssl = false;
  bool use_proxy = false;
  std::string proxy_host;
  std::uint16_t proxy_port = 0;
};
LastConnection ReadLastConnection(const ConsoleOptions& options);
// Texts longer than their slots are cut; a stored password longer than its
// slot (text[63]) is not kept at all, since a cut digest is worthless.
void WriteLastConnection(ConsoleOptions& options, const LastConnection& last);

// The recent hosts, most recent first, without empty entries (trimmed).
std::vector<std::string> ReadRecentHosts(const ConsoleOptions& options);
// The first kRecentHostCount hosts, each cut to 32 characters; the other
// slots are emptied.
void WriteRecentHosts(ConsoleOptions& options, const std::vector<std::string>& hosts);
// `host` moved (or added) to the front of `hosts`; an equal entry elsewhere
// is removed.
void PushRecentHost(std::vector<std::string>& hosts, std::string_view host);

// The leading decimal number of a port text; 0 when there is none or it
// does not fit a port.
std::uint16_t PortNumber(std::string_view text);

// Registry value (text) with the certificate SHA-256 of the last
// connection, which ConsoleOptions has no room for.
inline constexpr std::string_view kRegLastCertificate = "LastCertificate";

// What the console remembers of its connections: the saved list (read from
// "ConnMgr" once, written whole at every change; write errors are ignored,
// the list in memory stays), the last connection and the recent hosts (in
// the options record, written with it at exit) and the last connection's
// certificate.
class ConnectionMemory {
 public:
  ConnectionMemory(TAdvancedRegistry& registry, ConsoleOptions& options)
      : registry_(registry), options_(options) {}

  // Reads "ConnMgr" and the last certificate; missing values leave them empty.
  void Load();

  std::vector<TConnObject>& List() { return list_; }
  void SaveList();

  LastConnection Last() const { return ReadLastConnection(options_); }
  const std::string& LastCertificate() const { return last_certificate_; }
  void StoreLast(const LastConnection& last, const std::string& certificate_sha256);

  // The column widths of the manager's list ("160,180,120"), kept under
  // the subkey "ConnList"; empty when none were saved.
  std::string ListLayout();
  void SaveListLayout(std::string_view widths);

  std::vector<std::string> RecentHosts() const { return ReadRecentHosts(options_); }
  void SetRecentHosts(const std::vector<std::string>& hosts) { WriteRecentHosts(options_, hosts); }

 private:
  TAdvancedRegistry& registry_;
  ConsoleOptions& options_;
  std::vector<TConnObject> list_;
  std::string last_certificate_;
};

}  // namespace corvanta
