#pragma once
// The three small text files the store reads at start-up and at every
// settings load: the global "bind.dat", "servertitle.dat" and "strings.dat".

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvanta {

struct ServerTextValues {
  std::string OutgoingBindAddress;  // text[255]; "bind.dat" Outgoing_Bind=, path.cfg line 10
  std::string IPv6BindList;         // "bind.dat" IPv6_Bind=
  std::string ServerTitle;          // text[255]; first line of "servertitle.dat"
  std::vector<std::pair<std::string, std::string>> ServerTitleValues;  // name, value (255 each)
  // Server message texts by their canonical name ("stApprovalRequest", ...);
  // only the names "strings.dat" assigned are present.
  std::map<std::string, std::string> ServerStrings;
};

// Each reads ConfigDir + its file name; a missing or unreadable file changes
// nothing.
void ReadBindFile(std::string_view config_dir, ServerTextValues& values);
void ReadServerTitle(std::string_view config_dir, ServerTextValues& values);
void ReadServerStrings(std::string_view config_dir, ServerTextValues& values);

// The same on the lines of a file already read (SplitTextLines).
void ParseBindLines(const std::vector<std::string>& lines, ServerTextValues& values);
void ParseServerTitleLines(const std::vector<std::string>& lines, ServerTextValues& values);
void ParseServerStringLines(const std::vector<std::string>& lines, ServerTextValues& values);

// The names "strings.dat" may assign, in table order.
const std::vector<std::string_view>& ServerStringNames();
// Decodes a "strings.dat" value: 'quoted' pieces and #code characters.
std::string DecodeServerStringValue(std::string_view value);

}  // namespace corvanta
