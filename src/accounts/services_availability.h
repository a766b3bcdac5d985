#pragma once
// Which entries of the services lists an administrator may change, and
// what a fixed entry shows, from the global processing modes and active
// states of the five services a domain or a user can be left out of:
// Anti-Virus, Anti-Spam, Challenge Response, Instant Messaging, GroupWare.
//
// Domain editor: DomainServicesAccess items 0..4 (service order).
// Account editor: ServicesAccessList items 3..7 (service + 3); the
// antivirus boxes of the other kinds follow item 3.

#include <array>
#include <cstdint>
#include <string_view>

#include "store/records/domain_record.h"
#include "store/settings/settings_record.h"

namespace corvanta {

enum class AvailabilityService {
  AntiVirus,
  AntiSpam,
  ChallengeResponse,
  InstantMessaging,
  GroupWare
};
inline constexpr int kAvailabilityServices = 5;
// The ServicesAccessList item of service 0.
inline constexpr int kUserFirstServiceItem = 3;

struct ServiceMode {
  std::uint8_t mode = 0;  // the processing mode byte (kProcessSelected, kSelectionMask)
  bool active = false;
};

// An entry that is not enabled shows `checked` and is never written back.
struct ServiceItemState {
  bool enabled = true;
  bool checked = false;
};

struct ServicesAvailability {
  std::array<ServiceMode, kAvailabilityServices> services{};
  // The domain's AntiVirusAccess .. GroupWareAccess; all clear without a
  // domain.
  std::array<bool, kAvailabilityServices> domain_access{};

  ServiceItemState DomainItem(int service) const;
  ServiceItemState UserItem(int service) const;
  // ExecutableAVScanning, NotifyAVScanning, ...: enabled with the user's
  // Antivirus-Scanning entry, otherwise showing its fixed state.
  ServiceItemState AntivirusBox() const { return UserItem(0); }
};

// The modes and active states from the settings record. `challenge_setting`
// is "SpamChallenge=" of the anti-spam settings file.
ServicesAvailability AvailabilityFromSettings(const SettingsRecord& settings,
                                              bool challenge_setting);
// Takes the domain's access flags.
void SetDomainAccess(ServicesAvailability& availability, const DomainRecord& domain);

// "SpamChallenge=" of an anti-spam settings file ("spam.dat"): true only for
// exactly 1. Keys compare without case; the name before "=" is trimmed and
// must be the whole key (so "SpamChallengeConnection=" is another key). The
// last line with the key counts.
bool SpamChallengeSetting(std::string_view spam_dat);

}  // namespace corvanta
