#pragma once
// TAccountBinder: the one piece of code that moves an account record into
// the controls of an editor page set and back, from a binding table.
//
// A row names a control (by its object name; for a check list also the
// item), how the record reads as what the control shows (a check, a choice
// index or a text), and how a shown value writes back. The binder finds the
// controls under the page set, fills them without counting a change, and
// records which rows the administrator touched since. Save writes the
// touched rows only: with several accounts selected that is the rule, and
// with one account it keeps every byte no control changed (converted
// values such as megabytes are never rounded by an unrelated save).

#include <QObject>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/status.h"
#include "store/records/account_record.h"
#include "store/records/domain_record.h"
#include "store/records/remote_account_record.h"

class QWidget;

namespace corvanta {

// Check boxes and radio buttons show a bool, combo boxes an index, edits a
// Windows-1252 text.
using BoundValue = std::variant<bool, int, std::string>;

// One row of a binding table over a `Record` (an account, a remote
// account or a domain record).
template <class Record>
struct RecordBinding {
  std::string control;
  int item = -1;  // the item of a check list; -1 for other controls
  std::function<BoundValue(const Record&)> read;
  // Writes a shown value; refuses (record unchanged) with a message.
  std::function<Status(Record&, const BoundValue&)> write;
};
using AccountBinding = RecordBinding<AccountRecord>;
using RemoteAccountBinding = RecordBinding<RemoteAccountRecord>;
using DomainBinding = RecordBinding<DomainRecord>;

class TAccountBinder : public QObject {
  Q_OBJECT

 public:
  // Finds the controls of `rows` under `root`; a row whose control is
  // missing is a programming error and is reported by Missing().
  TAccountBinder(QWidget* root, std::vector<AccountBinding> rows, QObject* parent = nullptr);
  TAccountBinder(QWidget* root, std::vector<RemoteAccountBinding> rows, QObject* parent = nullptr);
  TAccountBinder(QWidget* root, std::vector<DomainBinding> rows, QObject* parent = nullptr);

  // Fills every control from `record`; no change is recorded and the
  // touched rows are forgotten.
  // A binder reads and writes only the record type of its table.
  void Load(const AccountRecord& record);
  void Load(const RemoteAccountRecord& record);
  void Load(const DomainRecord& record);
  // Writes the touched rows into `record`, in table order; stops at the
  // first refused value and returns its message.
  Status Save(AccountRecord& record) const;
  Status Save(RemoteAccountRecord& record) const;
  Status Save(DomainRecord& record) const;
  bool Loading() const { return loading_; }
  bool Touched() const { return !touched_.empty(); }
  void ForgetTouched() { touched_.clear(); }

  // What a bound control shows now.
  BoundValue Value(std::string_view control, int item = -1) const;
  bool Checked(std::string_view control, int item = -1) const;
  int Index(std::string_view control) const;
  std::string Text(std::string_view control) const;
  // Shows `value` as if the administrator had entered it (the row becomes
  // touched and changed() is emitted), for the typing helpers.
  void SetValue(std::string_view control, const BoundValue& value);
  // Shows `value` in a control (or check-list item) the administrator
  // cannot change, without counting a change: the row is no longer
  // touched, so a save keeps the field's stored bytes.
  void ShowFixed(std::string_view control, int item, const BoundValue& value);
  // Shows what `record` holds for a row, the same way (for a control that
  // was fixed and is free again).
  void ShowStored(std::string_view control, int item, const AccountRecord& record);
  void ShowStored(std::string_view control, int item, const DomainRecord& record);

  // Controls named in the table that do not exist under the root.
  const std::vector<std::string>& Missing() const { return missing_; }

 signals:
  // A control was changed other than by Load.
  void changed(const QString& control);

 private:
  struct Control {
    std::string name;
    int item = -1;
  };
  void Attach(QWidget* root);
  template <class Record>
  void LoadRows(const std::vector<RecordBinding<Record>>& rows, const Record& record);
  template <class Record>
  void ShowStoredRow(const std::vector<RecordBinding<Record>>& rows, std::string_view control,
                     int item, const Record& record);
  template <class Record>
  Status SaveRows(const std::vector<RecordBinding<Record>>& rows, Record& record) const;
  // The row of `control` (and `item`), or -1.
  int Row(std::string_view control, int item) const;
  void Show(std::size_t row, const BoundValue& value) const;
  void Touch(std::size_t row);

  std::vector<Control> controls_;  // the table's controls, in table order
  std::vector<AccountBinding> rows_;
  std::vector<RemoteAccountBinding> remote_rows_;
  std::vector<DomainBinding> domain_rows_;
  std::vector<QWidget*> widgets_;
  std::vector<std::string> missing_;
  std::set<std::size_t> touched_;
  bool loading_ = false;
};

}  // namespace corvanta
