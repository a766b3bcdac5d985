#pragma once
// The directory mirror's configuration, read from the directory service's
// own "slapd.conf" below the installation folder ("ldap\slapd.conf").
//
// Lines are "key value"; keys are matched without regard to case, a value
// loses one double quote at each end, and a later line overrides an
// earlier one. Keys read: "suffix", "usersuffix" (wins over "suffix"),
// "rootdn", "rootpw", and for a protected connection "tls" ("starttls" or
// "ldaps") and "tlscacertificatefile". Everything else is slapd's own.

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_io.h"
#include "platform/ldap_client.h"

namespace corvanta {

inline constexpr std::size_t kDirectoryValueMax = 255;

struct DirectoryConfig {
  std::string DirectoryBaseFolder;  // installation folder of the last read; "" until then
  std::string UserSuffix;           // may hold "%s" for the domain; "" disables the mirror
  std::string RootDN;
  std::string RootPassword;
  LdapSecurity Security = LdapSecurity::Plain;
  std::string CaFile;              // certificates to trust for TLS; "" for the system's
  bool ReloadNeeded = true;        // read "slapd.conf" before the next mirror operation
  std::optional<FileStamp> stamp;  // the file as last read, to notice edits
};

// Applies the lines of a "slapd.conf" text. RootDN, RootPassword, Security
// and CaFile keep their values when the text does not name them; UserSuffix
// is the "usersuffix" value, else the "suffix" value, else empty.
void ParseSlapdConf(std::string_view text, DirectoryConfig& config);

// Reads `program_dir` + "ldap\slapd.conf" (the folder of the last read when
// there was one). False, values kept, when the file does not exist; false
// with an empty UserSuffix when it cannot be read.
bool ReadDirectoryConfig(std::string_view program_dir, DirectoryConfig& config);

}  // namespace corvanta
