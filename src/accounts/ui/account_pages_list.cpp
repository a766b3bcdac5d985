// The mailing list (MailingListControl) and list server
// (ListServerControl) editors' pages.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "accounts/ui/account_pages.h"
#include "accounts/ui/account_rows.h"
#include "platform/ansi_text.h"
#include "shell/ui/form_builder.h"
#include "store/records/account_conversions.h"

namespace corvanta {
namespace {

namespace common = account::common;
namespace list = account::mailing_list;
namespace server = account::list_server;
using namespace pages;
using rows::TextOf;

// SendAllMail's items in their order, as MembersSource values.
constexpr std::uint8_t kSourceOfItem[] = {0, 5, 1, 6, 2, 3, 4};
// These are SendAllMail combo item indexes, not MembersSource values; MailingListRules compares
// the combo's current index with them to enable ListFileEdit, SQLQuery and MembersButton.
constexpr int kTextFileItem = 0, kOdbcItem = 1, kUserGroupItem = 3;

// Wraps a refusal text in an error Status, the form every setter below returns when it rejects a
// value.
Status Refused(const std::string& reason) {
  return Status::Error(reason);
}

// Stores the ListFile parts under MembersSource `source`.
Status StoreListFile(AccountRecord& r, const records::MailingListFile& parts, std::uint8_t source) {
  // The source goes into the join because ListFile's form depends on MembersSource; a refused join
  // is passed up with its own reason and the record is not touched.
  const auto joined = records::JoinListFile(parts, source);
  if (!joined.ok()) return Refused(joined.reason());
  // The length check runs before Set, so a result longer than the field refuses the whole edit and
  // ListFile keeps its old value.
  if (joined.value().size() > list::ListFile.Capacity())
    return Refused("The member list, query and allow file are too long.");
  r.Set(list::ListFile, joined.value());
  return Status::Ok();
}

// One part of ListFile, decoded by the record's MembersSource.
AccountBinding ListFilePart(std::string control, std::string records::MailingListFile::*part) {
  // `part` picks one member of MailingListFile, so the setter splits the current ListFile,
  // replaces only that part and joins again, and the other parts survive an edit of this one.
  return rows::Custom(
      std::move(control),
      [part](const AccountRecord& r) -> BoundValue {
        return records::SplitListFile(r.Get(list::ListFile), r.Get(list::MembersSource)).*part;
      },
      [part](AccountRecord& r, const BoundValue& v) {
        // The source is read from the record rather than the combo; the SendAllMail row comes
        // earlier in the table and has already re-encoded ListFile and set MembersSource when
        // these setters run.
        const std::uint8_t source = r.Get(list::MembersSource);
        records::MailingListFile parts = records::SplitListFile(r.Get(list::ListFile), source);
        // The typed text is trimmed, so spaces at either end of the edit are never stored.
        parts.*part = Trim(TextOf(v));
        return StoreListFile(r, parts, source);
      });
}

// One header of the From:/Reply-To: pair.
AccountBinding HeaderChoiceRow(std::string control,
                               records::HeaderChoice records::ListHeaders::*c) {
  return rows::Custom(
      std::move(control),
      [c](const AccountRecord& r) -> BoundValue {
        // The combo index is the HeaderChoice value itself; index 2, "Set to value", is the one
        // MailingListRules uses to enable the matching value edit.
        return static_cast<int>(records::GetListHeaders(r).*c);
      },
      [c](AccountRecord& r, const BoundValue& v) {
        const int index = std::get<int>(v);
        // An index outside 0..2, such as -1 when nothing is selected, is ignored and reported as
        // success, leaving the header choice unchanged.
        if (index < 0 || index > 2) return Status::Ok();
        // From and Reply-To are stored together, so each row reads both, changes only its own
        // member and writes both back through SetListHeaders, whose refusal is returned.
        records::ListHeaders headers = records::GetListHeaders(r);
        headers.*c = static_cast<records::HeaderChoice>(index);
        return records::SetListHeaders(r, headers);
      });
}
AccountBinding HeaderValueRow(std::string control, std::string records::ListHeaders::*value) {
  return rows::Custom(
      std::move(control),
      [value](const AccountRecord& r) -> BoundValue { return records::GetListHeaders(r).*value; },
      [value](AccountRecord& r, const BoundValue& v) {
        records::ListHeaders headers = records::GetListHeaders(r);
        // Unlike the other part rows, the header value is stored exactly as typed, without
        // trimming.
        headers.*value = TextOf(v);
        return records::SetListHeaders(r, headers);
      });
}

AccountBinding SubjectPart(std::string control, std::string records::SubjectAndHeaders::*part) {
  return rows::Custom(
      std::move(control),
      [part](const AccountRecord& r) -> BoundValue {
        std::string text = records::SplitAddToSubject(r.Get(list::AddToSubject)).*part;
        // CRs are removed on read so the memo shows plain line breaks: a stored "A\r\nB" is shown
        // as "A\nB".
        std::erase(text, '\r');
        return text;
      },
      [part](AccountRecord& r, const BoundValue& v) {
        records::SubjectAndHeaders parts = records::SplitAddToSubject(r.Get(list::AddToSubject));
        std::string text = TextOf(v);
        // The memo shows lines; the field separates them with CR LF.
        std::string crlf;
        // A CR is put before each LF and any CR already present is dropped, so "A\nB" and "A\r\nB"
        // both become "A\r\nB" and no CR is ever doubled.
        for (char ch : text) {
          if (ch == '\n') crlf += '\r';
          if (ch != '\r') crlf += ch;
        }
        parts.*part = crlf;
        // Prefix and headers are joined back into the one AddToSubject value; if the join is
        // refused, the field keeps its old value.
        const auto joined = records::JoinAddToSubject(parts);
        if (!joined.ok()) return Refused(joined.reason());
        r.Set(list::AddToSubject, joined.value());
        return Status::Ok();
      });
}

AccountBinding JoinLeavePart(std::string control, std::string records::JoinLeaveFiles::*part) {
  return rows::Custom(
      std::move(control),
      [part](const AccountRecord& r) -> BoundValue {
        return records::SplitJoinLeaveFiles(r.Get(list::JoinLeaveFiles)).*part;
      },
      [part](AccountRecord& r, const BoundValue& v) {
        // Join and leave file names share JoinLeaveFiles, so editing one re-splits the current
        // value and keeps the other name as it was.
        records::JoinLeaveFiles files = records::SplitJoinLeaveFiles(r.Get(list::JoinLeaveFiles));
        files.*part = Trim(TextOf(v));
        const auto joined = records::JoinJoinLeaveFiles(files);
        if (!joined.ok()) return Refused(joined.reason());
        // Checked before Set, so names too long for the field together refuse the edit and leave
        // both names unchanged.
        if (joined.value().size() > list::JoinLeaveFiles.Capacity())
          return Refused("The join and leave files are too long.");
        r.Set(list::JoinLeaveFiles, joined.value());
        return Status::Ok();
      });
}

// The table order matters: the SendAllMail row must come before the three ListFile part rows,
// because its setter re-encodes ListFile that those setters then split again.
std::vector<AccountBinding> MailingListRows() {
  using namespace rows;
  return {
      Text("AliasMailEdit", common::Alias),
      Name("MailDescEdit"),
      Text("OwnerEdit", list::Owner),
      // Changing the source re-encodes ListFile in the new source's form
      // before the part rows below write into it.
      Custom(
          "SendAllMail",
          [](const AccountRecord& r) -> BoundValue {
            const std::uint8_t source = r.Get(list::MembersSource);
            // Finds the combo item whose MembersSource matches: a stored source 5 gives item 1,
            // "Members from ODBC"; a source in no entry gives -1, so no item is selected.
            for (int i = 0; i < 7; ++i)
              if (kSourceOfItem[i] == source) return i;
            return -1;
          },
          [](AccountRecord& r, const BoundValue& v) {
            const int index = std::get<int>(v);
            // An index outside the seven items, such as -1 for no selection, is ignored and leaves
            // both MembersSource and ListFile unchanged.
            if (index < 0 || index > 6) return Status::Ok();
            const std::uint8_t old_source = r.Get(list::MembersSource);
            const std::uint8_t source = kSourceOfItem[index];
            // ListFile is decoded under the old source and encoded again under the new one; if
            // that encoding is refused or too long, the early return also leaves MembersSource
            // unchanged.
            const auto parts = records::SplitListFile(r.Get(list::ListFile), old_source);
            if (Status status = StoreListFile(r, parts, source); !status.ok()) return status;
            // MembersSource changes only after ListFile was stored in its form, so the two fields
            // never disagree; choosing item 3, "Members from user group", stores source 6.
            r.Set(list::MembersSource, source);
            return Status::Ok();
          }),
      ListFilePart("ListFileEdit", &records::MailingListFile::list),
      ListFilePart("SQLQuery", &records::MailingListFile::sql),
      ListFilePart("AllowEdit", &records::MailingListFile::allow),
      SubjectPart("AddToSubject", &records::SubjectAndHeaders::prefix),
      SubjectPart("AddHeaders", &records::SubjectAndHeaders::headers),
      Choice("MailListSender", list::Originator, 3),
      Check("SeparateTo", list::SeparateTo),
      HeaderChoiceRow("FromMailType", &records::ListHeaders::from),
      HeaderValueRow("SetFromValue", &records::ListHeaders::from_value),
      HeaderChoiceRow("ReplyToMailType", &records::ListHeaders::reply_to),
      HeaderValueRow("SetReplyToEdit", &records::ListHeaders::reply_to_value),
      Custom(
          "MailType",
          [](const AccountRecord& r) -> BoundValue { return records::MailTypeIndex(r); },
          [](AccountRecord& r, const BoundValue& v) {
            return records::SetMailType(r, std::get<int>(v));
          }),
      Text("ModeratedPasswordEdit", list::ModeratedPassword),
      Check("DenyEXPNList", list::DenyEXPN),
      Check("MembersOnly", list::MembersOnly),
      Check("MaxMailListSize", list::LimitListMailSize),
      Number("MaxMailListSizeEdit", list::MaxMailListSize),
      Check("MailListAVScanning", common::AVScanning),
      Check("CopyToOwner", list::CopyToOwner),
      Check("SendToSender", list::SendToSender),
      Check("ProcessVariables", list::ProcessVariables),
      Check("SetListOwner", list::DigestList),
      JoinLeavePart("SubListFileEdit", &records::JoinLeaveFiles::join),
      JoinLeavePart("LeaveEdit", &records::JoinLeaveFiles::leave),
      Bit("NotifyJoin", list::NotifyOwner, records::kNotifyOnJoin),
      Bit("NotifyLeave", list::NotifyOwner, records::kNotifyOnLeave),
      Check("RemoveDead", list::RemoveDead),
      Number("MaxBatchLimit", list::MaxBatchLimit),
      Check("FieldsODBC", list::PersonalizedFields),
      BlackWhiteActive("ListBW"),
  };
}

void MailingListRules(const TAccountBinder& b, QWidget* root) {
  // This is the combo's item index, compared with the kTextFileItem, kOdbcItem and kUserGroupItem
  // indexes, never with a MembersSource value.
  const int source = b.Index("SendAllMail");
  // TestSQL also needs local mode, which the editor adds.
  Enable(root, {"SQLQuery", "MailODBCButton", "TestSQL"}, source == kOdbcItem);
  // ListFileEdit serves two sources, text file (item 0) and user group (item 3), while
  // MembersButton is enabled for the text file alone.
  Enable(root, {"ListFileEdit"}, source == kTextFileItem || source == kUserGroupItem);
  Enable(root, {"MembersButton"}, source == kTextFileItem);
  Enable(root, {"SetFromValue"}, b.Index("FromMailType") == 2);
  Enable(root, {"SetReplyToEdit"}, b.Index("ReplyToMailType") == 2);
  // Either moderated choice (items 1 and 2) enables the password and disables CopyToOwner; item 0
  // or no selection (-1) does the opposite.
  const bool password = b.Index("MailType") > 0;
  Enable(root, {"ModeratedPasswordEdit"}, password);
  Enable(root, {"CopyToOwner"}, !password);
  // The size edit follows its check box, so an unticked limit leaves the number greyed out but
  // still bound.
  Enable(root, {"MaxMailListSizeEdit"}, b.Checked("MaxMailListSize"));
}

// Shared by the mailing list and list server Originator combos, both bound through Choice over
// three items.
const QStringList kOriginators = {QObject::tr("Blank"), QObject::tr("Sender"),
                                  QObject::tr("Owner")};

}  // namespace

AccountPages BuildMailingListPages(QWidget* parent) {
  AccountPages p;
  // The tab widget carries the page set's name, and every page and control below is a named
  // descendant of it, which lets rules and bindings find controls by name.
  p.control = form::Named(new QTabWidget(parent), "MailingListControl");
  QFormLayout* l = AddPage(p.control, "MailingListSheet", QObject::tr("Mailing List"));
  EditRow(l, "AliasMailEdit", QObject::tr("Alias:"));
  EditRow(l, "MailDescEdit", QObject::tr("Description:"));
  EditRow(l, "OwnerEdit", QObject::tr("Owner:"));
  // The item order must match kSourceOfItem and the item indexes above; inserting or moving an
  // item changes which MembersSource a selection stores.
  ComboRow(l, "SendAllMail", QObject::tr("Source:"),
           {QObject::tr("Members from text file"), QObject::tr("Members from ODBC"),
            QObject::tr("Members from current domain"), QObject::tr("Members from user group"),
            QObject::tr("All system users"), QObject::tr("All system domain administrators"),
            QObject::tr("All system administrators")});
  EditRow(l, "ListFileEdit", QObject::tr("Value:"));
  ButtonsRow(l, {{"MembersButton", QObject::tr("Members...")}});
  EditRow(l, "SQLQuery", QObject::tr("SQL query:"));
  ButtonsRow(l, {{"MailODBCButton", QObject::tr("ODBC Settings...")},
                 {"TestSQL", QObject::tr("Test SQL Query...")}});

  l = AddPage(p.control, "MessageSheet", QObject::tr("Message"));
  EditRow(l, "AddToSubject", QObject::tr("Add to subject:"));
  // Built by hand because EditRow only makes single-line edits; the SubjectPart row bound to it
  // converts its lines to and from CR LF.
  auto* headers = form::Named(new QPlainTextEdit(l->parentWidget()), "AddHeaders");
  l->addRow(form::Label(l->parentWidget(), QObject::tr("Add headers:"), headers), headers);
  ComboRow(l, "MailListSender", QObject::tr("Originator:"), kOriginators);
  CheckRow(l, "SeparateTo", QObject::tr("Separate To: header for each member"));
  ButtonsRow(l, {{"HeaderFooterButton", QObject::tr("Header / Footer...")}});
  const QStringList choices = {QObject::tr("Unchanged"), QObject::tr("Set to sender"),
                               QObject::tr("Set to value")};
  ComboRow(l, "FromMailType", QObject::tr("From:"), choices);
  EditRow(l, "SetFromValue", QObject::tr("From value:"));
  ComboRow(l, "ReplyToMailType", QObject::tr("Reply-To:"), choices);
  EditRow(l, "SetReplyToEdit", QObject::tr("Reply-To value:"));

  l = AddPage(p.control, "SecuritySheet", QObject::tr("Security"));
  ComboRow(l, "MailType", QObject::tr("Password protection:"),
           {QObject::tr("Not password protected"), QObject::tr("Server moderated"),
            QObject::tr("Client moderated")});
  EditRow(l, "ModeratedPasswordEdit", QObject::tr("Password:"), true);
  CheckRow(l, "DenyEXPNList", QObject::tr("Deny EXPN"));
  CheckRow(l, "MembersOnly", QObject::tr("Only members can post"));
  CheckRow(l, "MaxMailListSize", QObject::tr("Max. message size (kB):"));
  // The size edit gets its own unlabeled row beneath its check box, which MailingListRules uses to
  // enable it.
  l->addRow(form::NumberEdit(l->parentWidget(), "MaxMailListSizeEdit", 9));
  EditRow(l, "AllowEdit", QObject::tr("Allow subscribers:"));
  ButtonsRow(l, {{"AllowSubView", QObject::tr("Edit...")}});
  CheckRow(l, "MailListAVScanning", QObject::tr("Antivirus scanning"));

  l = AddPage(p.control, "OtherSheet", QObject::tr("Other"));
  CheckRow(l, "CopyToOwner", QObject::tr("Copy to owner"));
  CheckRow(l, "SendToSender", QObject::tr("Send to sender"));
  CheckRow(l, "ProcessVariables", QObject::tr("Process variables"));
  CheckRow(l, "SetListOwner", QObject::tr("Digest mailing list"));
  EditRow(l, "SubListFileEdit", QObject::tr("Join file:"));
  EditRow(l, "LeaveEdit", QObject::tr("Leave file:"));
  ButtonsRow(l, {{"SubListFileView", QObject::tr("Join File...")},
                 {"LeaveEditButton", QObject::tr("Leave File...")}});
  CheckRow(l, "NotifyJoin", QObject::tr("Notify owner on join"));
  CheckRow(l, "NotifyLeave", QObject::tr("Notify owner on leave"));
  CheckRow(l, "RemoveDead", QObject::tr("Remove dead members"));
  EditRow(l, "MaxBatchLimit", QObject::tr("Max. batch:"));
  CheckRow(l, "FieldsODBC", QObject::tr("Personalized fields"));

  l = AddPage(p.control, "BWListSheet", QObject::tr("Black & White"));
  CheckRow(l, "ListBW", QObject::tr("Active"));
  // Each pair is {button, edit}: AllowSubView opens the file named in AllowEdit, up to its first
  // ";", in the text editor.
  p.file_views = {{"AllowSubView", "AllowEdit"},
                  {"SubListFileView", "SubListFileEdit"},
                  {"LeaveEditButton", "LeaveEdit"}};
  // The binding table and the enabling rules are kept apart from the widgets, which are matched to
  // them only through the control names.
  p.rows = MailingListRows();
  p.rules = MailingListRules;
  p.alias_control = "AliasMailEdit";
  // For a new list, each change of the alias rewrites ListFileEdit with a members file name made
  // from the domain and the first alias, replacing whatever the edit held.
  p.new_alias_typed = [](TAccountBinder& b, const std::string& domain,
                         const std::string& first_alias) {
    b.SetValue("ListFileEdit", records::MembersFileForAlias(domain, first_alias));
  };
  return p;
}

AccountPages BuildListServerPages(QWidget* parent) {
  using namespace rows;
  AccountPages p;
  p.control = form::Named(new QTabWidget(parent), "ListServerControl");
  QFormLayout* l = AddPage(p.control, "ListServerSheet", QObject::tr("List Server"));
  EditRow(l, "ListServAliasEdit", QObject::tr("Alias:"));
  EditRow(l, "ListServDesc", QObject::tr("Description:"));
  EditRow(l, "ListServOwner", QObject::tr("Owner:"));
  EditRow(l, "ListServerListFile", QObject::tr("Lists:"));
  ButtonsRow(l, {{"ListServEditButton", QObject::tr("List File...")}});
  // Bound below with Choice over three items, matching the three captions here.
  ComboRow(l, "ListServConfirmed", QObject::tr("Subscription:"),
           {QObject::tr("No confirmation"), QObject::tr("User confirmed"),
            QObject::tr("Owner confirmed")});
  CheckRow(l, "SubjectBox", QObject::tr("Commands in subject"));
  auto* box =
      form::GroupBox(l->parentWidget(), "AllowedCommandsBox", QObject::tr("Allowed Commands"));
  auto* commands = new QFormLayout(box);
  // The seven command check boxes sit in a group box with its own form layout; their captions are
  // the command words and are not passed through tr.
  for (const auto& [name, caption] : {std::pair<const char*, const char*>{"JoinL", "JOIN"},
                                      {"LeaveL", "LEAVE"},
                                      {"ListsL", "LISTS"},
                                      {"WhichL", "WHICH"},
                                      {"ReviewL", "REVIEW"},
                                      {"ListBL", "BLACKLIST"},
                                      {"ListWL", "WHITELIST"}})
    commands->addRow(form::CheckBox(box, name, QString::fromLatin1(caption)));
  // The whole group box is added as one full-width row of the page.
  l->addRow(box);

  l = AddPage(p.control, "ListServerOptionsSheet", QObject::tr("Options"));
  CheckRow(l, "ModeratedListServer", QObject::tr("Moderated"));
  EditRow(l, "ListServPassword", QObject::tr("Password:"), true);
  ComboRow(l, "ListServOriginator", QObject::tr("Originator:"), kOriginators);
  CheckRow(l, "SuppressList", QObject::tr("Suppress responses"));
  EditRow(l, "ListServHelpEdit", QObject::tr("Help file:"));
  ButtonsRow(l, {{"ListServViewBut", QObject::tr("Help File...")}});
  CheckRow(l, "ListServAVScanning", QObject::tr("Antivirus scanning"));
  l = AddPage(p.control, "BWListServSheet", QObject::tr("Black & White"));
  CheckRow(l, "ListServBW", QObject::tr("Active"));

  // BLACKLIST and WHITELIST are bound as bits of RefusedCommands with the extra true argument,
  // while the other five commands each have a field of their own.
  p.rows = {
      Text("ListServAliasEdit", common::Alias),
      Name("ListServDesc"),
      Text("ListServOwner", server::Owner),
      Text("ListServerListFile", server::ListFile),
      Choice("ListServConfirmed", server::Confirmation, 3),
      Check("SubjectBox", server::CommandInSubject),
      Check("JoinL", server::AllowJoin),
      Check("LeaveL", server::AllowLeave),
      Check("ListsL", server::AllowLists),
      Check("WhichL", server::AllowWhich),
      Check("ReviewL", server::AllowReview),
      Bit("ListBL", server::RefusedCommands, records::kRefuseBlackList, true),
      Bit("ListWL", server::RefusedCommands, records::kRefuseWhiteList, true),
      Check("ModeratedListServer", server::Moderated),
      Text("ListServPassword", server::ModeratedPassword),
      Choice("ListServOriginator", server::Originator, 3),
      Check("SuppressList", server::SuppressResponses),
      Text("ListServHelpEdit", server::HelpFile),
      Check("ListServAVScanning", common::AVScanning),
      BlackWhiteActive("ListServBW"),
  };
  // The password edit is enabled only while the list server is moderated.
  p.rules = [](const TAccountBinder& b, QWidget* root) {
    Enable(root, {"ListServPassword"}, b.Checked("ModeratedListServer"));
  };
  p.alias_control = "ListServAliasEdit";
  // Both buttons open the file named in their edit, the list file and the help file.
  p.file_views = {{"ListServEditButton", "ListServerListFile"},
                  {"ListServViewBut", "ListServHelpEdit"}};
  return p;
}

}  // namespace corvanta
