// The services entries the processing modes fix: the domain's and the
// user's entry of each service, and "SpamChallenge=" of the anti-spam file.
#include <gtest/gtest.h>

#include "accounts/services_availability.h"

namespace corvanta {
namespace {

namespace s = settings_fields;

// Each row gives a service index, its mode byte, whether the service is active, the domain-access
// flag, and the expected domain and user item states.
struct ItemCase {
  const char* what;
  int service;
  std::uint8_t mode;
  bool active;
  bool domain_access;
  ServiceItemState domain;
  ServiceItemState user;
};

TEST(ServicesAvailability, ItemsFollowModeActiveStateAndDomainAccess) {
  // The mode cases show the rules. Mode 0 (process all) on an active service gives disabled,
  // checked items, except that the user item of services 3 and 4 stays enabled. An inactive
  // service gives disabled, unchecked items. kSel alone enables both items. kSelectionDomains
  // enables only the domain item and checks the user item from domain access. kSelectionAccounts
  // does the reverse.
  constexpr std::uint8_t kSel = kProcessSelected;
  const ItemCase cases[] = {
      {"process all, active", 0, 0, true, false, {false, true}, {false, true}},
      {"process all, inactive", 0, 0, false, true, {false, false}, {false, false}},
      {"all except selected", 0, kSel, true, false, {true, false}, {true, false}},
      {"all except selected, inactive", 1, kSel, false, false, {false, false}, {false, false}},
      {"domains only, access set",
       1,
       kSel | kSelectionDomains,
       true,
       true,
       {true, false},
       {false, true}},
      {"domains only, access clear",
       1,
       kSel | kSelectionDomains,
       true,
       false,
       {true, false},
       {false, false}},
      {"domains only, inactive",
       2,
       kSel | kSelectionDomains,
       false,
       true,
       {false, false},
       {false, false}},
      {"accounts only", 2, kSel | kSelectionAccounts, true, false, {false, true}, {true, false}},
      {"selection 12", 0, kSel | kSelectionMask, true, true, {false, true}, {false, false}},
      {"outgoing bit ignored", 0, kSel | kSkipOutgoing, true, false, {true, false}, {true, false}},
      {"IM process all", 3, 0, true, false, {false, true}, {true, false}},
      {"IM inactive", 3, 0, false, false, {false, false}, {false, false}},
      {"GroupWare process all", 4, 0, true, false, {false, true}, {true, false}},
      {"GroupWare domains only",
       4,
       kSel | kSelectionDomains,
       true,
       true,
       {true, false},
       {false, true}},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.what);
    ServicesAvailability a;
    a.services[static_cast<std::size_t>(c.service)] = {c.mode, c.active};
    a.domain_access[static_cast<std::size_t>(c.service)] = c.domain_access;
    const ServiceItemState domain = a.DomainItem(c.service);
    const ServiceItemState user = a.UserItem(c.service);
    // The expected check mark is compared only for a disabled item; an enabled item's mark is left
    // unconstrained.
    EXPECT_EQ(domain.enabled, c.domain.enabled);
    if (!domain.enabled) {
      EXPECT_EQ(domain.checked, c.domain.checked);
    }
    EXPECT_EQ(user.enabled, c.user.enabled);
    if (!user.enabled) {
      EXPECT_EQ(user.checked, c.user.checked);
    }
    // For service 0, the antivirus box carries the same state as the user item.
    if (c.service == 0) {
      EXPECT_EQ(a.AntivirusBox().enabled, user.enabled);
      EXPECT_EQ(a.AntivirusBox().checked, user.checked);
    }
  }
  ServicesAvailability a;
  // Index 5 is past the last service and -1 is before the first, and both give a disabled item.
  EXPECT_FALSE(a.UserItem(5).enabled);
  EXPECT_FALSE(a.DomainItem(-1).enabled);
}

TEST(ServicesAvailability, ReadsModesAndActiveStatesFromSettings) {
  SettingsRecord settings;
  settings.Set(s::AVProcessingMode, 1);
  settings.Set(s::UseAVPlugin, true);
  settings.Set(s::SpamProcessingMode, 5);
  settings.Set(s::SpamEngineActive, true);
  settings.Set(s::ChallengeProcessingMode, 9);
  settings.Set(s::IMProcessingMode, 13);
  settings.Set(s::IMDisabled, true);
  settings.Set(s::GroupWareProcessingMode, 3);
  settings.Set(s::GroupWareDisabled, false);
  // The second argument stands for the anti-spam file's SpamChallenge value. The services sit in
  // the order antivirus, spam, challenge, IM, GroupWare. IM and GroupWare are active only when not
  // disabled, which is why IMDisabled gives {13, false}.
  const ServicesAvailability on = AvailabilityFromSettings(settings, true);
  const std::pair<std::uint8_t, bool> expected[] = {
      {1, true}, {5, true}, {9, true}, {13, false}, {3, true}};
  for (int i = 0; i < kAvailabilityServices; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(on.services[static_cast<std::size_t>(i)].mode, expected[i].first);
    EXPECT_EQ(on.services[static_cast<std::size_t>(i)].active, expected[i].second);
  }
  // Challenge response needs both the engine and the file's setting.
  EXPECT_FALSE(AvailabilityFromSettings(settings, false).services[2].active);
  settings.Set(s::SpamEngineActive, false);
  EXPECT_FALSE(AvailabilityFromSettings(settings, true).services[2].active);
}

TEST(ServicesAvailability, SpamChallengeSetting) {
  // The key is matched in any case, with spaces around the name and value ignored. Only the exact
  // value "1" turns it on, and a later line overrides an earlier one. A longer key or a line with
  // no '=' is ignored, and the last line needs no line end.
  const std::pair<const char*, bool> cases[] = {
      {"SpamChallenge=1\r\n", true},
      {"Other=1\r\n spamchallenge = 1 \r\nX=2", true},
      {"SpamChallenge=0\r\n", false},
      {"SpamChallenge=true\r\n", false},
      {"SpamChallenge=11\r\n", false},
      {"SpamChallengeConnection=1\r\n", false},
      {"SpamChallenge=1\r\nSpamChallengeConnection=dsn\r\n", true},
      {"SpamChallenge=1\r\nSpamChallenge=0\r\n", false},
      {"SpamChallenge 1\r\n", false},
      {"", false},
      {"SpamChallenge=1", true},
  };
  for (const auto& [text, on] : cases) EXPECT_EQ(SpamChallengeSetting(text), on) << text;
}

}  // namespace
}  // namespace corvanta
