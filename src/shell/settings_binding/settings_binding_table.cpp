// The table of the main window's settings controls.
//
// Panels and what they hold:
//   AccountGlobalPanel       account options, domain limits, login, password
//                            and login policies, the LDAP directory service
//   ServicesPanel            service watchdog, system monitor
//   StoragePanel             account storage (memory, files, database), paths
//   LoggingPanel             debug and summary logs per service, log options,
//                            user statistics
//   InternetConnectionPanel  connection type, DNS
//   AtomicClockPanel         clock synchronisation
//   SMTPServerPanel          host name, delivery, limits, reports
//   SecurityPanel            relay, sender checks, protocol restrictions,
//                            tarpitting
//   AdvancedPanel            protocol and performance options, header and
//                            footer, auto archive
//   ETRNATRNPanel            the ETRN/ATRN download switch
//   TCPIPSSLPanel            the TCP/IP tunnel switch
//   PoliciesPanel            content filters and black and white lists on/off
//   InstantMessagingPanel    the instant messaging server
//   GroupWarePanel           the groupware server switch and its buttons
// The menu items (RequireAuthenticationToAccessTheSettings, SafeConfirm)
// belong to the window's Options menu.
//
// Rows without a control name open a panel (P) or a group box (G); every
// row after them belongs there.

#include <algorithm>

#include "shell/settings_binding/settings_binding.h"

namespace corvanta {

namespace {

using K = ControlKind;
using C = Conversion;

// A panel marker: only `panel` is set, so Expand sees an empty control and empty group, starts a
// new panel and clears the current group.
ControlBinding P(std::string_view panel) {
  ControlBinding row;
  row.panel = panel;
  return row;
}
// A group marker: only `group` is set, so Expand keeps the current panel and switches the group
// for the rows that follow.
ControlBinding G(std::string_view group) {
  ControlBinding row;
  row.group = group;
  return row;
}
// Builds a control row. Panel and group stay empty here because Expand fills them in from the
// latest markers, and `info` stays empty until Expand looks up `field`. `value` defaults to 1,
// which the Number conversion uses as factor.
ControlBinding Make(std::string_view name, K kind, std::string_view caption, std::string_view field,
                    C conversion, std::int64_t value = 1) {
  ControlBinding row;
  row.control = name;
  row.kind = kind;
  row.caption = caption;
  row.field = field;
  row.conversion = conversion;
  row.value = value;
  return row;
}
// A check box whose checked state is the field being nonzero.
ControlBinding Chk(std::string_view name, std::string_view caption, std::string_view field) {
  return Make(name, K::Check, caption, field, C::Bool);
}
// A check box shown checked while its field is 0: checking PassAdminBan, for example, writes 0 to
// AdminPassRetrieval, and unchecking writes 1.
ControlBinding Inv(std::string_view name, std::string_view caption, std::string_view field) {
  return Make(name, K::Check, caption, field, C::InvertedBool);
}
// A number edit; with factor 1024, as on LogCacheEdit, an entry of 4 stores 4096, and a stored
// 4096 shows 4.
ControlBinding Num(std::string_view name, std::string_view caption, std::string_view field,
                   std::int64_t factor = 1) {
  return Make(name, K::Edit, caption, field, C::Number, factor);
}
// A text edit whose length limit is the field's width.
ControlBinding Txt(std::string_view name, std::string_view caption, std::string_view field) {
  return Make(name, K::Edit, caption, field, C::Text);
}
// A radio that writes `value` into a field shared with its siblings: Professional 0, Standard 1
// and ODBC 2 all write AccountStorage, and checking ODBC stores 2.
ControlBinding Rad(std::string_view name, std::string_view caption, std::string_view field,
                   std::int64_t value) {
  return Make(name, K::Radio, caption, field, C::RadioValue, value);
}
// A radio with a switch of its own: checked writes 1, unchecked 0.
ControlBinding RadBool(std::string_view name, std::string_view caption, std::string_view field) {
  // Unlike RadioValue, unchecking writes 0, so the radio's own field follows its state both ways.
  return Make(name, K::Radio, caption, field, C::Bool);
}
ControlBinding RadOther(std::string_view name, std::string_view caption) {
  // A radio with no field: Make gets an empty field, so Expand finds no info, and every Shown and
  // Store function returns early for the row. The caller shows it checked when no sibling is.
  return Make(name, K::Radio, caption, {}, C::RadioOther);
}
// A push button: no field and no conversion, so its row has no info either.
ControlBinding Btn(std::string_view name, std::string_view caption) {
  return Make(name, K::Button, caption, {}, C::None);
}
// One row of a check list. `list` is the control name shared by all rows of that list, the service
// name is its caption, and `mask` picks the row's bit in the service's field. The heading is kept
// in partner.
ControlBinding Log(std::string_view list, std::string_view heading, std::string_view service,
                   std::string_view field, std::int64_t mask) {
  ControlBinding row = Make(list, K::CheckListItem, service, field, C::Bit, mask);
  row.partner = heading;
  return row;
}
// A checkable menu item; it has no panel because it follows the P({}) marker.
ControlBinding Menu(std::string_view name, std::string_view caption, std::string_view field) {
  return Make(name, K::MenuCheck, caption, field, C::Bool);
}
// A Duration edit; `unit` names the unit combo whose index the caller passes to StoreText.
ControlBinding Dur(std::string_view name, std::string_view caption, std::string_view field,
                   std::string_view unit) {
  ControlBinding row = Make(name, K::Edit, caption, field, C::Duration);
  row.partner = unit;
  return row;
}
// The unit combo binds the same field as its edit, so ShownUnit and the edit's text use the same
// stored seconds; it is placed beside the edit.
ControlBinding Unit(std::string_view name, std::string_view field) {
  ControlBinding row = Make(name, K::UnitCombo, {}, field, C::DurationUnit);
  row.same_line = true;
  return row;
}
// Placed to the right of the row before it.
ControlBinding L(ControlBinding row) {
  row.same_line = true;
  return row;
}

// The services of the logging check lists, with their log flag fields.
struct LoggedService {
  // Text shown for the service's row in both check lists.
  std::string_view caption;
  // Log flag field; a service's debug and summary rows share it and differ only in mask.
  std::string_view field;
};
// This order is the row order in both check lists.
constexpr LoggedService kLoggedServices[] = {
    {"SMTP", "SMTPLogging"},           {"POP3", "POP3Logging"},
    {"IMAP", "IMAPLogging"},           {"Instant Messaging", "IMLogging"},
    {"GroupWare", "GroupWareLogging"}, {"Web / Control", "ControlLogging"},
    {"LDAP", "LDAPLogging"},           {"AntiVirus", "AVLogging"},
};

// Builds the raw table in display order, with markers and control rows mixed; Expand turns it into
// bound rows.
std::vector<ControlBinding> TableRows() {
  // The rows up to the Service logs group; the check-list rows are appended after them and the
  // rest after those, so the check-list rows fall under that group.
  std::vector<ControlBinding> rows = {
      P("AccountGlobalPanel"),
      G("Accounts"),
      Chk("UseAccountDefaults", "Use account defaults for new accounts", "UseAccountDefaults"),
      L(Btn("AccountDefButton", "Account Defaults...")),
      Chk("UseWelcomeBox", "Use welcome messages for new accounts", "UseWelcomeBox"),
      L(Btn("WelcomeBut", "Welcome Message...")),
      Chk("ShowDomainDescription", "Display domain description", "ShowDomainDescription"),
      Chk("SearchAlias", "Search for alias in other local domains", "SearchAlias"),
      Chk("ConvertAuth", "Convert % and / in user names to @", "ConvertAuth"),
      G("Login"),
      Rad("EmailLogin", "Users login with their email addresses", "EmailLogin", 1),
      Rad("SimpleLogin", "Users login with their mailbox names", "EmailLogin", 0),
      Chk("LoginPolicy",
          "Block user login for accounts that exceed a number of failed login attempts:",
          "LoginPolicy"),
      Num("LoginPolicyAttempts", "Failed login attempts:", "LoginPolicyAttempts"),
      Num("LoginPolicyMinutes", "Block user login for (Min):", "LoginPolicyMinutes"),
      G("Domain limits"),
      Chk("DomainDiskQuota", "Use domain disk quota", "DomainDiskQuota"),
      Chk("DomainUserLimits", "Use domain user limits", "DomainUserLimits"),
      Chk("UseDomainExpiration", "Use domain expiration", "UseDomainExpiration"),
      Chk("OverrideGlobalLimits", "Override global limits", "OverrideGlobalLimits"),
      Num("MailboxSizeWarning", "Warn users when mailbox size exceeds (%):", "MailboxSizeWarning"),
      G("Password policy"),
      Chk("PasswordPolicy", "Use password policy", "PasswordPolicy"),
      Num("PassLength", "Minimal password length:", "PassLength"),
      Num("PassSpecialCount", "Number of numeric characters in password:", "PassDigitCount"),
      Num("PassNonAlphaCount",
          "Number of non alpha-numeric characters in password:", "PassNonAlphaCount"),
      Chk("PassUserAlias", "Check password against username and alias", "PassUserAlias"),
      Chk("PassExpire", "Password expiration", "PassExpire"),
      Num("PassExpireDays", "Password expires after (Days):", "PassExpireDays"),
      Chk("BanPassRetrieval", "Passwords cannot be read or exported", "BanPassRetrieval"),
      Inv("PassAdminBan", "Administrator passwords cannot be read or exported",
          "AdminPassRetrieval"),
      G("Directory service (LDAP)"),
      Chk("LDAPCheckBox", "LDAP service active", "LDAPActive"),
      L(Btn("LDAPButton", "LDAP Settings...")),
      L(Btn("slapdconfbutton", "Server Configuration...")),
      Chk("LDAPSharedAddresbook", "Shared address book (LDAP user synchronization)",
          "LDAPSharedAddressBook"),
      L(Btn("SynchroBypass", "Bypass...")),
      L(Btn("SynchronizeNow", "Synchronize Now")),

      P("ServicesPanel"),
      G("Service watchdog"),
      Chk("WatchdogSMTP", "Restart the SMTP service", "WatchdogSMTP"),
      Chk("WatchdogPOP3", "Restart the POP3/IMAP service", "WatchdogPOP3"),
      Chk("WatchDogIM", "Restart the Instant Messaging service", "WatchDogIM"),
      Chk("WatchDogCalendar", "Restart the GroupWare service", "WatchDogGroupWare"),
      Dur("IntervalEdit", "Check interval:", "WatchDogInterval", "WatchDogInterval"),
      Unit("WatchDogInterval", "WatchDogInterval"),
      G("System monitor"),
      Chk("ActiveMonitor", "System monitor active", "SystemMonitorActive"),
      Txt("ReportAddressEdit", "Alert email address:", "ReportAddress"),
      Num("MemoryEdit", "Alert if available physical memory drops below (kB):", "MemoryAlert"),
      Num("MinimalDiskEdit", "Alert if free disk space drops below (MB):", "MinimalDisk"),
      L(Btn("DiskSpaceButton", "Disk Space...")),
      Num("CPUPercUsage", "CPU utilization threshold (%):", "CPUThreshold", 100),
      Num("CPUPeriod", "Alert if CPU usage exceeds threshold for (Min):", "CPUPeriod"),

      P("StoragePanel"),
      G("Account storage"),
      Rad("Professional", "Professional memory file system", "AccountStorage", 0),
      Num("MemoryModeCache", "Memory mode cache (MB):", "MemoryModeCache"),
      Rad("Standard", "Standard file system", "AccountStorage", 1),
      Rad("ODBC", "ODBC database", "AccountStorage", 2),
      Btn("DBODBCSettings", "Database Settings..."),
      L(Btn("ODBCIni", "ODBC Administrator...")),
      Chk("ODBCPasswordEncryption", "Use password encryption", "ODBCPasswordEncryption"),
      Chk("MultiThreadODBC", "Use multi-threaded ODBC", "MultiThreadODBC"),
      Btn("ConvertToQuormBut", "Convert to File System..."),
      L(Btn("ConvertToODBCBut", "Convert to ODBC...")),
      G("Paths"),
      Txt("TempPathEdit", "Temp path:", "TempPath"),
      Txt("MailPathEdit", "Mail path:", "MailPath"),
      Txt("LogPathEdit", "Log path:", "LogPath"),

      P("LoggingPanel"),
      G("Service logs"),
  };
  // Eight debug-log rows, one per service, all named ServicesLoggingDebug; FindBinding on that
  // name returns the SMTP row.
  for (const LoggedService& service : kLoggedServices)
    rows.push_back(
        Log("ServicesLoggingDebug", "Debug log", service.caption, service.field, kLogDebug));
  // The summary-log rows follow with the same fields and the summary mask; no marker comes
  // between, so they stay in the Service logs group.
  for (const LoggedService& service : kLoggedServices)
    rows.push_back(
        Log("ServicesLoggingSummary", "Summary log", service.caption, service.field, kLogSummary));
  // The rows from Log options on; they stay in the logging panel until the next P marker.
  const ControlBinding rest[] = {
      G("Log options"),
      Num("DeleteEdit", "Delete logs older than (Days):", "DeleteLogsOlder"),
      Chk("LogODBC", "Log to an ODBC database", "LogODBC"),
      L(Btn("LogODBCButton", "ODBC Settings...")),
      Num("LogCacheEdit", "Logging cache (kB):", "LogCache", 1024),
      L(Btn("FlushButton", "Flush Logs")),
      Chk("OutPutDebug", "Call output debug string function (OutputDebugString API)",
          "OutputDebug"),
      Chk("UserStatBox", "Collect user statistics", "UserStatistics"),

      P("InternetConnectionPanel"),
      G("Connection type"),
      RadOther("NetworkConnect", "Network connection"),
      L(Btn("OtherScheduleButton", "Schedule...")),
      L(Btn("DialConnectNowButton", "Connect Now")),
      RadBool("RASConnect", "Dial-up connection", "DialUp"),
      L(Btn("DialUpSettingsButton", "Dial-up Settings...")),
      RadBool("DialOnDemand", "Dial on demand router", "DialOnDemand"),
      L(Btn("DDemandBut", "Settings...")),
      G("DNS"),
      Txt("DNSEdit", "DNS servers:", "DNSServers"),
      Num("DNSTimeout", "DNS query timeout (Sec):", "DNSTimeout"),
      Chk("DNSCache", "DNS query smart cache", "DNSCache"),

      P("AtomicClockPanel"),
      G("Time synchronisation"),
      Chk("ClockSync", "Synchronise the server clock with network time servers", "ClockSync"),

      P("SMTPServerPanel"),
      G("Server"),
      Txt("HostNameEdit", "Host name:", "HostName"),
      L(Btn("ServerTitleButton", "Server Title...")),
      L(Btn("PolicyBannerButton", "SMTP Policy Banner...")),
      G("Delivery"),
      Rad("UseDNSCheck", "Use DNS lookup", "UseDNS", 1),
      Rad("RelayCheck", "Relay mail through this server:", "UseDNS", 0),
      Txt("SMTPServerEdit", "Relay server:", "SMTPServer"),
      Chk("UseTLSSSL", "Use TLS/SSL (Secured delivery)", "UseTLSSSL"),
      Chk("UseSMTP", "Retry with SMTP when ESMTP failed", "RetryWithSMTP"),
      Chk("MXReconnect", "Use next MX records for connections with empty or false results",
          "MXReconnect"),
      Chk("ExternalDelivery", "Deliver all messages externally", "ExternalDelivery"),
      L(Btn("DeliverExternalBypass", "Bypass...")),
      Chk("EnableLocalDel", "Enable remote delivery from local server", "EnableLocalDel"),
      Chk("NoRetryQueue", "Do not queue or bounce messages", "NoRetryQueue"),
      Chk("DeliverOnce", "Dedupe email messages", "DeliverOnce"),
      G("Limits"),
      Chk("MaxMailSize", "Max message size (kB):", "MaxMailSizeActive"),
      L(Num("MaxMailSizeEdit", {}, "MaxMailSize", 1024)),
      Chk("CloseMaxMessageSize", "Close connections exceeding max message size",
          "CloseMaxMessageSize"),
      Num("MaxRecEdit", "Maximum SMTP recipients:", "MaxRecipients"),
      Num("MaxHopEdit", "Maximum SMTP hop count:", "MaxHop"),
      Num("MaxBadEdit", "Maximum protocol bad commands:", "MaxBadCommands"),
      Num("UndeliverableWarningEdit",
          "Undeliverable warning after (Hours):", "UndeliverableWarning"),
      Num("UndeliverableAfter", "Undeliverable after (Days):", "UndeliverableAfter"),
      Chk("UndelInfoAdmin", "Send information to administrator", "UndeliverableInfoAdmin"),
      Inv("TruncatedMessage", "Return truncated message", "NoTruncatedMessage"),
      G("Reports"),
      Txt("ReportAliasEdit", "Report alias:", "ReportAlias"),
      Txt("ReportNameEdit", "Report name:", "ReportName"),
      Txt("BadMailAddrEdit", "Bad mail:", "BadMailAddress"),

      P("SecurityPanel"),
      G("Relay"),
      Rad("ClosedRelay", "Closed relay (trusted IP addresses and authenticated users only)",
          "ClosedRelay", 1),
      L(Btn("IPRelayButton", "Trusted IPs...")),
      Rad("OpenRelay", "Open relay", "ClosedRelay", 0),
      Chk("DomainIPShielding", "Use domain IP shielding to relay", "DomainIPShielding"),
      L(Btn("DomainIPShieldButton", "Domain IP Shielding...")),
      Chk("POP3SMTPRelay", "POP before SMTP (Min):", "POP3SMTPRelay"),
      L(Num("POP3SMTPEdit", {}, "POP3SMTPMinutes")),
      Chk("FromLocalDomain", "Relay only if originator's domain is local", "FromLocalDomain"),
      Chk("RejectLocalUnauthorized", "Reject if originator's domain is local and not authorized",
          "RejectLocalUnauthorized"),
      L(Btn("RejectLocalBypass", "Bypass...")),
      G("Sender checks"),
      Chk("RejectrDNS", "Reject if sender's IP has no rDNS", "RejectNoRDNS"),
      L(Btn("rDNSButtonBypass", "Bypass...")),
      Chk("RejectMX", "Reject if originator's domain has no MX or A", "RejectMX"),
      L(Btn("MXButtonBypass", "Bypass...")),
      Chk("RBL", "Use DNSBL (DNS blackhole list)", "UseRBL"),
      L(Btn("RBLButton", "DNSBL Servers...")),
      L(Btn("RBLBypassBut", "Bypass...")),
      Chk("CloseRBLConn", "Close connections for DNSBL sessions", "CloseRBLConn"),
      G("Protocol restrictions"),
      Chk("DenyESMTP", "Deny SMTP EHLO command (ESMTP Protocol)", "DenyESMTP"),
      Inv("DisableSMTPAuth", "Deny SMTP AUTH command", "SMTPAuthAllowed"),
      Chk("DenyVRFY", "Deny SMTP VRFY command", "DenyVRFY"),
      Chk("DenyEXPN", "Deny SMTP EXPN command", "DenyEXPN"),
      Chk("DenyTelnet", "Deny telnet access", "DenyTelnet"),
      Chk("GreetingRequired", "Require HELO/EHLO", "GreetingRequired"),
      Btn("UseHELOEHLOFilter", "HELO/EHLO Filter..."),
      L(Btn("HELOEHLOBypass", "Bypass...")),
      L(Btn("ProtocolPolicy", "Protocol Policy...")),
      Chk("HideIP", "Hide IP address from Received: header for all messages", "HideIP"),
      G("Tarpitting"),
      Chk("TarpittingActive", "Tarpitting active", "TarpittingActive"),
      L(Btn("TarpitBypassB", "Bypass...")),
      Chk("CrossTarpit", "Cross session processing", "CrossTarpit"),
      Chk("RelayTarpit", "Enable tarpitting for relay rejected sessions", "RelayTarpit"),
      Chk("CloseSessionTarpit", "Close tarpitted connections", "CloseSessionTarpit"),
      Num("TarCountEdit", "A number of attempts after which the IP address will be tarpitted",
          "TarpitCount"),
      Num("TarPeriodEdit",
          "An amount of time for IP addresses to be tarpitted (Min):", "TarpitPeriod"),
      Chk("BlockIP",
          "Block IP addresses that establish a number of connections in 1 minute:", "BlockIP"),
      L(Num("BlockIPEdit", {}, "BlockIPCount")),

      P("AdvancedPanel"),
      G("Protocol"),
      Chk("SMTPLFDotLF", "Enable SMTP LF.LF message ending", "SMTPLFDotLF"),
      Chk("IDNSupport", "Enable IDN support", "IDNSupport"),
      Chk("DomainLiterals", "Enable domain literals", "DomainLiterals"),
      Inv("EnableSSLTLS", "Enable SSL/TLS", "SSLTLSDisabled"),
      Chk("SSLBugFix", "Enable SSL bug workaround options", "SSLBugFix"),
      Chk("EnableIPv6", "Enable IPv6 protocol", "EnableIPv6"),
      Chk("TimeServerProt", "Enable Daytime server (Port 13)", "TimeServerProt"),
      Chk("ChangePassProt", "Enable Change password server (Port 106)", "ChangePassProt"),
      G("Performance"),
      Inv("MultiCPU", "Multi-CPU support", "MultiCPUDisabled"),
      Num("SessTimeOut", "Session inactivity timeout (Sec):", "SessionTimeout"),
      Num("BackLog", "Maximum number of outstanding connection requests (backlog):", "BackLog"),
      Num("ResponseDelayEdit", "Protocol response delay (ms):", "ResponseDelay"),
      Num("OutgoingPacketEdit", "Outgoing/Incoming packet delay (ms):", "OutgoingPacketDelay"),
      L(Num("IncomingPacketEdit", {}, "IncomingPacketDelay")),
      G("Header and footer"),
      Chk("HeaderActive", "Header/footer functions active", "HeaderFooterActive"),
      L(Btn("HeaderFooterButton", "Header/Footer...")),
      Chk("SendReceipt", "Activate message header functions", "SendReceipt"),
      G("Auto archive"),
      Chk("ArchiveActive", "Archive messages", "ArchiveActive"),
      Txt("ArchivePath", "Archive folder:", "ArchivePath"),
      L(Btn("ArchiveFolderPath", "...")),
      Num("DeleteArchiveOlder", "Delete messages older than (Days):", "ArchiveDeleteDays"),
      Chk("OutgoingArchive", "Archive outgoing messages", "OutgoingArchive"),

      P("ETRNATRNPanel"),
      G("ETRN/ATRN"),
      Chk("UseETRN", "ETRN/ATRN download active", "UseETRN"),

      P("TCPIPSSLPanel"),
      G("SSL tunnels"),
      Chk("TunnelBox", "TCP/IP tunnel active", "TunnelActive"),

      P("PoliciesPanel"),
      G("Message policies"),
      Chk("ContentFilterActive", "Content filters active", "ContentFilterActive"),
      Chk("GlobalAntiSpamBox", "Black and white lists active", "GlobalAntiSpam"),

      P("InstantMessagingPanel"),
      G("Instant messaging server"),
      Inv("IMActive", "Instant messaging server active", "IMDisabled"),
      L(Btn("IMModeButton", "Processing Mode...")),
      Inv("IMPrimaryDomain", "Redirect unknown domain to local domain",
          "IMNoUnknownDomainRedirect"),
      Chk("IMUntrusted", "Enable anonymous server to server communication", "IMUntrusted"),
      Chk("IMAccountRegister", "Enable account registration", "IMAccountRegister"),
      Chk("IMEnabledServerTimeVersion", "Enable server OS report", "IMServerOSReport"),
      Chk("IMServerTransfer", "Enable server file transfer", "IMServerTransfer"),
      G("Message archive"),
      Chk("MessageArchiving", "Enable message archiving", "IMMessageArchiving"),
      Num("ArchiveDeleteEdit", "Delete message archives older than (Days):", "IMArchiveDeleteDays"),

      P("GroupWarePanel"),
      G("GroupWare server"),
      Inv("CalendaringActive", "GroupWare server active", "GroupWareDisabled"),
      L(Btn("CalendarModeButton", "Processing Mode...")),
      Btn("CalendarODBCSettings", "Database Settings..."),
      L(Btn("CalendarDatFileButton", "Data Files...")),
      L(Btn("CalBrowse", "Browse...")),
      L(Btn("MigrateGWButton", "Migrate Data...")),

      // Options menu of the window.
      P({}),
      Menu("RequireAuthenticationToAccessTheSettings",
           "Require authentication to access the system configuration", "RequireAuthentication"),
      Menu("SafeConfirm", "Use safe delete confirmation", "SafeConfirm"),
  };
  // Appends the rest; this row order is the order Expand walks and SettingsBindings keeps.
  rows.insert(rows.end(), std::begin(rest), std::end(rest));
  return rows;
}

// Copies the layout entry, so the row holds its own FieldInfo. An empty field or a name missing
// from the layout gives nullopt, and such rows read and store nothing.
std::optional<FieldInfo> LookupField(std::string_view name) {
  if (const FieldInfo* info = FindSettingsField(name)) return *info;
  return std::nullopt;
}

// Walks the raw table, keeping the current panel and group; a row without a control name is a
// marker and is not put in the output.
std::vector<ControlBinding> Expand() {
  std::vector<ControlBinding> out;
  std::string_view panel, group;
  // Taken by value, so the copy can be filled in before it is stored.
  for (ControlBinding row : TableRows()) {
    if (row.control.empty()) {
      // A marker with a group switches only the group; any other marker starts a panel and resets
      // the group, so rows placed before the panel's first G get an empty group.
      if (!row.group.empty()) {
        group = row.group;
      } else {
        // P({}) sets an empty panel, so the menu rows after it have no panel.
        panel = row.panel;
        group = {};
      }
      continue;
    }
    row.panel = panel;
    row.group = group;
    // Resolved once here, so the conversion functions never search the layout by name.
    row.info = LookupField(row.field);
    out.push_back(row);
  }
  return out;
}

}  // namespace

const std::vector<ControlBinding>& SettingsBindings() {
  // Built on first call and kept for the program's run, so pointers returned by FindBinding stay
  // valid.
  static const std::vector<ControlBinding> rows = Expand();
  return rows;
}

// Collects each distinct non-empty panel in order of first appearance, leaving out the menu rows'
// empty panel: the result starts AccountGlobalPanel, ServicesPanel, StoragePanel.
std::vector<std::string_view> SettingsPanelNames() {
  std::vector<std::string_view> names;
  for (const ControlBinding& row : SettingsBindings())
    if (!row.panel.empty() && std::find(names.begin(), names.end(), row.panel) == names.end())
      names.push_back(row.panel);
  return names;
}

// A linear search over the bound rows; buttons and RadioOther rows are found too, though they
// carry no field info.
const ControlBinding* FindBinding(std::string_view control) {
  for (const ControlBinding& row : SettingsBindings())
    if (row.control == control) return &row;
  return nullptr;
}

}  // namespace corvanta
