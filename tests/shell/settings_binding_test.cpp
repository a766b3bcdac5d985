// The settings binding without widgets: the table's rows against the record
// layout, the conversions, the enabling rules, the apply rules and the
// order in which embedded views are saved and reset.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "shell/embedded_views.h"
#include "shell/settings_binding/enabling_rules.h"
#include "shell/settings_binding/settings_apply_rules.h"
#include "shell/settings_binding/settings_binding.h"

namespace corvanta {
namespace {

namespace s = settings_fields;

const ControlBinding& Row(std::string_view control) {
  const ControlBinding* row = FindBinding(control);
  EXPECT_NE(row, nullptr) << control;
  static const ControlBinding none;
  return row ? *row : none;
}

TEST(SettingsBindingTable, EveryRowFitsItsField) {
  std::set<std::string_view> names;
  for (const ControlBinding& row : SettingsBindings()) {
    SCOPED_TRACE(std::string(row.control));
    if (row.kind != ControlKind::CheckListItem) {
      EXPECT_TRUE(names.insert(row.control).second) << "control named twice";
    }
    if (row.kind != ControlKind::MenuCheck) {
      EXPECT_FALSE(row.panel.empty());
      EXPECT_FALSE(row.group.empty());
    }
    if (row.kind == ControlKind::Button || row.conversion == Conversion::RadioOther) {
      EXPECT_TRUE(row.field.empty());
      continue;
    }
    ASSERT_TRUE(row.info.has_value()) << "no field " << row.field;
    const FieldKind kind = row.info->kind;
    switch (row.conversion) {
      case Conversion::Text:
        EXPECT_EQ(kind, FieldKind::Text);
        break;
      case Conversion::Bool:
      case Conversion::InvertedBool:
        EXPECT_EQ(kind, FieldKind::Bool);
        break;
      default:
        EXPECT_NE(kind, FieldKind::Text);
        EXPECT_NE(kind, FieldKind::Raw);
        break;
    }
    if (row.conversion == Conversion::Duration) {
      EXPECT_NE(FindBinding(row.partner), nullptr);
    }
  }
}

TEST(SettingsBindingTable, RulesNameControlsOfTheTable) {
  // The groupware settings' own controls follow their switch too; they join
  // with the groupware settings view.
  const std::set<std::string_view> groupware_view = {
      "CalendarAutoCreate",       "CalendarAnonymous", "CalendarNotificationSender",
      "CalendarNotificationFrom", "DMSourceDSN",       "DMDestDSN"};
  for (const EnablingRule& rule : SettingsEnablingRules()) {
    for (const RuleCondition& condition : rule.when) {
      if (condition.term != RuleTerm::Local) {
        EXPECT_NE(FindBinding(condition.control), nullptr) << condition.control;
      }
    }
    if (rule.owner == FollowerOwner::AccountsView) continue;
    for (std::string_view follower : rule.followers) {
      if (!groupware_view.count(follower)) {
        EXPECT_NE(FindBinding(follower), nullptr) << follower;
      }
    }
  }
}

struct NumberCase {
  const char* control;
  std::int64_t stored;
  const char* shown;
  int unit;  // shown unit of a Duration edit
  const char* entry;
  int entry_unit;
  std::int64_t stored_after;
};

TEST(SettingsBindingConversions, NumbersAndDurations) {
  const NumberCase cases[] = {
      {"MaxMailSizeEdit", 1536000, "1500", 0, "100", 0, 102400},
      {"MaxMailSizeEdit", 1500, "1", 0, "2097152", 0, 2147483647},  // clamped to int32
      {"LogCacheEdit", 2048, "2", 0, "5", 0, 5120},
      {"CPUPercUsage", 9900, "99", 0, "50", 0, 5000},
      {"PassLength", 8, "8", 0, "300", 0, 255},  // uint8
      {"MaxRecEdit", 32768, "32768", 0, "12abc", 0, 12},
      {"MaxHopEdit", 20, "20", 0, "", 0, 0},
      {"TarPeriodEdit", 60, "60", 0, "-5", 0, 0},  // unsigned
      {"IntervalEdit", 600, "10", 0, "3", 1, 10800},
      {"IntervalEdit", 7200, "2", 1, "90", 0, 5400},
      {"IntervalEdit", 3599, "59", 0, "1", 1, 3600},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + c.entry);
    const ControlBinding& row = Row(c.control);
    ASSERT_TRUE(row.info);
    SettingsRecord record;
    WriteNumber(record, *row.info, c.stored);
    EXPECT_EQ(ShownText(record, row), c.shown);
    if (row.conversion == Conversion::Duration) {
      EXPECT_EQ(ShownUnit(record, Row(row.partner)), c.unit);
    }
    StoreText(record, row, c.entry, c.entry_unit);
    EXPECT_EQ(ReadNumber(record, *row.info), c.stored_after);
  }
}

TEST(SettingsBindingConversions, ChecksRadiosAndLogRows) {
  SettingsRecord record;
  // A boolean stored as another non-zero byte reads as on.
  record.bytes[s::DenyVRFY.offset] = 0x37;
  EXPECT_TRUE(ShownChecked(record, Row("DenyVRFY")));
  StoreChecked(record, Row("DenyVRFY"), false);
  EXPECT_EQ(record.bytes[s::DenyVRFY.offset], 0);
  StoreChecked(record, Row("DenyVRFY"), true);
  EXPECT_EQ(record.bytes[s::DenyVRFY.offset], 1);

  // Inverted: "Administrator passwords cannot be read or exported" is 0.
  record.Set(s::AdminPassRetrieval, false);
  EXPECT_TRUE(ShownChecked(record, Row("PassAdminBan")));
  StoreChecked(record, Row("PassAdminBan"), false);
  EXPECT_TRUE(record.Get(s::AdminPassRetrieval));

  // Radios: the checked one writes its value, the others nothing.
  record.Set(s::UseDNS, true);
  EXPECT_TRUE(ShownChecked(record, Row("UseDNSCheck")));
  EXPECT_FALSE(ShownChecked(record, Row("RelayCheck")));
  StoreChecked(record, Row("UseDNSCheck"), false);
  EXPECT_TRUE(record.Get(s::UseDNS));
  StoreChecked(record, Row("RelayCheck"), true);
  EXPECT_FALSE(record.Get(s::UseDNS));
  record.Set(s::AccountStorage, std::uint8_t{2});
  EXPECT_TRUE(ShownChecked(record, Row("ODBC")));
  StoreChecked(record, Row("Professional"), true);
  EXPECT_EQ(record.Get(s::AccountStorage), 0);

  // Log rows set and clear their own bit only.
  record.Set(s::POP3Logging, std::uint8_t{0xF2});
  const ControlBinding* debug = nullptr;
  for (const ControlBinding& row : SettingsBindings())
    if (row.control == "ServicesLoggingDebug" && row.caption == "POP3") debug = &row;
  ASSERT_NE(debug, nullptr);
  EXPECT_FALSE(ShownChecked(record, *debug));
  StoreChecked(record, *debug, true);
  EXPECT_EQ(record.Get(s::POP3Logging), 0xF3);
}

TEST(SettingsBindingConversions, TextsAreCutToTheirField) {
  SettingsRecord record;
  StoreText(record, Row("ReportAliasEdit"), std::string(40, 'x'));
  EXPECT_EQ(record.Get(s::ReportAlias), std::string(31, 'x'));
  EXPECT_EQ(ShownText(record, Row("ReportAliasEdit")), std::string(31, 'x'));
}

// Rule inputs from a map; followers that are set become enabled or not.
class MapInputs final : public RuleInputs {
 public:
  bool Checked(std::string_view control) const override {
    auto it = checked.find(std::string(control));
    return it != checked.end() && it->second;
  }
  bool Enabled(std::string_view control) const override {
    auto it = enabled.find(std::string(control));
    return it == enabled.end() || it->second;
  }
  bool RemoteMode() const override { return remote; }

  void Run() {
    EvaluateEnablingRules(SettingsEnablingRules(), *this,
                          [this](FollowerOwner owner, std::string_view control, bool on) {
                            if (owner == FollowerOwner::AccountsView)
                              accounts[std::string(control)] = on;
                            else
                              enabled[std::string(control)] = on;
                          });
  }

  std::map<std::string, bool> checked, enabled, accounts;
  bool remote = false;
};

TEST(SettingsEnablingRules, FollowersFollowTheirMasters) {
  MapInputs inputs;
  inputs.Run();
  for (const char* follower : {"CrossTarpit", "RelayTarpit", "CloseSessionTarpit", "TarCountEdit",
                               "TarPeriodEdit", "TarpitBypassB", "BlockIP", "BlockIPEdit"})
    EXPECT_FALSE(inputs.enabled[follower]) << follower;
  inputs.checked["TarpittingActive"] = true;
  inputs.Run();
  for (const char* follower : {"CrossTarpit", "RelayTarpit", "CloseSessionTarpit", "TarCountEdit",
                               "TarPeriodEdit", "TarpitBypassB", "BlockIP", "BlockIPEdit"})
    EXPECT_TRUE(inputs.enabled[follower]) << follower;

  // A shared address book needs the directory service on, whatever its own state.
  inputs.checked["LDAPSharedAddresbook"] = true;
  inputs.Run();
  EXPECT_FALSE(inputs.enabled["LDAPSharedAddresbook"]);
  EXPECT_FALSE(inputs.enabled["SynchronizeNow"]);
  inputs.checked["LDAPCheckBox"] = true;
  inputs.Run();
  EXPECT_TRUE(inputs.enabled["LDAPSharedAddresbook"]);
  EXPECT_TRUE(inputs.enabled["SynchronizeNow"]);

  // Both conditions: closed relay and shielding.
  inputs.checked["DomainIPShielding"] = true;
  inputs.Run();
  EXPECT_FALSE(inputs.enabled["DomainIPShieldButton"]);
  inputs.checked["ClosedRelay"] = true;
  inputs.Run();
  EXPECT_TRUE(inputs.enabled["DomainIPShieldButton"]);

  // Followers in the accounts view.
  inputs.checked["UseDomainExpiration"] = true;
  inputs.Run();
  EXPECT_TRUE(inputs.accounts["DomainExpiresEdit"]);
  EXPECT_FALSE(inputs.accounts["DiskQuotaEdit"]);
  EXPECT_FALSE(inputs.accounts["DomainHeadFootButton"]);
}

TEST(SettingsEnablingRules, DatabaseControlsFollowTheStorageChoiceAndTheMode) {
  MapInputs inputs;
  inputs.checked["Standard"] = true;
  inputs.Run();
  EXPECT_FALSE(inputs.enabled["DBODBCSettings"]);
  EXPECT_FALSE(inputs.enabled["MultiThreadODBC"]);
  EXPECT_FALSE(inputs.enabled["ODBCIni"]);
  EXPECT_FALSE(inputs.enabled["MemoryModeCache"]);

  inputs.checked["Standard"] = false;
  inputs.checked["ODBC"] = true;
  inputs.Run();
  EXPECT_TRUE(inputs.enabled["DBODBCSettings"]);
  EXPECT_TRUE(inputs.enabled["MultiThreadODBC"]);
  EXPECT_TRUE(inputs.enabled["ConvertToODBCBut"]);

  inputs.remote = true;
  inputs.checked["CalendaringActive"] = true;
  inputs.Run();
  EXPECT_TRUE(inputs.enabled["ODBCPasswordEncryption"]);
  EXPECT_FALSE(inputs.enabled["ODBCIni"]);
  EXPECT_FALSE(inputs.enabled["ConvertToODBCBut"]);
  EXPECT_TRUE(inputs.enabled["CalendarModeButton"]);
  EXPECT_FALSE(inputs.enabled["MigrateGWButton"]);
}

TEST(SettingsApplyRules, HostNames) {
  const std::pair<const char*, bool> cases[] = {
      {"mail.example.com", true}, {"", false},    {"   ", false},
      {"mail example", false},    {"a;b", false}, {"mail.example.com ", false},
      {"localhost", true},
  };
  for (const auto& [host, valid] : cases) EXPECT_EQ(ValidHostName(host), valid) << host;
}

TEST(SettingsApplyRules, ZerosAreReplacedAndHostNameChangeIsNoted) {
  SettingsRecord record;
  record.Set(s::HostName, "new.example.com");
  ApplySaveRules(record, "new.example.com");
  EXPECT_EQ(record.Get(s::MaxHop), 20);
  EXPECT_EQ(record.Get(s::MaxBadCommands), 8);
  EXPECT_EQ(record.Get(s::UndeliverableAfter), 4);
  EXPECT_EQ(record.Get(s::UndeliverableWarning), 8);
  EXPECT_FALSE(record.Get(s::HostNameChanged));

  record.Set(s::MaxHop, std::uint8_t{3});
  ApplySaveRules(record, "old.example.com");
  EXPECT_EQ(record.Get(s::MaxHop), 3);
  EXPECT_TRUE(record.Get(s::HostNameChanged));
  ApplySaveRules(record, "new.example.com");
  EXPECT_TRUE(record.Get(s::HostNameChanged));  // stays set
}

TEST(EmbeddedViewsTest, SavedAndResetInTheirOrderWhateverTheyJoined) {
  EmbeddedViews views;
  std::vector<std::string> calls;
  auto join = [&](EmbeddedView view, const char* name, bool save_ok) {
    views.Register(view, {[&calls, name, save_ok] {
                            calls.push_back(std::string("save ") + name);
                            return save_ok;
                          },
                          [&calls, name] { calls.push_back(std::string("reset ") + name); }});
  };
  join(EmbeddedView::SpecialPaths, "paths", true);
  join(EmbeddedView::AntiVirus, "antivirus", false);
  join(EmbeddedView::Proxy, "proxy", true);
  join(EmbeddedView::RelayIPs, "relay", true);

  EXPECT_FALSE(views.SaveAll());  // anti-virus failed; the paths were still saved
  EXPECT_EQ(calls, (std::vector<std::string>{"save proxy", "save antivirus", "save paths"}));
  calls.clear();
  views.ResetAll();
  EXPECT_EQ(calls, (std::vector<std::string>{"reset proxy", "reset paths", "reset relay",
                                             "reset antivirus"}));
}

}  // namespace
}  // namespace corvanta
