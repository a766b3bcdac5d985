// The domain editor's pages (DomainPageControl).

#include "accounts/ui/domain_pages.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "accounts/ui/account_pages.h"
#include "accounts/ui/account_rows.h"
#include "shell/ui/form_builder.h"
#include "store/records/domain_conversions.h"

namespace corvanta {
namespace {

namespace d = domain;
using namespace pages;
using Record = DomainRecord;

// An edit over a text field; the edit may hold more than the field, whose
// first characters are stored.
DomainBinding CutText(std::string control, TextField field) {
  // Reading shows the field as stored; writing keeps only the first Capacity() characters of the
  // typed text and never refuses. For example, a 70-character description in a field of capacity
  // 63 is stored as its first 63 characters.
  return rows::Custom<Record>(
      std::move(control), [field](const Record& r) -> BoundValue { return r.Get(field); },
      [field](Record& r, const BoundValue& v) {
        r.Set(field, rows::TextOf(v).substr(0, field.Capacity()));
        return Status::Ok();
      });
}

// The control name is copied before it is moved into the binding, so the setter can still name the
// control in its refusal message.
DomainBinding Number(std::string control, I32Field field) {
  std::string name = control;
  return rows::Custom<Record>(
      std::move(control),
      [field](const Record& r) -> BoundValue { return std::to_string(r.Get(field)); },
      [field, name](Record& r, const BoundValue& v) {
        // Any text that is not a number within the full 32-bit range is refused, and the field
        // keeps its old value.
        const auto n = rows::ParseNumber(rows::TextOf(v), INT32_MIN, INT32_MAX);
        if (!n) return rows::NumberRefused(name);
        r.Set(field, static_cast<std::int32_t>(*n));
        return Status::Ok();
      });
}

// An edit converted by a text pair of domain_conversions.h.
DomainBinding Converted(std::string control, std::string (*get)(const Record&),
                        Status (*set)(Record&, std::string_view)) {
  // The setter's Status is passed back unchanged, so a text the conversion refuses reports the
  // conversion's own message.
  return rows::Custom<Record>(
      std::move(control), [get](const Record& r) -> BoundValue { return get(r); },
      [set](Record& r, const BoundValue& v) { return set(r, rows::TextOf(v)); });
}

std::string ExpiresText(const Record& r) {
  // A stored value that is no date shows empty; it is kept unless the
  // edit changes.
  const FieldResult<std::string> text = records::ExpiresOnText(r);
  // An unreadable stored date reads as "". The binding writes only when the edit changes, so the
  // stored value survives an untouched edit.
  return text ? *text : std::string();
}

// Every service row binds the same DomainServicesAccess list and is told apart by `item`. Its
// value is the check state of that list entry, so entry positions must match the record's item
// indexes.
DomainBinding Service(int item) {
  return {"DomainServicesAccess", item,
          [item](const Record& r) -> BoundValue { return records::DomainServiceChecked(r, item); },
          [item](Record& r, const BoundValue& v) {
            return records::SetDomainServiceChecked(r, item, std::get<bool>(v));
          }};
}

// The edit is returned so the call can wrap EditRow directly.
QLineEdit* Limited(QLineEdit* edit, int length) {
  edit->setMaxLength(length);
  return edit;
}

}  // namespace

// Builds five pages in this order: Domain, Options, Miscellaneous, Black & White and Info. Only
// the controls listed in p.rows move to and from the record. DomainNameEdit, the three buttons,
// BWDomainArea and the Info labels have no row; the editor handles them.
DomainPages BuildDomainPages(QWidget* parent) {
  using rows::Check;
  DomainPages p;
  p.control = form::Named(new QTabWidget(parent), "DomainPageControl");

  QFormLayout* l = AddPage(p.control, "DomainSheet", QObject::tr("Domain"));
  // The name is limited to 90 characters, but it has no binding row: the editor reads it through
  // NameText.
  Limited(EditRow(l, "DomainNameEdit", QObject::tr("Name:")), 90);
  Limited(EditRow(l, "DescriptionEdit", QObject::tr("Description:")), 63);
  // The item order matters. Index 0 (Standard) is the case ApplyDomainRules tests, and the Choice
  // row below expects exactly 4 items.
  ComboRow(l, "DomainType", QObject::tr("Type:"),
           {QObject::tr("Standard"), QObject::tr("ETRN/ATRN queue"), QObject::tr("Domain alias"),
            QObject::tr("Backup domain")});
  Limited(EditRow(l, "DomainToEdit", QObject::tr("Value:")), 62);
  Limited(EditRow(l, "AdminForwardEdit", QObject::tr("E-mail:")), 255);
  Limited(EditRow(l, "DefaultAlias", QObject::tr("Default alias:")), 255);
  // Index 1 is the catch-all forward; only with it does ApplyDomainRules enable ForwardToEdit.
  ComboRow(l, "DomainUnknownUsersType", QObject::tr("Action:"),
           {QObject::tr("Reject mail"), QObject::tr("Forward to email address (Catch-all)"),
            QObject::tr("Delete mail")});
  Limited(EditRow(l, "ForwardToEdit", QObject::tr("E-mail:")), 255);
  CheckRow(l, "InfoToAdminBox", QObject::tr("Send information to administrator"));

  l = AddPage(p.control, "DomainOptionSheet", QObject::tr("Options"));
  // The Options edits have no length limit; their Converted and Number setters check the text when
  // it is applied.
  EditRow(l, "AccountNumberEdit", QObject::tr("Domain admin account limit (# Accounts):"));
  EditRow(l, "DiskQuotaEdit", QObject::tr("Disk quota (MB):"));
  CheckRow(l, "DisableAllUsers", QObject::tr("Disable login to this domain"));
  CheckRow(l, "DomainExpires", QObject::tr("Expires on"));
  EditRow(l, "DomainExpiresEdit", QObject::tr("Date (yyyy/mm/dd):"));
  CheckRow(l, "DomainNotifyBefore", QObject::tr("Notify before expiration"));
  EditRow(l, "DomainNotifyEdit", QObject::tr("Days:"));
  CheckRow(l, "DomainDeleteWhenExpires", QObject::tr("Delete domain when expired"));
  EditRow(l, "DomainMailboxSize", QObject::tr("User mailbox size (MB):"));
  EditRow(l, "DomainMBLimit", QObject::tr("User send out data limit (MB/day):"));
  EditRow(l, "DomainNumberLimit", QObject::tr("User send out message limit (#/day):"));
  EditRow(l, "DomainMaxMsgLimit", QObject::tr("User max message size (kB):"));

  l = AddPage(p.control, "DomainOtherSheet", QObject::tr("Miscellaneous"));
  ButtonsRow(l, {{"IPBindButton", QObject::tr("Virtual IP Binding...")},
                 {"AccountDefButton", QObject::tr("Account Defaults...")},
                 {"DomainHeadFootButton", QObject::tr("Header/Footer...")}});
  // Five checkable entries, all unchecked until the binder fills them. The loop at the end of this
  // function adds one row per service item for them.
  auto* services = form::FixedList(l->parentWidget(), "DomainServicesAccess");
  for (const QString& item :
       {QObject::tr("Anti-Virus"), QObject::tr("Anti-Spam"), QObject::tr("Challenge Response"),
        QObject::tr("Instant Messaging"), QObject::tr("GroupWare")}) {
    auto* entry = new QListWidgetItem(item, services);
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    entry->setCheckState(Qt::Unchecked);
  }
  l->addRow(form::Label(l->parentWidget(), QObject::tr("Services access:"), services), services);

  // The domain's black and white list: the editor (TBWForm) is placed into
  // BWDomainArea while the page shows (TDomainEditor).
  l = AddPage(p.control, "BWDomainSheet", QObject::tr("Black & White"));
  // The area gets an empty vertical layout so that the black and white list editor can later be
  // added into it.
  auto* bw_area = form::Named(new QWidget(l->parentWidget()), "BWDomainArea");
  new QVBoxLayout(bw_area);
  l->addRow(bw_area);

  l = AddPage(p.control, "InfoTabSheet", QObject::tr("Info"));
  for (const auto& [name, caption] :
       {std::pair{"DomNamePanel", QObject::tr("Domain:")},
        std::pair{"DomDescPanel", QObject::tr("Description:")},
        std::pair{"AdminFWBoxPanel", QObject::tr("Administrator e-mail:")},
        std::pair{"AdminAliasPanel", QObject::tr("Default aliases:")},
        std::pair{"DomNumbUserPanel", QObject::tr("Accounts:")},
        std::pair{"IPBindPanel", QObject::tr("Virtual IP binding:")}}) {
    // Each value label is named by its panel name and has no binding row.
    auto* value = form::Named(new QLabel(l->parentWidget()), name);
    l->addRow(form::Label(l->parentWidget(), caption, value), value);
  }

  // AccountNumberEdit reads as the plain number but writes through SetAccountLimitText, so its
  // text is checked by that conversion.
  p.rows = {
      CutText("DescriptionEdit", d::Description),
      rows::Choice<Record>("DomainType", d::DomainType, 4),
      CutText("DomainToEdit", d::DomainTo),
      CutText("AdminForwardEdit", d::AdminForward),
      CutText("DefaultAlias", d::DefaultAlias),
      rows::Choice<Record>("DomainUnknownUsersType", d::UnknownUsersType, 3),
      CutText("ForwardToEdit", d::ForwardTo),
      Check<Record>("InfoToAdminBox", d::InfoToAdmin),
      Converted(
          "AccountNumberEdit",
          [](const Record& r) { return std::to_string(r.Get(d::AccountLimit)); },
          &records::SetAccountLimitText),
      Converted("DiskQuotaEdit", &records::DiskQuotaText, &records::SetDiskQuotaText),
      Check<Record>("DisableAllUsers", d::DisableAllUsers),
      Check<Record>("DomainExpires", d::DomainExpires),
      Converted("DomainExpiresEdit", &ExpiresText, &records::SetExpiresOnText),
      Check<Record>("DomainNotifyBefore", d::DomainNotifyBefore),
      Number("DomainNotifyEdit", d::DomainNotifyDays),
      Check<Record>("DomainDeleteWhenExpires", d::DomainDeleteWhenExpires),
      Converted("DomainMailboxSize", &records::DomainMailboxSizeText,
                &records::SetDomainMailboxSizeText),
      Number("DomainMBLimit", d::DomainMBLimit),
      Number("DomainNumberLimit", d::DomainNumberLimit),
      Number("DomainMaxMsgLimit", d::DomainMaxMsgLimit),
  };
  // One row per service item, all on the DomainServicesAccess control, with `item` choosing the
  // entry.
  for (int item = 0; item < records::kDomainServiceItems; ++item) p.rows.push_back(Service(item));
  return p;
}

// The rules read the current control state through the binder, not the record, so they must run
// again after any change to DomainType, DomainUnknownUsersType or DomainExpires. Example: a domain
// alias (index 2) on domain number 0 keeps DefaultAlias and AdminForwardEdit enabled through
// `primary`, disables DomainUnknownUsersType and InfoToAdminBox, and enables DomainToEdit.
void ApplyDomainRules(const TAccountBinder& b, QWidget* root, const DomainRuleInputs& in) {
  const bool standard = b.Index("DomainType") == 0;
  Enable(root, {"DefaultAlias", "AdminForwardEdit"}, standard || in.primary);
  Enable(root, {"DomainUnknownUsersType", "InfoToAdminBox"}, standard);
  Enable(root, {"DomainToEdit"}, !standard);
  // Forwarding is editable only for a standard domain whose unknown-user action is the catch-all
  // (index 1).
  Enable(root, {"ForwardToEdit"}, standard && b.Index("DomainUnknownUsersType") == 1);
  Enable(root, {"DomainExpires", "DomainExpiresEdit"}, in.expiration);
  // These controls need both the global expiration setting and the domain's own DomainExpires
  // check.
  Enable(root, {"DomainNotifyBefore", "DomainNotifyEdit", "DomainDeleteWhenExpires"},
         in.expiration && b.Checked("DomainExpires"));
  Enable(root, {"DiskQuotaEdit"}, in.disk_quota);
  Enable(root,
         {"DomainMailboxSize", "DomainMBLimit", "DomainNumberLimit", "DomainMaxMsgLimit",
          "DisableAllUsers"},
         in.user_limits);
  // "tags.dat" lives in the stored domain's folder: a new domain has none
  // before its first save.
  Enable(root, {"DomainHeadFootButton"}, in.header_footer && in.stored);
}

}  // namespace corvanta
