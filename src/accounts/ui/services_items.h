#pragma once
// The services entries of the account and domain editors that follow the
// global processing modes (accounts/services_availability.h): the user's
// ServicesAccessList items 3..7, the antivirus box of the other kinds and
// the domain's DomainServicesAccess items. An entry the modes fix is
// disabled and shows its fixed state without counting as a change; an
// enabled entry keeps what the record shows.

#include "accounts/services_availability.h"
#include "accounts/ui/account_binder.h"
#include "shell/console_environment.h"
#include "store/records/account_record.h"

class QWidget;

namespace corvanta {

// The modes and active states of the current settings, with no domain's
// access flags. "SpamChallenge=" is read from the anti-spam settings file
// only while the spam engine is active (a missing file reads as 0).
// Nothing without settings.
std::optional<ServicesAvailability> ReadServicesAvailability(const ConsoleEnvironment& env);

// The antivirus box of `variant` (ExecutableAVScanning, ...); "" for a
// user and for kinds without one.
std::string_view AntivirusBoxName(AccountVariant variant);

// Applies `availability` to the controls of `variant` under `root`. An
// entry that was fixed and is free again shows what `shown` (the record the
// editor shows) holds.
void ShowAccountServiceItems(TAccountBinder& binder, QWidget* root, AccountVariant variant,
                             const ServicesAvailability& availability, const AccountRecord& shown);
void ShowDomainServiceItems(TAccountBinder& binder, QWidget* root,
                            const ServicesAvailability& availability, const DomainRecord& shown);

}  // namespace corvanta
