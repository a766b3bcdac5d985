// The service properties dialog driven by object name, offscreen, locally
// and against an admind: the fields it stores, "servicebind.dat" byte for
// byte, refusals and failures.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <filesystem>

#include "accounts_ui/editor_fixture.h"
#include "other_ui/dialog_steps.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "services/ui/service_properties_form.h"
#include "services/ui/services_view.h"

namespace corvanta::testing {
namespace {

namespace sf = settings_fields;

// Checks the service properties dialog. Prepare loads one service's fields from the settings
// record and its bindings from servicebind.dat. The file comes from the console folder, or is
// downloaded when logged on to an admind. OK writes both back and calls the apply callback once.
// Each test makes a form with MakeForm and drives it by object name, answering nested dialogs
// through OnNextDialog and prompts with queued answers. kBindFile mixes a comment, other services,
// a lower-case smtp line, a blank line and an unknown service, so the written bytes show which
// lines are kept as they were and which are rewritten.
constexpr char kBindFile[] =
    "# bindings of the host\r\n"
    "POP3;1.2.3.4;110;\r\n"
    "SMTP;1.2.3.4;25;\r\n"
    "smtp;lower;25;\r\n"
    "\r\n"
    "SMTPSSL;1.2.3.4;465;c:\\certs\\a.pem\r\n"
    "Later;x;y;z\r\n";

class ServicePropertiesFormTest : public EditorFixture {
 protected:
  // The apply callback counts its calls in applies and reports success; the third argument is
  // null.
  std::unique_ptr<TServicePropertiesForm> MakeForm() {
    return std::make_unique<TServicePropertiesForm>(
        env,
        [this] {
          ++applies;
          return true;
        },
        nullptr);
  }
  static QTreeWidget* List(QWidget* form) { return Child<QTreeWidget>(form, "IPList"); }
  // The folder is created first. An ASSERT inside a void helper ends only the helper, so the test
  // goes on after a failed write.
  void WriteLocal(const std::string& name, std::string_view data) {
    ASSERT_TRUE(EnsureFolder(ConsoleConfig()));
    ASSERT_TRUE(WriteFileAtomic(ConsoleConfig() + name, data).ok());
  }
  int applies = 0;
};

TEST_F(ServicePropertiesFormTest, EditsTheFieldsAndTheBindingsOfOneService) {
  WriteLocal("servicebind.dat", kBindFile);
  SettingsRecord& record = env.settings->Record();
  record.Set(sf::SMTPPort, std::uint16_t{25});
  record.Set(sf::SMTPSecondPort, std::uint16_t{587});
  record.Set(sf::SMTPLogging, std::uint8_t{1});
  record.Set(sf::FirewallActive, true);
  // Copied before the dialog opens so the end can compare every byte of the record, with only the
  // expected fields changed.
  const SettingsRecord before = record;
  auto form = MakeForm();
  ASSERT_TRUE(form->Prepare(ServiceKind::SMTP, QStringLiteral("SMTP")));
  EXPECT_EQ(Child<QLabel>(form.get(), "ServiceName")->text(), QStringLiteral("SMTP"));
  EXPECT_EQ(Child<QLineEdit>(form.get(), "PortEdit")->text(), QStringLiteral("25"));
  EXPECT_EQ(Child<QLineEdit>(form.get(), "SecondPortEdit")->text(), QStringLiteral("587"));
  EXPECT_FALSE(Child(form.get(), "SecondPortEdit")->isHidden());
  // SMTPLogging 1 checks only DebugLogging; checking SummaryLogging below turns it into 3.
  EXPECT_TRUE(Child<QCheckBox>(form.get(), "DebugLogging")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(form.get(), "SummaryLogging")->isChecked());
  // Status is checked while traffic logging is on; unchecking it below sets SMTPTrafficLogOff.
  EXPECT_TRUE(Child<QCheckBox>(form.get(), "Status")->isChecked());
  EXPECT_TRUE(Child(form.get(), "AccessIPEdit")->isEnabled());
  EXPECT_FALSE(Child(form.get(), "IPList")->isEnabled()) << "RadioNoBind is checked";
  Child<QRadioButton>(form.get(), "RadioBind")->click();
  EXPECT_TRUE(Child(form.get(), "IPList")->isEnabled());
  EXPECT_TRUE(Child(form.get(), "BindEdit")->isEnabled());
  // FirewallActive starts true, so this click clears it and disables the access address field.
  Child<QCheckBox>(form.get(), "FirewallActive")->click();
  EXPECT_FALSE(Child(form.get(), "AccessIPEdit")->isEnabled());

  QTreeWidget* list = List(form.get());
  // Only SMTP and SMTPSSL lines are listed; the lower-case smtp line, POP3 and Later are not.
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("c:\\certs\\a.pem"));
  // The SSL line shows its certificate in column 2 and Y in column 3.
  EXPECT_EQ(list->topLevelItem(1)->text(3), QStringLiteral("Y"));

  // Add one binding, edit the first, delete the SSL one.
  OnNextDialog<TIPAddressForm>([](TIPAddressForm* item) {
    // A new binding opens with an empty address.
    EXPECT_EQ(Child<QLineEdit>(item, "IPEdit")->text(), QString());
    Type(item, "IPEdit", QStringLiteral("10.0.0.9"));
    Type(item, "PortEdit", QStringLiteral("2525"));
    // With SSL checked, the new binding is written as an SMTPSSL line.
    Child<QCheckBox>(item, "SSL")->setChecked(true);
    Click(item, "OKButton");
  });
  Click(form.get(), "IPListAddButton");
  ASSERT_EQ(list->topLevelItemCount(), 3);
  list->setCurrentItem(list->findItems(QStringLiteral("1.2.3.4"), Qt::MatchExactly, 0).value(0));
  ASSERT_NE(list->currentItem(), nullptr);
  const QString first_port = list->currentItem()->text(1);
  OnNextDialog<TIPAddressForm>([](TIPAddressForm* item) {
    Type(item, "CertEdit", QStringLiteral("new.pem"));
    Click(item, "OKButton");
  });
  Click(form.get(), "IPListEditButton");
  // Port 465 in column 1 picks the original SSL row; deleting it asks for the Yes queued next.
  list->setCurrentItem(list->findItems(QStringLiteral("465"), Qt::MatchExactly, 1).value(0));
  prompt.QueueAnswer(PromptAnswer::Yes);
  Click(form.get(), "IPListDeleteButton");
  // Three rows less the SSL one leaves two.
  ASSERT_EQ(list->topLevelItemCount(), 2);

  Type(form.get(), "PortEdit", QStringLiteral("2500"));
  Child<QCheckBox>(form.get(), "SummaryLogging")->setChecked(true);
  Child<QCheckBox>(form.get(), "Status")->setChecked(false);
  Type(form.get(), "MaxIn", QStringLiteral("33"));
  Click(form.get(), "OKButton");
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(applies, 1);
  EXPECT_EQ(record.Get(sf::SMTPPort), 2500);
  EXPECT_EQ(record.Get(sf::SMTPSecondPort), 587);
  // Debug and summary logging together give 3.
  EXPECT_EQ(record.Get(sf::SMTPLogging), 3);
  EXPECT_TRUE(record.Get(sf::SMTPTrafficLogOff));
  EXPECT_EQ(record.Get(sf::SMTPMaxIn), 33);
  EXPECT_TRUE(record.Get(sf::BindToIPs));
  EXPECT_FALSE(record.Get(sf::FirewallActive));
  // Nothing else of the record moved.
  SettingsRecord expected = before;
  expected.Set(sf::SMTPPort, std::uint16_t{2500});
  expected.Set(sf::SMTPLogging, std::uint8_t{3});
  expected.Set(sf::SMTPTrafficLogOff, true);
  expected.Set(sf::SMTPMaxIn, 33);
  expected.Set(sf::BindToIPs, true);
  expected.Set(sf::FirewallActive, false);
  // Every byte is compared, so any stray field change fails here.
  EXPECT_EQ(record.bytes, expected.bytes);
  EXPECT_EQ(first_port, QStringLiteral("25"));
  // The comment, the blank line and the other services keep their order. Both SMTP bindings leave
  // their places and are appended, plain before SSL. The edited one carries new.pem.
  EXPECT_EQ(Bytes(ConsoleConfig() + "servicebind.dat"),
            "# bindings of the host\r\n"
            "POP3;1.2.3.4;110;\r\n"
            "smtp;lower;25;\r\n"
            "\r\n"
            "Later;x;y;z\r\n"
            "SMTP;1.2.3.4;25;new.pem\r\n"
            "SMTPSSL;10.0.0.9;2525;\r\n");
  // Every prompt shown was one the test had queued an answer for.
  EXPECT_EQ(prompt.unexpected(), 0);
}

TEST_F(ServicePropertiesFormTest, RefusalsLeaveRecordAndFileAlone) {
  WriteLocal("servicebind.dat", kBindFile);
  const SettingsRecord before = env.settings->Record();
  auto form = MakeForm();
  ASSERT_TRUE(form->Prepare(ServiceKind::SMTP, QStringLiteral("SMTP")));
  prompt.QueueAnswer(PromptAnswer::Yes);
  List(form.get())->setCurrentItem(List(form.get())->topLevelItem(0));
  Click(form.get(), "IPListDeleteButton");
  // 70000 does not fit a port. OK warns and stores nothing, not even the delete made before it.
  Type(form.get(), "SSLPortEdit", QStringLiteral("70000"));
  prompt.ClearShown();
  Click(form.get(), "OKButton");
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Warning);
  EXPECT_EQ(applies, 0);
  EXPECT_EQ(env.settings->Record().bytes, before.bytes);
  EXPECT_EQ(Bytes(ConsoleConfig() + "servicebind.dat"), kBindFile);
  EXPECT_NE(form->result(), QDialog::Accepted) << "the dialog stays with its edits";

  // A bindings file that cannot be read is never shown as empty (and so
  // never written over): the dialog does not open.
  ASSERT_TRUE(std::filesystem::remove(NativePath(ConsoleConfig() + "servicebind.dat")));
  // The trailing backslash makes EnsureFolder create servicebind.dat itself as a folder, so
  // reading it fails.
  ASSERT_TRUE(EnsureFolder(ConsoleConfig() + "servicebind.dat\\"));
  prompt.ClearShown();
  auto blocked = MakeForm();
  // Prepare returns false instead of opening with an empty list.
  EXPECT_FALSE(blocked->Prepare(ServiceKind::SMTP, QStringLiteral("SMTP")));
  EXPECT_EQ(prompt.shown().size(), 1u) << "the read error is shown";
}

TEST_F(ServicePropertiesFormTest, LdapHasNoBindingsAndImapSharesThePop3Rule) {
  auto form = MakeForm();
  ASSERT_TRUE(form->Prepare(ServiceKind::LDAP, QStringLiteral("LDAP")));
  // Even with RadioBind clicked, LDAP keeps the binding list disabled and has no second port.
  Child<QRadioButton>(form.get(), "RadioBind")->click();
  EXPECT_FALSE(Child(form.get(), "IPList")->isEnabled());
  EXPECT_TRUE(Child(form.get(), "SecondPortEdit")->isHidden());
  Click(form.get(), "OKButton");
  // The Bytes helper reports "(absent)", so OK created no file.
  EXPECT_EQ(Bytes(ConsoleConfig() + "servicebind.dat"), "(absent)") << "nothing to write";

  // The same form is prepared again for another service.
  ASSERT_TRUE(form->Prepare(ServiceKind::IMAP, QStringLiteral("IMAP")));
  Child<QCheckBox>(form.get(), "FirewallActive")->setChecked(true);
  Child<QComboBox>(form.get(), "AccessCombo")->setCurrentIndex(1);
  Type(form.get(), "AccessIPEdit", QStringLiteral("192.168.*"));
  Click(form.get(), "OKButton");
  ASSERT_TRUE(form->Prepare(ServiceKind::POP3, QStringLiteral("POP3")));
  // The rule set while editing IMAP reads back when POP3 is prepared.
  EXPECT_EQ(Child<QLineEdit>(form.get(), "AccessIPEdit")->text(), QStringLiteral("192.168.*"));
  EXPECT_EQ(Child<QComboBox>(form.get(), "AccessCombo")->currentIndex(), 1);
  form->reject();
}

TEST_F(ServicePropertiesFormTest, RemoteOkUploadsTheServersFile) {
  LogOnRemote();
  // Only the server has the file; the console folder never holds one.
  ServerWrite("servicebind.dat", kBindFile);
  auto form = MakeForm();
  ASSERT_TRUE(form->Prepare(ServiceKind::POP3, QStringLiteral("POP3")));
  // Only the POP3 line belongs to this service.
  ASSERT_EQ(List(form.get())->topLevelItemCount(), 1);
  // Untouched, the server's file still goes back on OK: the same bindings
  // (now after the other lines), the other lines as they were.
  Click(form.get(), "OKButton");
  EXPECT_EQ(Bytes(ServerConfig() + "servicebind.dat"),
            "# bindings of the host\r\n"
            "SMTP;1.2.3.4;25;\r\n"
            "smtp;lower;25;\r\n"
            "\r\n"
            "SMTPSSL;1.2.3.4;465;c:\\certs\\a.pem\r\n"
            "Later;x;y;z\r\n"
            "POP3;1.2.3.4;110;\r\n");
  // The file is downloaded and uploaded without a copy remaining in the console folder.
  EXPECT_EQ(Bytes(ConsoleConfig() + "servicebind.dat"), "(absent)") << "no local copy is left";

  // A failed download opens nothing, so nothing is uploaded.
  server->Server().Stop();
  auto again = MakeForm();
  prompt.ClearShown();
  // With the server stopped, the download fails: Prepare returns false and a prompt shows.
  EXPECT_FALSE(again->Prepare(ServiceKind::POP3, QStringLiteral("POP3")));
  EXPECT_FALSE(prompt.shown().empty());
}

TEST_F(ServicePropertiesFormTest, TheServicesPageOpensItForTheSelectedRow) {
  // No parent widget. The handler below records each request instead of opening the dialog.
  TServicesView view(env, nullptr);
  // No row is selected yet, so editing is off.
  EXPECT_FALSE(Child(&view, "ServiceEditButton")->isEnabled());
  std::vector<std::pair<ServiceKind, QString>> edits;
  view.SetEditHandler(
      [&edits](ServiceKind kind, const QString& caption) { edits.emplace_back(kind, caption); });
  auto* list = Child<QTreeWidget>(&view, "ServicesList");
  // Row 2 is IMAP, so both the button and the EditPopItem action report IMAP with its caption.
  list->setCurrentItem(list->topLevelItem(2));
  EXPECT_TRUE(Child(&view, "ServiceEditButton")->isEnabled());
  Click(&view, "ServiceEditButton");
  view.findChild<QAction*>(QStringLiteral("EditPopItem"))->trigger();
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_EQ(edits[0].first, ServiceKind::IMAP);
  EXPECT_EQ(edits[1].second, QStringLiteral("IMAP"));
}

}  // namespace
}  // namespace corvanta::testing
