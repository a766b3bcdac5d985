/*
 * Reads corvanta-ctl's command line in two passes. ParseGlobalOptions takes out the global options
 * and passes every other argument on, in order, in GlobalOptions::command. The command then runs
 * CommandArgs::Parse on those arguments with its own OptionSpec and reads the results through
 * Positional, Flag, Value and Count. ParseHostPort and ParseFingerprint check the values of
 * --remote, --proxy and --fingerprint. Cross-option rules are checked only after every argument
 * has been read, so the order of options never matters.
 */
#include "app/ctl/ctl_arguments.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace corvanta::ctl {
namespace {

// Accepts only text that is entirely one base-10 number fitting a long long. "12" and "-3" pass;
// "", " 12", "12x", "+5" and overflowing text give nothing.
std::optional<long long> WholeNumber(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "--name=value" taken apart; the whole argument as the name otherwise.
std::pair<std::string, std::optional<std::string>> SplitOption(const std::string& argument) {
  // Splits at the first '=', so "--user=a=b" gives name "--user" and value "a=b". "--user=" gives
  // an empty value that still counts as given.
  const std::size_t equals = argument.find('=');
  if (equals == std::string::npos) return {argument, std::nullopt};
  return {argument.substr(0, equals), argument.substr(equals + 1)};
}

bool Contains(const std::vector<std::string_view>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::optional<HostPort> ParseHostPort(std::string_view text, std::uint16_t default_port,
                                      bool port_required) {
  HostPort result;
  std::string_view port_text;
  bool has_port = false;
  // The bracketed form "[::1]:25" gives host "::1" and port text "25". Anything after ']' must be
  // empty or start with ':'.
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    result.host = std::string(text.substr(1, close - 1));
    result.ipv6 = true;
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port_text = rest.substr(1);
      has_port = true;
    }
  } else if (std::count(text.begin(), text.end(), ':') > 1) {
    result.host = std::string(text);  // a bare IPv6 address
    result.ipv6 = true;
  } else if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    result.host = std::string(text.substr(0, colon));
    port_text = text.substr(colon + 1);
    has_port = true;
  } else {
    result.host = std::string(text);
  }
  // Catches "", ":25" and "[]".
  if (result.host.empty()) return std::nullopt;
  if (!has_port) {
    if (port_required) return std::nullopt;
    result.port = default_port;
    return result;
  }
  const auto port = WholeNumber(port_text);
  // Port 0 and anything above 65535 are rejected, even though 0 is the proxy's default_port.
  if (!port || *port < 1 || *port > 65535) return std::nullopt;
  result.port = static_cast<std::uint16_t>(*port);
  return result;
}

// The prefix is compared case-insensitively. Colons after it are dropped wherever they stand, any
// other non-hex character fails, and exactly 64 digits must remain. So "SHA256:AB:CD…" becomes
// "abcd…".
std::string ParseFingerprint(std::string_view text) {
  constexpr std::string_view kPrefix = "sha256:";
  if (text.size() < kPrefix.size()) return {};
  for (std::size_t i = 0; i < kPrefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != kPrefix[i]) return {};
  std::string hex;
  for (const char c : text.substr(kPrefix.size())) {
    if (c == ':') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return hex.size() == 64 ? hex : std::string();
}

Status ParseGlobalOptions(std::span<const std::string> args, GlobalOptions& options) {
  // Holds the names of global options already seen, so a repeat is rejected whether it was written
  // inline or as two arguments.
  std::set<std::string> seen;
  bool rest_is_command = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& argument = args[i];
    // Non-option words, "--" itself and everything after it go to the command unchanged. So
    // "--json list -- --ssl" sets json and leaves "list -- --ssl" as the command.
    if (rest_is_command || argument.rfind("--", 0) != 0 || argument == "--") {
      // "--" ends the global options; it stays for the command, which
      // treats what follows as positional.
      if (argument == "--") rest_is_command = true;
      options.command.push_back(argument);
      continue;
    }
    auto [name, inline_value] = SplitOption(argument);
    const bool is_flag = name == "--json" || name == "--ssl" || name == "--help";
    const bool takes_value = name == "--home" || name == "--remote" || name == "--user" ||
                             name == "--password" || name == "--password-file" ||
                             name == "--proxy" || name == "--fingerprint";
    // Unknown "--" names are not errors here. They pass on, in order, for the command's
    // CommandArgs::Parse to judge, so global options may also stand after the command word.
    if (!is_flag && !takes_value) {
      // A command's own option.
      options.command.push_back(argument);
      continue;
    }
    if (!seen.insert(name).second) return Status::Error(name + " is given twice");
    if (is_flag) {
      if (inline_value) return Status::Error(name + " takes no value");
      if (name == "--json") options.json = true;
      if (name == "--ssl") options.ssl = true;
      if (name == "--help") options.help = true;
      continue;
    }
    std::string value;
    if (inline_value) {
      value = *inline_value;
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return Status::Error(name + " needs a value");
    }
    if (name == "--home") {
      // An empty --home is rejected here. An empty --user is caught only by the remote check
      // below.
      if (value.empty()) return Status::Error("--home needs a folder");
      options.home = value;
    } else if (name == "--remote") {
      // --remote without a port uses kDefaultLinkPort (32000); --proxy must name its port.
      options.remote = ParseHostPort(value, kDefaultLinkPort, false);
      if (!options.remote)
        return Status::Error("--remote takes HOST[:PORT], not \"" + value + "\"");
    } else if (name == "--proxy") {
      options.proxy = ParseHostPort(value, 0, true);
      if (!options.proxy) return Status::Error("--proxy takes HOST:PORT, not \"" + value + "\"");
    } else if (name == "--user") {
      options.user = value;
    } else if (name == "--password") {
      options.password = value;
    } else if (name == "--password-file") {
      options.password_file = value;
    } else if (name == "--fingerprint") {
      options.fingerprint = ParseFingerprint(value);
      // ParseFingerprint returns an empty string for bad input, so an empty result is the error
      // signal.
      if (options.fingerprint.empty())
        return Status::Error("--fingerprint takes SHA256: and 64 hexadecimal digits, not \"" +
                             value + "\"");
    }
  }
  if (options.home && options.remote)
    return Status::Error("--home and --remote exclude each other");
  // Password options count as given even when empty, because they are tested with has_value.
  const bool remote_options = !options.user.empty() || options.password || options.password_file ||
                              options.ssl || options.proxy || !options.fingerprint.empty();
  if (!options.remote) {
    if (remote_options)
      return Status::Error(
          "--user, --password, --password-file, --ssl, --fingerprint and --proxy need --remote");
    return Status::Ok();
  }
  if (!options.fingerprint.empty() && !options.ssl)
    return Status::Error("--fingerprint needs --ssl");
  if (options.user.empty()) return Status::Error("--remote needs --user");
  // Exactly one of the two must be given: having both fails the same way as having neither.
  if (options.password.has_value() == options.password_file.has_value())
    return Status::Error("--remote needs one of --password and --password-file");
  return Status::Ok();
}

// Parse adds to positional_, flags_ and values_ without clearing them first.
Status CommandArgs::Parse(std::span<const std::string> args, const OptionSpec& known) {
  bool positional_only = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& argument = args[i];
    // Single-dash words such as "-x" or "-" are positional.
    if (positional_only || argument.rfind("--", 0) != 0) {
      positional_.push_back(argument);
      continue;
    }
    // Unlike the global pass, "--" is consumed here and not kept as a positional argument.
    if (argument == "--") {
      positional_only = true;
      continue;
    }
    auto [name, inline_value] = SplitOption(argument);
    if (Contains(known.flags, name)) {
      if (inline_value) return Status::Error(name + " takes no value");
      // A repeated flag is accepted silently, but a repeated value option is an error.
      flags_.insert(name);
    } else if (Contains(known.with_value, name)) {
      if (values_.contains(name)) return Status::Error(name + " is given twice");
      if (inline_value) {
        values_[name] = *inline_value;
      } else if (i + 1 < args.size()) {
        // As in the global pass, the next argument is taken as the value even when it starts with
        // "--".
        values_[name] = args[++i];
      } else {
        return Status::Error(name + " needs a value");
      }
    } else {
      return Status::Error("unknown option " + name);
    }
  }
  return Status::Ok();
}

// Returns a copy of the stored value. An option given as "--x=" yields an empty string, not
// nothing.
std::optional<std::string> CommandArgs::Value(std::string_view name) const {
  const auto it = values_.find(std::string(name));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

Status CommandArgs::Count(std::string_view name, std::optional<int>& count) const {
  const auto value = Value(name);
  if (!value) return Status::Ok();
  const auto number = WholeNumber(*value);
  // The range is 0 to 2147483647, the largest int, so "-1", "3.5" and "2147483648" are errors. On
  // an error, count is left unchanged.
  if (!number || *number < 0 || *number > 0x7FFFFFFF)
    return Status::Error(std::string(name) + " takes a whole number from 0 up, not \"" + *value +
                         "\"");
  count = static_cast<int>(*number);
  return Status::Ok();
}

}  // namespace corvanta::ctl
