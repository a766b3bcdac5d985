/*
 * Decides, for each of the five services, whether its entry in the domain and account editors may
 * be changed and what a fixed entry shows. The decision uses each service's processing-mode byte
 * and active flag, plus, for users, the domain's access flags. AvailabilityFromSettings fills the
 * modes from the settings record, SetDomainAccess adds a domain's flags, and then DomainItem and
 * UserItem answer per service index. Indexes outside 0..4 give a disabled, unchecked item.
 */
#include "accounts/services_availability.h"

#include <cctype>

#include "store/records/domain_conversions.h"

namespace corvanta {
namespace {

namespace s = settings_fields;

bool Selected(std::uint8_t mode) {
  return (mode & kProcessSelected) != 0;
}

std::uint8_t Selection(std::uint8_t mode) {
  return mode & kSelectionMask;
}

bool Valid(int service) {
  return service >= 0 && service < kAvailabilityServices;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

ServiceItemState ServicesAvailability::DomainItem(int service) const {
  if (!Valid(service)) return {false, false};
  const ServiceMode& s = services[static_cast<std::size_t>(service)];
  const std::uint8_t selection = Selection(s.mode);
  // A selected mode whose selection covers domains (all-except or domains) fixes the entry as
  // checked while the service is active. In any other case the entry stays editable and shows the
  // active state.
  if (Selected(s.mode) && (selection == kSelectionAllExcept || selection == kSelectionDomains) &&
      s.active)
    return {true, false};
  return {false, s.active};
}

ServiceItemState ServicesAvailability::UserItem(int service) const {
  if (!Valid(service)) return {false, false};
  const ServiceMode& s = services[static_cast<std::size_t>(service)];
  const std::uint8_t selection = Selection(s.mode);
  const auto kind = static_cast<AvailabilityService>(service);
  // Instant Messaging and GroupWare are also fixed as checked when active with no selection,
  // unlike the other three services.
  const bool own_servers =
      kind == AvailabilityService::InstantMessaging || kind == AvailabilityService::GroupWare;
  if (s.active && ((Selected(s.mode) &&
                    (selection == kSelectionAllExcept || selection == kSelectionAccounts)) ||
                   (own_servers && !Selected(s.mode))))
    return {true, false};
  // With nothing selected, the entry is editable and shows the active state.
  if (!Selected(s.mode)) return {false, s.active};
  switch (selection) {
    case kSelectionAllExcept:
    case kSelectionAccounts:
      return {false, s.active};
    case kSelectionDomains:
      // With a domains-only selection, the user's entry shows checked only when the service is
      // active and the domain's own flag for it is set.
      return {false, s.active && domain_access[static_cast<std::size_t>(service)]};
    default:
      return {false, false};
  }
}

ServicesAvailability AvailabilityFromSettings(const SettingsRecord& settings,
                                              bool challenge_setting) {
  ServicesAvailability a;
  const bool spam = settings.Get(s::SpamEngineActive);
  // The order here must match AvailabilityService: 0 antivirus, 1 spam, 2 challenge, 3 IM, 4
  // GroupWare. Challenge Response counts as active only with the spam engine on as well.
  a.services[0] = {settings.Get(s::AVProcessingMode), settings.Get(s::UseAVPlugin)};
  a.services[1] = {settings.Get(s::SpamProcessingMode), spam};
  a.services[2] = {settings.Get(s::ChallengeProcessingMode), spam && challenge_setting};
  // IMActive and CalendaringActive show the inverted IMDisabled and
  // GroupWareDisabled.
  a.services[3] = {settings.Get(s::IMProcessingMode), !settings.Get(s::IMDisabled)};
  a.services[4] = {settings.Get(s::GroupWareProcessingMode), !settings.Get(s::GroupWareDisabled)};
  return a;
}

void SetDomainAccess(ServicesAvailability& availability, const DomainRecord& domain) {
  for (int i = 0; i < kAvailabilityServices; ++i)
    availability.domain_access[static_cast<std::size_t>(i)] =
        records::DomainServiceChecked(domain, i);
}

bool SpamChallengeSetting(std::string_view spam_dat) {
  bool on = false;
  // Lines are split at "\n". A trailing "\r" is removed by TrimBlanks, and lines without "=" are
  // skipped. For example, " spamchallenge = 1\r" gives true, while "01" or "yes" gives false.
  while (!spam_dat.empty()) {
    const std::size_t end = spam_dat.find('\n');
    std::string_view line = spam_dat.substr(0, end);
    spam_dat = end == std::string_view::npos ? std::string_view() : spam_dat.substr(end + 1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (!SameKey(TrimBlanks(line.substr(0, equals)), "SpamChallenge")) continue;
    on = TrimBlanks(line.substr(equals + 1)) == "1";
  }
  return on;
}

}  // namespace corvanta
