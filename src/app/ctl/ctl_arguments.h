#pragma once
// The command line of corvanta-ctl:
//
//   corvanta-ctl [--home DIR | --remote HOST[:PORT] --user NAME
//                 (--password PW | --password-file FILE) [--ssl] [--proxy HOST:PORT]]
//                [--json] COMMAND ...
//
// The global options may stand anywhere before a "--"; everything else is
// the command and its own arguments, in order. Each command names its own
// options (CommandArgs), in the form "--name VALUE" or "--name=VALUE".

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace corvanta::ctl {

inline constexpr std::uint16_t kDefaultLinkPort = 32000;

struct HostPort {
  std::string host;  // without the brackets of an IPv6 address
  std::uint16_t port = 0;
  bool ipv6 = false;  // the host is an IPv6 address
};

// "host", "host:port", "[v6]", "[v6]:port", or a bare IPv6 address. Without
// a port, `default_port`; with `port_required` a missing port is an error.
// Nothing for an empty host or a port outside 1..65535.
std::optional<HostPort> ParseHostPort(std::string_view text, std::uint16_t default_port,
                                      bool port_required);

struct GlobalOptions {
  std::optional<std::string> home;
  std::optional<HostPort> remote;
  std::string user;
  std::optional<std::string> password;
  std::optional<std::string> password_file;
  bool ssl = false;
  // "--fingerprint SHA256:HEX": the SHA-256 of the certificate the server
  // must show, lower-case hex without separators.
  std::string fingerprint;
  std::optional<HostPort> proxy;
  bool json = false;
  bool help = false;
  std::vector<std::string> command;  // the command word and its arguments
};

// The lower-case hex of "SHA256:HEX" (colons between the digits allowed);
// empty when the text is not of that form.
std::string ParseFingerprint(std::string_view text);

// Takes the global options out of `args`. An error says what is wrong: a
// missing value, an option twice, --home together with --remote, remote
// options without --remote, --remote without a user or a password.
Status ParseGlobalOptions(std::span<const std::string> args, GlobalOptions& options);

// The options one command accepts: names (with "--") that take a value, and
// flags that do not.
struct OptionSpec {
  std::vector<std::string_view> with_value;
  std::vector<std::string_view> flags;
};

class CommandArgs {
 public:
  // Separates the command's options from its positional arguments. An
  // argument that starts with "--" and is no option of `known` is an error;
  // after "--" everything is positional.
  Status Parse(std::span<const std::string> args, const OptionSpec& known);

  const std::vector<std::string>& Positional() const { return positional_; }
  bool Flag(std::string_view name) const { return flags_.contains(std::string(name)); }
  std::optional<std::string> Value(std::string_view name) const;
  // A value that must be a whole number from 0 up; nothing when the option
  // is absent; an error for anything else.
  Status Count(std::string_view name, std::optional<int>& count) const;

 private:
  std::vector<std::string> positional_;
  std::set<std::string> flags_;
  std::map<std::string, std::string> values_;
};

}  // namespace corvanta::ctl
