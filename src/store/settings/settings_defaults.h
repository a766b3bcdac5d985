#pragma once
// The built-in settings: what a record holds before any file is read, and
// what a field keeps when an older, shorter "settings.cfg" does not reach it.

#include <string_view>

#include "store/settings/settings_record.h"

namespace corvanta {

inline constexpr std::string_view kDefaultHostName = "mail.example.com";
inline constexpr std::string_view kDefaultTrustedIPs =
    "127.0.0.1;192.168.*.*;10.*.*.*;172.16-31.*.*";
inline constexpr std::string_view kDefaultReportAlias = "MAILER-DAEMON";
inline constexpr std::string_view kDefaultReportName = "Mail Delivery Subsystem";

// A record with the built-in default of every field that has one and zero in
// every other byte.
SettingsRecord DefaultSettingsRecord();

}  // namespace corvanta
