/*
 * Applies the global processing modes' availability to the services controls of the account and
 * domain editors. ReadServicesAvailability derives a ServicesAvailability from the settings
 * record, taking the challenge setting from the server's spam file only when the spam engine is
 * on. The Show functions then look up each control by object name under `root` and enable or
 * disable it. A disabled entry gets its fixed state through binder.ShowFixed, and one that becomes
 * enabled again gets the record's value back through ShowStored.
 */
#include "accounts/ui/services_items.h"

#include <QAbstractButton>
#include <QListWidget>

#include "link/operations.h"
#include "store/settings/settings_record.h"

namespace corvanta {
namespace {

// Enables or disables one check-list item; a disabled one shows `checked`,
// one enabled again what `shown` holds.
template <class Record>
void ShowListItem(TAccountBinder& binder, QWidget* root, std::string_view list_name, int item,
                  const ServiceItemState& state, const Record& shown) {
  // The list is looked up by name on each call; a missing list or an item index out of range
  // leaves everything unchanged.
  auto* list = root->findChild<QListWidget*>(
      QString::fromUtf8(list_name.data(), static_cast<int>(list_name.size())));
  QListWidgetItem* entry = list ? list->item(item) : nullptr;
  if (!entry) return;
  // Changing the flags emits itemChanged, which is no change of the value.
  const Qt::ItemFlags flags =
      state.enabled ? entry->flags() | Qt::ItemIsEnabled : entry->flags() & ~Qt::ItemIsEnabled;
  // Computed from the flags before they are changed: true only when the item was disabled and is
  // now enabled, so ShowStored runs once, on that transition.
  const bool freed = state.enabled && !(entry->flags() & Qt::ItemIsEnabled);
  if (flags != entry->flags()) {
    const QSignalBlocker quiet(list);
    entry->setFlags(flags);
  }
  if (!state.enabled) binder.ShowFixed(list_name, item, state.checked);
  if (freed) binder.ShowStored(list_name, item, shown);
}

}  // namespace

std::optional<ServicesAvailability> ReadServicesAvailability(const ConsoleEnvironment& env) {
  if (!env.settings) return std::nullopt;
  const SettingsRecord& settings = env.settings->Record();
  bool challenge = false;
  // The file is read only with the spam engine on and operations available; a failed read leaves
  // challenge false.
  if (settings.Get(settings_fields::SpamEngineActive) && env.operations) {
    const FileRead read =
        env.operations->ReadServerFile(env.operations->Layout().Paths.SpamDir + "spam.dat");
    challenge = read.ok() && SpamChallengeSetting(read.data);
  }
  return AvailabilityFromSettings(settings, challenge);
}

std::string_view AntivirusBoxName(AccountVariant variant) {
  switch (variant) {
    case AccountVariant::MailingList:
      return "MailListAVScanning";
    case AccountVariant::ListServer:
      return "ListServAVScanning";
    case AccountVariant::Executable:
      return "ExecutableAVScanning";
    case AccountVariant::Notification:
      return "NotifyAVScanning";
    case AccountVariant::StaticRoute:
      return "StaticRouteAVScanning";
    case AccountVariant::Catalog:
      return "CatalogAVScan";
    default:
      return {};
  }
}

void ShowAccountServiceItems(TAccountBinder& binder, QWidget* root, AccountVariant variant,
                             const ServicesAvailability& availability, const AccountRecord& shown) {
  // A user's services are items of one list, offset by kUserFirstServiceItem; every other variant
  // has at most the single antivirus box.
  if (variant == AccountVariant::User) {
    for (int service = 0; service < kAvailabilityServices; ++service)
      ShowListItem(binder, root, "ServicesAccessList", kUserFirstServiceItem + service,
                   availability.UserItem(service), shown);
    return;
  }
  const std::string_view name = AntivirusBoxName(variant);
  if (name.empty()) return;
  auto* box = root->findChild<QAbstractButton*>(
      QString::fromUtf8(name.data(), static_cast<int>(name.size())));
  if (!box) return;
  const ServiceItemState state = availability.AntivirusBox();
  // Read before setEnabled: WA_ForceDisabled marks a widget that was itself explicitly disabled,
  // so this is true only when this call enables the box again.
  const bool freed = state.enabled && box->testAttribute(Qt::WA_ForceDisabled);
  box->setEnabled(state.enabled);
  if (!state.enabled) binder.ShowFixed(name, -1, state.checked);
  if (freed) binder.ShowStored(name, -1, shown);
}

void ShowDomainServiceItems(TAccountBinder& binder, QWidget* root,
                            const ServicesAvailability& availability, const DomainRecord& shown) {
  // Domain items start at index 0, unlike the user's items.
  for (int service = 0; service < kAvailabilityServices; ++service)
    ShowListItem(binder, root, "DomainServicesAccess", service, availability.DomainItem(service),
                 shown);
}

}  // namespace corvanta
