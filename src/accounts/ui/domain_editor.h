#pragma once
// TDomainEditor: the right-hand side of the accounts panel while a domain
// (or one of its category nodes) is selected or a new domain is made. It
// shows the domain's pages (domain_pages.h) over a copy of its record, the
// name (DomainNameEdit), the bind address (IPBindButton) and the Info
// page, keeps the header (DomainLabelPanel) and the "Save" button
// (SaveDomainButton), marks itself dirty on every change the administrator
// makes and applies the enabling rules. Checking and storing are the
// panel's (TFrameAccounts::SaveDomainEditor, with accounts/domain_save.h),
// which knows the selection.

#include <QWidget>
#include <map>
#include <optional>
#include <string>

#include "accounts/services_availability.h"
#include "accounts/ui/account_binder.h"
#include "accounts/ui/domain_pages.h"
#include "shell/console_environment.h"
#include "store/records/domain_record.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvanta {

class TDomainEditor final : public QWidget {
  Q_OBJECT

 public:
  explicit TDomainEditor(const ConsoleEnvironment& environment, QWidget* parent = nullptr);

  // Shows domain `number` with `record`, its stored `name` ("" for a new
  // domain) and its bind list; `accounts` is the count the Info page
  // shows, when the domain's accounts were loaded.
  void Show(const DomainRecord& record, const std::string& name, const std::string& bind,
            int number, bool is_new, std::optional<int> accounts);

  // Moves the changed controls into `record`; a refused value leaves it as
  // it was and returns its message.
  Status Apply(DomainRecord& record) const;
  // The name as typed.
  std::string NameText() const;
  // The bind list entered with IPBindButton, when it differs from the one
  // read.
  std::optional<std::string> ChangedBind() const;

  int Number() const { return number_; }
  const std::string& StoredName() const { return name_; }
  bool Dirty() const { return dirty_; }
  bool IsNew() const { return is_new_; }
  // After a successful save under `name` (the stored name) as `number`:
  // not dirty, not new, the bind list read is the one saved.
  void MarkSaved(const std::string& name, int number);
  // Drops the changes (not dirty; the controls stay as they are).
  void DropChanges();

  // The settings changed: the rules that follow them are applied again,
  // without marking the domain dirty.
  void SettingsChanged();
  // The settings panel's own enabling of a control the rules follow
  // (DiskQuotaEdit, DomainExpires, DomainHeadFootButton, ...).
  void SetGlobalEnabled(std::string_view control, bool enabled);

  TAccountBinder* binder() const { return binder_; }
  QLabel* header() const { return header_; }

 signals:
  // "Save" was pressed, or Enter in an edit.
  void saveRequested();

 private:
  void Changed();
  void Rules();
  void SetDirty(bool dirty);
  void FillInfo();
  void EditBinding();
  void EditHeaderFooter();
  // AccountDefButton: the account defaults dialog on the domain's own
  // "default.ini", Users page only.
  void EditAccountDefaults();
  // DomainServicesAccess items the processing modes fix; the settings are
  // read again after SettingsChanged.
  void ShowServiceItems();
  // While BWDomainSheet shows: the window's black and white list editor on
  // the stored domain's "filter.dat" (no list for a domain not yet saved).
  void ShowDomainBWList();

  ConsoleEnvironment env_;
  DomainPages pages_;
  TAccountBinder* binder_ = nullptr;
  QLabel* header_;
  QPushButton* save_;
  QLineEdit* name_edit_;
  // The settings the rules follow, by the settings panel's control names.
  std::map<std::string, bool, std::less<>> global_;
  std::string name_;  // the stored name; "" until a new domain was saved
  std::string bind_, bind_read_;
  std::optional<int> accounts_;
  int number_ = -1;
  bool is_new_ = false;
  bool dirty_ = false;
  bool filling_ = false;
  std::optional<ServicesAvailability> availability_;
  bool availability_read_ = false;
  DomainRecord shown_;  // the record Show filled the controls from
};

}  // namespace corvanta
