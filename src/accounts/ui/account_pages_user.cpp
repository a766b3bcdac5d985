// The user editor's pages (UserPageControl): User, Mailbox, Options,
// Miscellaneous, Responder and the black & white list sheet.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "accounts/ui/account_pages.h"
#include "accounts/ui/account_rows.h"
#include "platform/ansi_text.h"
#include "shell/ui/form_builder.h"
#include "store/records/account_conversions.h"

namespace corvanta {
namespace {

namespace common = account::common;
namespace user = account::user;
using pages::Combo;

// Adds a labelled edit row and returns the edit. When `password` is true, the edit is built
// through form::PasswordEdit. The label is built with the edit passed in.
QLineEdit* Row(QFormLayout* layout, QWidget* page, std::string_view name, const QString& caption,
               bool password = false) {
  QLineEdit* edit = password ? form::PasswordEdit(page, name) : form::Edit(page, name);
  layout->addRow(form::Label(page, caption, edit), edit);
  return edit;
}

// The check box fills the whole row, with no separate label.
void AddCheck(QFormLayout* layout, QWidget* page, std::string_view name, const QString& caption) {
  layout->addRow(form::CheckBox(page, name, caption));
}

// Builds the binding table for every user page. Each entry pairs a control name with a read that
// turns the record into a BoundValue and a write that returns a Status. AccountType is read
// through the index list {0, 2, 1}, which swaps the last two of its three positions.
// MailBoxPathRadio and RemoteAddressRadio are both bound to UseRemoteAddress, the first with a
// trailing true.
std::vector<AccountBinding> UserRows() {
  using namespace rows;
  std::vector<AccountBinding> t = {
      Text("AliasEdit", common::Alias),
      Text("MailboxEdit", user::Mailbox),
      Name("NameEdit"),
      Text("PassEdit", user::Password),
      Text("ForwardToEditA", user::ForwardTo),
      Choice("AccountType", user::AccountType, {0, 2, 1}),
      Custom(
          "UserType",
          [](const AccountRecord& r) -> BoundValue { return records::UserTypeIndex(r); },
          [](AccountRecord& r, const BoundValue& v) {
            // A combo binding carries an int. std::get throws std::bad_variant_access if the value
            // holds another type.
            return records::SetUserType(r, std::get<int>(v));
          }),
      Custom(
          "AccountDisabled",
          [](const AccountRecord& r) -> BoundValue {
            return records::AccountDisabledIndex(r.Get(user::AccountDisabled));
          },
          [](AccountRecord& r, const BoundValue& v) {
            // The stored value is passed in along with the chosen index, so the conversion can
            // build on what is already stored.
            const auto stored =
                records::AccountDisabledFromIndex(r.Get(user::AccountDisabled), std::get<int>(v));
            // When the conversion fails, the field is left as it was and the reason is returned as
            // the error.
            if (!stored.ok()) return Status::Error(stored.reason());
            r.Set(user::AccountDisabled, stored.value());
            return Status::Ok();
          }),
      // Mailbox
      Check("DeleteMailOlderBox", user::DeleteMailOlder),
      Number("DeleteMailEdit", user::DeleteMailDays),
      Check("ForwardMailBox", user::ForwardMailOlder),
      Number("ForwardMailEdit", user::ForwardMailDays),
      Text("ForwardOlderEdit", user::ForwardOlderTo),
      Text("IncommingMailEdit", user::CopyIncomingTo),
      Text("OutgoingMailEdit", user::CopyOutgoingTo),
      Check("MailBoxPathRadio", user::UseRemoteAddress, true),
      Check("RemoteAddressRadio", user::UseRemoteAddress),
      Text("MailBoxPathEdit", user::MailBoxPath),
      Text("RemoteAddressEdit", user::RemoteAddress),
      Check("LimitMailBox", user::LimitMailBox),
      Custom(
          "LimitSizeEdit",
          [](const AccountRecord& r) -> BoundValue { return records::LimitSizeText(r); },
          [](AccountRecord& r, const BoundValue& v) {
            // The text is trimmed first, so surrounding spaces do not make a valid size fail.
            return records::SetLimitSizeText(r, Trim(TextOf(v)));
          }),
      Custom(
          "MBSendLimit",
          [](const AccountRecord& r) -> BoundValue {
            // The read shows the raw field in decimal, while the write goes through the records
            // text setter.
            return std::to_string(r.Get(user::MBSendLimit));
          },
          [](AccountRecord& r, const BoundValue& v) {
            return records::SetMBSendLimitText(r, Trim(TextOf(v)));
          }),
      Custom(
          "NumberSendLimit",
          [](const AccountRecord& r) -> BoundValue {
            // The value shown comes from records::GetNumberSendLimit, not from a single field
            // read.
            return std::to_string(records::GetNumberSendLimit(r));
          },
          [](AccountRecord& r, const BoundValue& v) {
            return records::SetNumberSendLimitText(r, Trim(TextOf(v)));
          }),
      Number("MaxMessageSize", user::MaxMessageSize),
      Bit("OnlyLocalDomainsBox", user::ServiceFlags, 0x01),
      // Options
      Check("AccountValid", user::AccountValid),
      Custom(
          "ValidTill",
          [](const AccountRecord& r) -> BoundValue {
            const auto text = records::ValidTillText(r);
            // If the stored date cannot be turned into text, the edit shows an empty string
            // instead of an error.
            return text.ok() ? text.value() : std::string();
          },
          [](AccountRecord& r, const BoundValue& v) {
            return records::SetValidTillText(r, Trim(TextOf(v)));
          }),
      Check("ValidityWarning", user::ValidityWarning),
      Custom(
          "ValidityWarningEdit",
          [](const AccountRecord& r) -> BoundValue {
            return std::to_string(records::GetValidityDays(r).warning);
          },
          [](AccountRecord& r, const BoundValue& v) {
            // The warning and inactivity days are written together, so the current inactivity
            // value is passed back as text to keep it. For example, with warning 7 and inactivity
            // 30, typing "10" calls SetValidityDaysText(r, "10", "30").
            return records::SetValidityDaysText(
                r, Trim(TextOf(v)), std::to_string(records::GetValidityDays(r).inactive));
          }),
      Custom(
          "ExpireInactiveEdit",
          [](const AccountRecord& r) -> BoundValue {
            return std::to_string(records::GetValidityDays(r).inactive);
          },
          [](AccountRecord& r, const BoundValue& v) {
            // This mirrors the warning row: the current warning days are passed back so only the
            // inactivity value changes.
            return records::SetValidityDaysText(
                r, std::to_string(records::GetValidityDays(r).warning), Trim(TextOf(v)));
          }),
      Text("ValidityFileEdit", user::ValidityFile),
      Check("DeleteExpire", user::DeleteExpire),
      Check("NULLBox", user::NullAccount),
      Check("ETRNBox", user::ETRNAccount),
      Check("XEnvelopeToBox", user::XEnvelopeTo),
      Check("NoMailListBox", user::NoMailList),
      // Miscellaneous
      Choice("SpamFolderMode", user::SpamFolderMode, 3),
      Choice("AuthMode", user::AuthMode, 4),
      Text("AuthModeValueEdit", user::AuthModeValue),
      Check("SpamAdmin", user::SpamAdmin),
      // Responder
      Custom(
          "RespondBox",
          [](const AccountRecord& r) -> BoundValue { return records::GetResponder(r).mode; },
          [](AccountRecord& r, const BoundValue& v) {
            // Only the mode changes; the period stored now is passed back unchanged.
            return records::SetResponder(r, std::get<int>(v), records::GetResponder(r).period);
          }),
      Custom(
          "RespondPeriodValue",
          [](const AccountRecord& r) -> BoundValue {
            return std::to_string(records::GetResponder(r).period);
          },
          [](AccountRecord& r, const BoundValue& v) {
            // Only the period text changes; the current mode is passed back unchanged.
            return records::SetResponderText(r, records::GetResponder(r).mode, Trim(TextOf(v)));
          }),
      Text("ReplyFromEdit", user::ReplyFrom),
      Check("ReplyOnlyBox", user::ReplyOnly),
      BlackWhiteActive("UserBW"),
  };
  // The three parts of RespondWith.
  using Part = std::string records::RespondWithParts::*;
  // RespondWith holds three parts in one field. Each pass of the loop builds a row whose pointer
  // to member selects the file, from or to part.
  for (const auto& [name, part] :
       {std::pair<const char*, Part>{"RespondWithEdit", &records::RespondWithParts::file},
        {"RespondPeriodFrom", &records::RespondWithParts::from},
        {"RespondPeriodTo", &records::RespondWithParts::to}}) {
    t.push_back(rows::Custom(
        name,
        [part](const AccountRecord& r) -> BoundValue {
          // Each read splits the stored field again and returns only this row's part.
          return records::SplitRespondWith(r.Get(user::RespondWith)).*part;
        },
        [part](AccountRecord& r, const BoundValue& v) {
          // The write splits the field, replaces one part, and joins the parts again, so editing
          // one edit keeps the other two parts as stored.
          records::RespondWithParts parts = records::SplitRespondWith(r.Get(user::RespondWith));
          parts.*part = Trim(rows::TextOf(v));
          const auto joined = records::JoinRespondWith(parts);
          if (!joined.ok()) return Status::Error(joined.reason());
          // The joined text must fit the field's capacity. If it does not, the write returns an
          // error and leaves the record unchanged.
          if (joined.value().size() > user::RespondWith.Capacity())
            return Status::Error("The responder file and period are too long.");
          r.Set(user::RespondWith, joined.value());
          return Status::Ok();
        }));
  }
  // Each service gets a row under the same control name, told apart by its item index, which is
  // passed into records::UserServiceChecked and records::SetUserServiceChecked.
  for (int item = 0; item < records::kUserServiceItems; ++item) {
    t.push_back({"ServicesAccessList", item,
                 [item](const AccountRecord& r) -> BoundValue {
                   return records::UserServiceChecked(r, item);
                 },
                 [item](AccountRecord& r, const BoundValue& v) {
                   // A check-state binding carries a bool; any other type makes std::get throw.
                   return records::SetUserServiceChecked(r, item, std::get<bool>(v));
                 }});
  }
  return t;
}

// The control names here must match the names in UserRows and UserRules.
void BuildUserPage(QTabWidget* control) {
  QFormLayout* l = pages::AddPage(control, "UserSheet", QObject::tr("User"));
  QWidget* p = l->parentWidget();
  Row(l, p, "AliasEdit", QObject::tr("Alias:"));
  Row(l, p, "MailboxEdit", QObject::tr("Username:"));
  Row(l, p, "NameEdit", QObject::tr("Full name:"));
  Row(l, p, "PassEdit", QObject::tr("Password:"), true);
  Row(l, p, "ConfirmEdit", QObject::tr("Confirm:"), true);
  l->addRow(form::ButtonRow({form::Button(p, "CommentButton", QObject::tr("Comment..."), false),
                             form::Button(p, "GenPassButton", QObject::tr("Generate"), false)},
                            {}));
  Row(l, p, "ForwardToEditA", QObject::tr("Forward to:"));
  // Index 0 is POP3, which UserRules uses to disable IMAPSettingButton.
  auto* type = Combo(p, "AccountType",
                     {QObject::tr("POP3"), QObject::tr("IMAP"), QObject::tr("IMAP & POP3")});
  l->addRow(form::Label(p, QObject::tr("Type:"), type), type);
  l->addRow(form::ButtonRow(
      {form::Button(p, "IMAPSettingButton", QObject::tr("IMAP Rules..."), false)}, {}));
  // Index 1, Domain Administrator, is the only index that enables DomainIndexButton in UserRules.
  auto* rights = Combo(
      p, "UserType",
      {QObject::tr("Standard"), QObject::tr("Domain Administrator"), QObject::tr("Administrator")});
  l->addRow(form::Label(p, QObject::tr("Permissions:"), rights), rights);
  l->addRow(
      form::ButtonRow({form::Button(p, "DomainIndexButton", QObject::tr("Rights..."), false)}, {}));
  // The four entries are index values 0 to 3, converted by records::AccountDisabledFromIndex when
  // written.
  auto* state =
      Combo(p, "AccountDisabled",
            {QObject::tr("Enabled"), QObject::tr("Disabled (Login)"),
             QObject::tr("Disabled (Login, Receive)"), QObject::tr("Disabled (Tarpitting)")});
  l->addRow(form::Label(p, QObject::tr("State:"), state), state);
}

void BuildMailboxPage(QTabWidget* control) {
  QFormLayout* l = pages::AddPage(control, "MailboxSheet", QObject::tr("Mailbox"));
  QWidget* p = l->parentWidget();
  AddCheck(l, p, "DeleteMailOlderBox", QObject::tr("Delete messages older than (days):"));
  // This row has no label; the check box above serves as its caption.
  l->addRow(form::NumberEdit(p, "DeleteMailEdit", 9));
  AddCheck(l, p, "ForwardMailBox", QObject::tr("Forward messages older than (days):"));
  l->addRow(form::NumberEdit(p, "ForwardMailEdit", 9));
  Row(l, p, "ForwardOlderEdit", QObject::tr("To:"));
  Row(l, p, "IncommingMailEdit", QObject::tr("Copy incoming messages to:"));
  Row(l, p, "OutgoingMailEdit", QObject::tr("Copy outgoing messages to:"));
  // The radio button sits in the label column with its edit in the field column. UserRules enables
  // only the edit that belongs to the checked radio.
  l->addRow(form::Named(new QRadioButton(QObject::tr("Mailbox path:"), p), "MailBoxPathRadio"),
            form::Edit(p, "MailBoxPathEdit"));
  l->addRow(form::Named(new QRadioButton(QObject::tr("Remote address:"), p), "RemoteAddressRadio"),
            form::Edit(p, "RemoteAddressEdit"));
  AddCheck(l, p, "LimitMailBox", QObject::tr("Limit mailbox size"));
  // This is a plain edit here, but its binding converts size text through
  // records::SetLimitSizeText.
  Row(l, p, "LimitSizeEdit", QObject::tr("Mailbox size (MB):"));
  Row(l, p, "MBSendLimit", QObject::tr("Send out data limit (MB/day):"));
  Row(l, p, "NumberSendLimit", QObject::tr("Send out messages limit (per day):"));
  Row(l, p, "MaxMessageSize", QObject::tr("Max. message size (kB):"));
  AddCheck(l, p, "OnlyLocalDomainsBox", QObject::tr("Send to local domains only"));
}

void BuildOptionsPage(QTabWidget* control) {
  QFormLayout* l = pages::AddPage(control, "OptionsSheet", QObject::tr("Options"));
  QWidget* p = l->parentWidget();
  // The check box captions the unlabelled ValidTill edit below it. AddPickerButton can later find
  // that edit by name and put a date button beside it.
  AddCheck(l, p, "AccountValid", QObject::tr("Account valid till (yyyy/mm/dd):"));
  l->addRow(form::Edit(p, "ValidTill"));
  AddCheck(l, p, "ValidityWarning", QObject::tr("Expiration warning (days before):"));
  l->addRow(form::NumberEdit(p, "ValidityWarningEdit", 5));
  Row(l, p, "ExpireInactiveEdit", QObject::tr("Expire after inactivity (days):"));
  Row(l, p, "ValidityFileEdit", QObject::tr("Notification file:"));
  l->addRow(form::ButtonRow(
      {form::Button(p, "ValidityButtonView", QObject::tr("Notification File..."), false)}, {}));
  AddCheck(l, p, "DeleteExpire", QObject::tr("Delete expired account"));
  AddCheck(l, p, "NULLBox", QObject::tr("NULL account"));
  AddCheck(l, p, "ETRNBox", QObject::tr("ETRN/ATRN account"));
  AddCheck(l, p, "XEnvelopeToBox", QObject::tr("Add X-Envelope-To header"));
  AddCheck(l, p, "NoMailListBox", QObject::tr("Do not receive mailing list messages"));
}

void BuildMiscellaneousPage(QTabWidget* control) {
  QFormLayout* l = pages::AddPage(control, "MiscellaneousSheet", QObject::tr("Miscellaneous"));
  QWidget* p = l->parentWidget();
  // The three entries match the count of 3 given to SpamFolderMode's Choice binding.
  auto* spam = Combo(p, "SpamFolderMode",
                     {QObject::tr("Default"), QObject::tr("Do not use Spam folder"),
                      QObject::tr("Use Spam folder")});
  l->addRow(form::Label(p, QObject::tr("Spam folder:"), spam), spam);
  // The four entries match AuthMode's Choice count of 4. Any index above 0 enables
  // AuthModeValueEdit.
  auto* auth = Combo(p, "AuthMode",
                     {QObject::tr("Standard"), QObject::tr("NT Domain"),
                      QObject::tr("Active Directory"), QObject::tr("Any Password")});
  l->addRow(form::Label(p, QObject::tr("Authentication:"), auth), auth);
  Row(l, p, "AuthModeValueEdit", QObject::tr("Value:"));
  AddCheck(l, p, "SpamAdmin", QObject::tr("Spam administrator"));
  l->addRow(form::ButtonRow(
      {form::Button(p, "SpamAdminUsers", QObject::tr("Spam Mailboxes..."), false)}, {}));
  // The list is filled with fixed, checkable services. Each item's check state is bound through
  // the per-item ServicesAccessList rows.
  auto* list = form::FixedList(p, "ServicesAccessList");
  for (const QString& item : {QObject::tr("SMTP"), QObject::tr("POP3/IMAP"),
                              QObject::tr("Web Mail"), QObject::tr("Antivirus-Scanning"),
                              QObject::tr("Anti-Spam"), QObject::tr("Challenge Response"),
                              QObject::tr("Instant Messaging"), QObject::tr("GroupWare")}) {
    auto* entry = new QListWidgetItem(item, list);
    // Adding ItemIsUserCheckable lets the user toggle an item. Setting an initial check state
    // makes the box appear at all.
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    entry->setCheckState(Qt::Unchecked);
  }
  l->addRow(form::Label(p, QObject::tr("Services:"), list), list);
}

void BuildResponderPage(QTabWidget* control) {
  QFormLayout* l = pages::AddPage(control, "ResponderSheet", QObject::tr("Responder"));
  QWidget* p = l->parentWidget();
  // Index 0, "Do not respond", disables every other responder control in UserRules.
  auto* mode = Combo(p, "RespondBox",
                     {QObject::tr("Do not respond"), QObject::tr("Respond always"),
                      QObject::tr("Respond once"), QObject::tr("Respond after a period")});
  l->addRow(form::Label(p, QObject::tr("Status:"), mode), mode);
  Row(l, p, "RespondPeriodValue", QObject::tr("Period (hours):"));
  Row(l, p, "ReplyFromEdit", QObject::tr("Respond from:"));
  AddCheck(l, p, "ReplyOnlyBox", QObject::tr("Respond only if the message is addressed to me"));
  // These three edits each show one part of the single RespondWith field.
  Row(l, p, "RespondWithEdit", QObject::tr("Responder file:"));
  Row(l, p, "RespondPeriodFrom", QObject::tr("Respond from date:"));
  Row(l, p, "RespondPeriodTo", QObject::tr("Respond to date:"));
  l->addRow(
      form::ButtonRow({form::Button(p, "RespondButView", QObject::tr("Responder File..."), false),
                       form::Button(p, "NoRespondFor", QObject::tr("No Responder For..."), false)},
                      {}));
}

// Enables controls from their live states in the binder. It runs over all pages at once, so one
// check box can govern controls on another page.
void UserRules(const TAccountBinder& b, QWidget* root) {
  using pages::Enable;
  // A mailbox path, rather than a remote address, enables the path edit and the account type.
  // Otherwise only the remote address edit is enabled.
  const bool mailbox = b.Checked("MailBoxPathRadio");
  Enable(root, {"MailBoxPathEdit", "AccountType"}, mailbox);
  Enable(root, {"RemoteAddressEdit"}, !mailbox);
  Enable(root, {"LimitSizeEdit"}, b.Checked("LimitMailBox"));
  Enable(root, {"DeleteMailEdit"}, b.Checked("DeleteMailOlderBox"));
  Enable(root, {"ForwardMailEdit", "ForwardOlderEdit"}, b.Checked("ForwardMailBox"));
  Enable(root, {"AuthModeValueEdit"}, b.Index("AuthMode") > 0);
  const bool respond = b.Index("RespondBox") > 0;
  Enable(root, {"ReplyFromEdit"}, respond);
  Enable(root,
         {"RespondPeriodValue", "ReplyOnlyBox", "RespondWithEdit", "RespondButView", "NoRespondFor",
          "RespondPeriodFrom", "RespondPeriodTo"},
         respond);
  const bool valid = b.Checked("AccountValid");
  Enable(root, {"ValidTill"}, valid);
  // DeleteExpire stays enabled while the account has a validity date or a nonzero inactivity
  // limit. Text that ParseNumber rejects counts as 1, so only a parsed "0" with AccountValid off
  // disables it.
  Enable(root, {"DeleteExpire"},
         valid || rows::ParseNumber(b.Text("ExpireInactiveEdit"), 0, 65535).value_or(1) != 0);
  Enable(root, {"ValidityWarning"}, valid);
  // The warning edit, the notification file and its view button need both the validity date and
  // the warning check box.
  Enable(root, {"ValidityWarningEdit", "ValidityFileEdit", "ValidityButtonView"},
         valid && b.Checked("ValidityWarning"));
  Enable(root, {"SpamAdminUsers"}, b.Checked("SpamAdmin"));
  // Only index 1, Domain Administrator, has domain rights to edit.
  Enable(root, {"DomainIndexButton"}, b.Index("UserType") == 1);
  // AccountType 0 is POP3: only an IMAP mailbox in a folder of its own has rules.
  Enable(root, {"IMAPSettingButton"}, b.Index("AccountType") != 0 && b.Checked("MailBoxPathRadio"));
}

}  // namespace

// Builds the six tabs in order, then fills in the bindings, the rules, the alias control, the file
// view pair and the callback for a newly typed alias.
AccountPages BuildUserPages(QWidget* parent) {
  AccountPages pages;
  pages.control = form::Named(new QTabWidget(parent), "UserPageControl");
  BuildUserPage(pages.control);
  BuildMailboxPage(pages.control);
  BuildOptionsPage(pages.control);
  BuildMiscellaneousPage(pages.control);
  BuildResponderPage(pages.control);
  QFormLayout* bw = pages::AddPage(pages.control, "BWUserSheet", QObject::tr("Black & White"));
  bw->addRow(form::CheckBox(bw->parentWidget(), "UserBW", QObject::tr("Active")));
  // The account's black and white list is shown here when the page is.
  auto* bw_area = form::Named(new QWidget(bw->parentWidget()), "BWUserArea");
  new QVBoxLayout(bw_area);
  bw->addRow(bw_area);
  pages.rows = UserRows();
  pages.rules = UserRules;
  pages.alias_control = "AliasEdit";
  // ValidityButtonView is paired with ValidityFileEdit, the edit that names the file it views.
  pages.file_views = {{"ValidityButtonView", "ValidityFileEdit"}};
  // When a new alias is typed, the username, mailbox path and full name are filled in through the
  // binder. Because this goes through the binder, the controls themselves change, not the record.
  pages.new_alias_typed = [](TAccountBinder& b, const std::string& domain,
                             const std::string& first_alias) {
    b.SetValue("MailboxEdit", first_alias);
    b.SetValue("MailBoxPathEdit", records::MailboxPathForAlias(domain, first_alias));
    b.SetValue("NameEdit", records::FullNameForAlias(first_alias));
  };
  return pages;
}

}  // namespace corvanta
