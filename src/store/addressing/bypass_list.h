#pragma once
// Bypass lists ("gabypass.dat", "rblbypass.dat", "ldapbypass.dat" and the
// rest): one entry per line, each saying which messages a check leaves
// alone. Shared by the console (the directory mirror), admind and ctl.
//
// A line, after comments are removed, is trimmed and lower-cased (a leading
// at sign dropped), is the first of:
//   {name}        include: another bypass list (ConfigDir unless the name
//                 holds ":" or "\"), evaluated with the same message
//   1.2.3.*       an IPv4 address pattern (IsAddressShaped) for the client
//   user@dom*     an address pattern for a recipient, else the sender
//   *.example     a domain pattern for a recipient's domain, else the sender's
// Lines count to 255 characters. Files are read anew on every evaluation.

#include <functional>
#include <string>
#include <string_view>

namespace corvanta {

struct BypassMessage {
  std::string sender;
  std::string recipients;   // addresses separated by ";"
  int recipient_count = 0;  // how many of them count
  std::string client;       // the client's IPv4 address; "" when unknown
  std::string single;       // stands for the recipients when not ""
};

struct BypassContext {
  std::string config_dir;      // Windows form, with its trailing backslash
  std::string primary_domain;  // the domain of an address without an at sign
  std::function<bool(std::string_view domain)> is_local_domain;
};

// True when no line of `file` applies (the message is not bypassed), also
// when the file does not exist; false when a line applies. When `file` +
// ".local.dat" exists and the sender and the (last) recipient share a local
// domain, both with a local part, the message is bypassed unread.
//
// Includes nest at most kMaxBypassIncludeDepth deep and a file is read once
// per evaluation, so files that include each other end.
inline constexpr int kMaxBypassIncludeDepth = 16;
bool MatchBypassList(std::string_view file, const BypassMessage& message,
                     const BypassContext& context);

}  // namespace corvanta
