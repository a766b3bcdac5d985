/*
 * Defines the settings window's enabling rules and evaluates them. MakeRules builds the table
 * once, and SettingsEnablingRules keeps it in a function-local static. EvaluateEnablingRules walks
 * the table in order, ANDs each rule's conditions through Holds, and passes the result for every
 * follower to the caller's setter. Enabled terms read the inputs' current state, so a later rule
 * depends on the setter having updated that state before the next rule runs.
 */
#include "shell/settings_binding/enabling_rules.h"

namespace corvanta {

namespace {

using T = RuleTerm;

// Shorthands that keep the table readable: each builds one condition on a named control.
RuleCondition On(std::string_view control) {
  return {T::Checked, control};
}
RuleCondition Off(std::string_view control) {
  return {T::Unchecked, control};
}
RuleCondition EnabledNow(std::string_view control) {
  return {T::Enabled, control};
}
// Local names no control; its control stays empty.
RuleCondition Local() {
  return {T::Local, {}};
}

// Order matters: a rule with an EnabledNow term must follow the rule that sets that control, as
// ODBCPasswordEncryption follows DBODBCSettings and SynchroBypass follows LDAPCheckBox's rule.
// Example: with ODBC chosen, Standard and Professional are unchecked, so DBODBCSettings is
// enabled. In remote mode ODBCIni then fails its Local term and is disabled, while
// ODBCPasswordEncryption stays enabled. An empty condition list, as for LDAPCheckBox, enables its
// followers unconditionally; rules without an owner address the window.
std::vector<EnablingRule> MakeRules() {
  using O = FollowerOwner;
  return {
      {{"DisableSMTPAuth"}, {On("DenyESMTP")}},
      {{"MemoryModeCache"}, {On("Professional")}},
      // The database settings apply while neither file system is chosen.
      {{"DBODBCSettings"}, {Off("Standard"), Off("Professional")}},
      {{"ODBCPasswordEncryption", "MultiThreadODBC"}, {EnabledNow("DBODBCSettings")}},
      {{"ODBCIni", "ConvertToQuormBut", "ConvertToODBCBut"},
       {EnabledNow("DBODBCSettings"), Local()}},
      {{"DeleteEdit", "LogCacheEdit", "FlushButton"}, {On("LogODBC")}},
      {{"RBLButton", "CloseRBLConn", "RBLBypassBut"}, {On("RBL")}},
      {{"DDemandBut"}, {On("DialOnDemand")}},
      {{"RejectLocalBypass"}, {On("RejectLocalUnauthorized")}},
      {{"LoginPolicyAttempts", "LoginPolicyMinutes"}, {On("LoginPolicy")}},
      {{"ReportAddressEdit", "MemoryEdit", "MinimalDiskEdit", "CPUPercUsage", "CPUPeriod",
        "DiskSpaceButton"},
       {On("ActiveMonitor")}},
      {{"MaxMailSizeEdit"}, {On("MaxMailSize")}},
      // The relay server is used only when mail is not delivered by DNS.
      {{"SMTPServerEdit"}, {On("RelayCheck")}},
      {{"DomainIPShielding"}, {On("ClosedRelay")}},
      {{"DomainIPShieldButton"}, {On("ClosedRelay"), On("DomainIPShielding")}},
      {{"POP3SMTPEdit"}, {On("POP3SMTPRelay")}},
      {{"ArchivePath", "ArchiveFolderPath", "DeleteArchiveOlder", "OutgoingArchive"},
       {On("ArchiveActive")}},
      {{"HeaderFooterButton"}, {On("HeaderActive")}},
      {{"DomainHeadFootButton"}, {On("HeaderActive")}, O::AccountsView},
      {{"CrossTarpit", "RelayTarpit", "CloseSessionTarpit", "TarCountEdit", "TarPeriodEdit",
        "TarpitBypassB", "BlockIP", "BlockIPEdit"},
       {On("TarpittingActive")}},
      {{"OtherScheduleButton", "DialConnectNowButton"}, {On("NetworkConnect")}},
      // The directory service runs on every system this console serves.
      {{"LDAPCheckBox"}, {}},
      {{"LDAPSharedAddresbook", "LDAPButton", "slapdconfbutton"},
       {EnabledNow("LDAPCheckBox"), On("LDAPCheckBox")}},
      {{"SynchroBypass", "SynchronizeNow"},
       {EnabledNow("LDAPCheckBox"), On("LDAPCheckBox"), On("LDAPSharedAddresbook")}},
      {{"IMPrimaryDomain", "IMModeButton", "IMUntrusted", "IMAccountRegister",
        "IMEnabledServerTimeVersion", "IMServerTransfer"},
       {On("IMActive")}},
      {{"CalendarODBCSettings", "CalendarModeButton", "CalendarDatFileButton", "CalendarAutoCreate",
        "CalendarAnonymous", "CalendarNotificationSender", "CalendarNotificationFrom",
        "DMSourceDSN", "DMDestDSN"},
       {On("CalendaringActive")}},
      {{"CalBrowse", "MigrateGWButton"}, {On("CalendaringActive"), Local()}},
      {{"ArchiveDeleteEdit"}, {On("MessageArchiving")}},
      {{"rDNSButtonBypass"}, {On("RejectrDNS")}},
      {{"MXButtonBypass"}, {On("RejectMX")}},
      {{"PassLength", "PassSpecialCount", "PassNonAlphaCount", "PassUserAlias"},
       {On("PasswordPolicy")}},
      {{"PassExpireDays"}, {On("PassExpire")}},
      {{"AccountDefButton"}, {On("UseAccountDefaults")}},
      {{"DiskQuotaEdit"}, {On("DomainDiskQuota")}, O::AccountsView},
      {{"WelcomeBut"}, {On("UseWelcomeBox")}},
      {{"DomainMailboxSize", "DomainMBLimit", "DomainNumberLimit", "DomainMaxMsgLimit",
        "DisableAllUsers"},
       {On("DomainUserLimits")},
       O::AccountsView},
      {{"DomainExpires", "DomainExpiresEdit", "DomainExpiresButton"},
       {On("UseDomainExpiration")},
       O::AccountsView},
  };
}

// Unknown controls read as unchecked under the inputs' contract, so Checked on an unknown name is
// false and Unchecked is true.
bool Holds(const RuleCondition& condition, const RuleInputs& inputs) {
  switch (condition.term) {
    case T::Checked:
      return inputs.Checked(condition.control);
    case T::Unchecked:
      return !inputs.Checked(condition.control);
    case T::Enabled:
      return inputs.Enabled(condition.control);
    case T::Local:
      return !inputs.RemoteMode();
  }
  // Reached only for a term value outside the enum, which then counts as not holding.
  return false;
}

}  // namespace

const std::vector<EnablingRule>& SettingsEnablingRules() {
  // Built on the first call; later calls return the same vector, whose string_views point at
  // string literals.
  static const std::vector<EnablingRule> rules = MakeRules();
  return rules;
}

void EvaluateEnablingRules(const std::vector<EnablingRule>& rules, const RuleInputs& inputs,
                           const SetEnabled& set) {
  for (const EnablingRule& rule : rules) {
    bool enabled = true;
    // Starting from true makes an empty `when` enable the followers; && stops calling Holds after
    // the first failing condition, so later terms are not read.
    for (const RuleCondition& condition : rule.when) enabled = enabled && Holds(condition, inputs);
    // Every follower of a rule gets the same state, and it is reported even when unchanged.
    for (std::string_view follower : rule.followers) set(rule.owner, follower, enabled);
  }
}

}  // namespace corvanta
