// The remote account editor's pages (RemoteAccountControl).

#include <QFormLayout>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "accounts/ui/account_pages.h"
#include "accounts/ui/account_rows.h"
#include "shell/ui/form_builder.h"
#include "store/records/remote_account_conversions.h"

namespace corvanta {
namespace {

namespace remote = remote_account;
using namespace pages;
using Record = RemoteAccountRecord;

// An edit over a 16-bit count, converted by `set` (which refuses text that
// is no number in 0..65535).
RemoteAccountBinding CountRow(std::string control, U16Field field,
                              Status (*set)(RemoteAccountRecord&, std::string_view)) {
  // The read side shows the stored count as plain decimal text, so a stored 30 appears as "30".
  // The write side hands the control's text to `set` and returns its Status unchanged, so `set`
  // alone decides whether the record changes.
  return rows::Custom<Record>(
      std::move(control),
      [field](const Record& r) -> BoundValue { return std::to_string(r.Get(field)); },
      [set](Record& r, const BoundValue& v) { return set(r, rows::TextOf(v)); });
}

// A check box with the button that edits its list beside it.
void CheckWithListRow(QFormLayout* layout, std::string_view check, const QString& caption,
                      std::string_view button, const QString& button_caption) {
  // The check box and its button share one horizontal row added to the form without a label, and
  // the trailing stretch keeps both packed to the left. Both widgets are parented to the page that
  // owns the layout.
  auto* row = new QHBoxLayout;
  row->addWidget(form::CheckBox(layout->parentWidget(), check, caption));
  row->addWidget(form::Button(layout->parentWidget(), button, button_caption, false));
  row->addStretch();
  layout->addRow(row);
}

}  // namespace

// Builds three tabs inside a QTabWidget, then a binding table that ties each data control's name
// to a record field, and an enabling rule over those controls. Each name used in `rows` and
// `rules` must equal the name given to a widget here, and nothing in this function checks that.
RemoteAccountPages BuildRemoteAccountPages(QWidget* parent) {
  using rows::Check;
  using rows::Text;
  RemoteAccountPages p;
  p.control = form::Named(new QTabWidget(parent), "RemoteAccountControl");
  QFormLayout* l = AddPage(p.control, "RemoteAccountSheet", QObject::tr("Remote Account"));
  EditRow(l, "RemoteNameEdit", QObject::tr("Name:"));
  EditRow(l, "POP3Edit", QObject::tr("Server:"));
  EditRow(l, "UserNEdit", QObject::tr("Username:"));
  EditRow(l, "PasswordEdit", QObject::tr("Password:"), true);
  CheckRow(l, "APOPBox", QObject::tr("APOP"));
  EditRow(l, "RemoteForward", QObject::tr("Forward to:"));
  // Neither button gets a row in the binding table, so they carry no record data.
  ButtonsRow(l, {{"ScheduleButton", QObject::tr("Schedule...")},
                 {"RemoteCheckNowButton", QObject::tr("Connect Now")}});
  // The three entries match the count of 3 passed to rows::Choice for RemoteSSL below.
  ComboRow(l, "RemoteSSL", QObject::tr("TLS/SSL:"),
           {QObject::tr("Detect TLS/SSL"), QObject::tr("Direct TLS/SSL"),
            QObject::tr("Disable TLS/SSL")});
  // Both radio buttons are bound to remote::ServerType below, POP3 as value 0 and IMAP as value 1.
  // Because they share a parent widget, Qt keeps only one of them checked.
  l->addRow(form::Named(new QRadioButton(QObject::tr("POP3"), l->parentWidget()), "RAPOP3"));
  l->addRow(form::Named(new QRadioButton(QObject::tr("IMAP"), l->parentWidget()), "RAIMAP"));

  l = AddPage(p.control, "RemoteOptionsSheet", QObject::tr("Options"));
  EditRow(l, "ForwardExtra", QObject::tr("Forward extra copy to:"));
  CheckWithListRow(l, "ConvertDomainNameBox", QObject::tr("Convert domain names"),
                   "ConvertDomainName", QObject::tr("Domains..."));
  CheckWithListRow(l, "EmailAddressRouting", QObject::tr("E-mail address routing"),
                   "EmaiLAddrRouteButton", QObject::tr("Routing..."));
  CheckRow(l, "DedupeBox", QObject::tr("Dedupe"));
  CheckRow(l, "LeaveBox", QObject::tr("Leave messages on server"));
  EditRow(l, "RemoteDeleteOlder", QObject::tr("Delete messages older than (days):"));
  EditRow(l, "RemoteDeleteCount", QObject::tr("Delete messages if more than:"));

  l = AddPage(p.control, "RemoteDomainPOPSheet", QObject::tr("Domain POP"));
  CheckRow(l, "DomainPOP", QObject::tr("Domain POP"));
  CheckRow(l, "NoReceived", QObject::tr("Do not process Received: header"));
  CheckWithListRow(l, "XEnvelopeTo", QObject::tr("Parse these headers"), "OtherRAHeader",
                   QObject::tr("Headers..."));
  CheckRow(l, "DoNames", QObject::tr("Real name matching"));
  EditRow(l, "IfEmailMatch", QObject::tr("If email:"));
  CheckRow(l, "StopParsingReceived",
           QObject::tr("Stop parsing if Received: yields a local address"));

  // There is one row for each data control. The list buttons ConvertDomainName,
  // EmaiLAddrRouteButton and OtherRAHeader, and both buttons on the first page, have no row. The
  // two count edits go through CountRow, so out-of-range text is refused by the records setters.
  p.rows = {
      Text<Record>("RemoteNameEdit", remote::RemoteName),
      Text<Record>("POP3Edit", remote::Server),
      Text<Record>("UserNEdit", remote::Username),
      Text<Record>("PasswordEdit", remote::RemotePassword),
      Check<Record>("APOPBox", remote::APOP),
      Text<Record>("RemoteForward", remote::RemoteForwardTo),
      rows::Choice<Record>("RemoteSSL", remote::SSLMode, 3),
      rows::Radio<Record>("RAPOP3", remote::ServerType, 0),
      rows::Radio<Record>("RAIMAP", remote::ServerType, 1),
      Text<Record>("ForwardExtra", remote::ForwardExtra),
      Check<Record>("ConvertDomainNameBox", remote::ConvertDomainNames),
      Check<Record>("EmailAddressRouting", remote::AddressRouting),
      Check<Record>("DedupeBox", remote::Dedupe),
      Check<Record>("LeaveBox", remote::LeaveOnServer),
      CountRow("RemoteDeleteOlder", remote::DeleteOlderDays, &records::SetDeleteOlderDaysText),
      CountRow("RemoteDeleteCount", remote::DeleteCountLimit, &records::SetDeleteCountLimitText),
      Check<Record>("DomainPOP", remote::DomainPOP),
      Check<Record>("NoReceived", remote::NoReceived),
      Check<Record>("XEnvelopeTo", remote::ParseHeaders),
      Check<Record>("DoNames", remote::NoRealNameMatching, true),
      Text<Record>("IfEmailMatch", remote::IfEmailMatch),
      Check<Record>("StopParsingReceived", remote::StopParsingReceived),
  };
  // The rule reads the controls' current states through the binder, not the record, so it reflects
  // unsaved edits. For example, with DomainPOP checked and DoNames unchecked, DoNames, XEnvelopeTo
  // and NoReceived are enabled, while IfEmailMatch is disabled.
  p.rules = [](const TAccountBinder& b, QWidget* root) {
    const bool domain_pop = b.Checked("DomainPOP");
    Enable(root, {"DoNames", "XEnvelopeTo", "NoReceived"}, domain_pop);
    Enable(root, {"IfEmailMatch"}, domain_pop && b.Checked("DoNames"));
    // Received-header parsing can only be stopped while that header is still being processed.
    Enable(root, {"StopParsingReceived"}, domain_pop && !b.Checked("NoReceived"));
    // The delete limits only apply to messages left on the server.
    Enable(root, {"RemoteDeleteOlder", "RemoteDeleteCount"}, b.Checked("LeaveBox"));
    // The header list button needs both Domain POP and the header check box, even though
    // XEnvelopeTo itself already depends on Domain POP.
    Enable(root, {"OtherRAHeader"}, domain_pop && b.Checked("XEnvelopeTo"));
    Enable(root, {"ConvertDomainName"}, b.Checked("ConvertDomainNameBox"));
    Enable(root, {"EmaiLAddrRouteButton"}, b.Checked("EmailAddressRouting"));
  };
  return p;
}

}  // namespace corvanta
