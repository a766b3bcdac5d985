// The list views of the settings panels, driven by object name offscreen:
// every member adds, edits, moves and deletes through its buttons and the
// input dialog, and its file holds exactly the expected bytes after each
// step, locally and against an admind; typed entries that cannot be stored
// are refused; an unreadable file blocks editing; "Edit File..." reloads
// the list only after a save; each view sits in the panel it belongs to.

#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "accounts_ui/editor_fixture.h"
#include "platform/bytes.h"
#include "platform/win_path.h"
#include "shell/lists/tarpit_list.h"
#include "shell/ui/create_certificate_form.h"
#include "shell/ui/input_fields_form.h"
#include "shell/ui/list_form.h"
#include "store/settings/settings_record.h"
#include "store/settings/settings_store.h"

namespace corvanta::testing {
namespace {

namespace s = settings_fields;

// Runs `step` on the input dialog once it is shown modally; a dialog the
// step left open is cancelled, so no modal loop keeps running.
void OnNextInput(std::function<void(TInputFieldsForm*)> step) {
  QTimer::singleShot(0, [step] {
    auto* dialog = qobject_cast<TInputFieldsForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    step(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

// Types the values into the dialog and clicks OK.
void Type(TInputFieldsForm* dialog, const std::string& first, const std::string& second) {
  dialog->findChild<QLineEdit*>(QStringLiteral("ItemEdit"))->setText(QString::fromLatin1(first));
  auto* value = dialog->findChild<QLineEdit*>(QStringLiteral("ValueEdit"));
  if (!value->isHidden()) value->setText(QString::fromLatin1(second));
  dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
}

class ListFormTest : public EditorFixture {
 protected:
  std::unique_ptr<TListForm> Make(std::string_view window_class) {
    const ListMember* member = FindListMember(window_class);
    EXPECT_NE(member, nullptr);
    auto form = std::make_unique<TListForm>(
        *member, env, memory, [this] { ++changes; }, nullptr);
    form->Show();
    return form;
  }
  static QPushButton* Button(TListForm* form, const char* name) {
    return Find<QPushButton>(form, name);
  }
  static void Select(TListForm* form, int row) {
    auto* list = Find<QTreeView>(form, std::string(form->Member().list).c_str());
    list->setCurrentIndex(list->model()->index(row, 0));
  }
  static int Rows(TListForm* form) {
    return Find<QTreeView>(form, std::string(form->Member().list).c_str())->model()->rowCount();
  }
  // Adds through "Add..." and the dialog.
  static void Add(TListForm* form, const std::string& first, const std::string& second) {
    OnNextInput([=](TInputFieldsForm* dialog) { Type(dialog, first, second); });
    Button(form, "AddButton")->click();
  }
  static void Edit(TListForm* form, int row, const std::string& first, const std::string& second) {
    Select(form, row);
    OnNextInput([=](TInputFieldsForm* dialog) { Type(dialog, first, second); });
    Button(form, "ChangeButton")->click();
  }
  void Delete(TListForm* form, int row) {
    Select(form, row);
    prompt.QueueAnswer(PromptAnswer::Yes);
    Button(form, "DeleteButton")->click();
  }

  // Writes a file of the console's ConfigDir (made when missing).
  void Write(const std::string& path, std::string_view bytes) {
    ASSERT_TRUE(EnsureFolder(ConsoleConfig()));
    ASSERT_TRUE(WriteFileAtomic(path, bytes).ok());
  }

  int changes = 0;
};

struct MemberSteps {
  std::string_view window_class;
  std::string kept;  // a line of the fixture the view does not show
  std::string old;   // the fixture's entry line
  std::string added[2], edited[2];
};

// One fixture and one set of typed values per member with an input dialog.
const MemberSteps kSteps[] = {
    {"TIPRelayForm", "# relays", "10.9.9.9", {"10.1.*.*", ""}, {"2001:db8::7", ""}},
    {"TRedirectForm",
     "; not a pair",
     "old@example.com = new@example.com",
     {"a@example.com", "b@example.com"},
     {"c@example.com", " d@example.com"}},
    {"TSubDomainsForm",
     "# map",
     "x.example.com=example.com",
     {"s.example.com", "example.com"},
     {"t.example.com", "example.org"}},
    {"TIMHostForm", "", "im.example.com=example.com", {"a.example.com", "b"}, {"c", "d"}},
    {"TIPCertificateForm",
     "# certs",
     "10.0.0.1=old.pem",
     {"10.0.0.2", "new.pem"},
     {"10.0.0.3", "other.pem"}},
    {"TSSLTunnelForm", "# tunnels", "h1,h2,h3", {"in:995", "out:110"}, {"in:993", "out:143"}},
    {"TDayTimeServersForm",
     "// servers",
     "time.example.com",
     {"pool.example.org", ""},
     {"ntp.example.net", ""}},
};

std::string Line(const ListMember& member, const std::string (&values)[2]) {
  return member.separator ? values[0] + member.separator + values[1] : values[0];
}

TEST_F(ListFormTest, EveryMemberWritesExactlyItsChangesLocally) {
  // Ten trusted addresses: the relay list's new entries go to its file.
  env.settings->Record().Set(s::TrustedIPs,
                             "1.0.0.1;1.0.0.2;1.0.0.3;1.0.0.4;1.0.0.5;1.0.0.6;1.0.0.7;1.0.0.8;"
                             "1.0.0.9;1.0.0.10");
  for (const MemberSteps& steps : kSteps) {
    SCOPED_TRACE(steps.window_class);
    const ListMember& member = *FindListMember(steps.window_class);
    const std::string path = ConsoleConfig() + std::string(member.file);
    const std::string head = steps.kept + "\r\n";
    Write(path, head + steps.old + "\r\n");
    auto form = Make(steps.window_class);
    const int base = member.format == ListFormat::TrustedLines ? 10 : 0;
    ASSERT_EQ(Rows(form.get()), base + 1);
    const int before = changes;

    Add(form.get(), steps.added[0], steps.added[1]);
    EXPECT_EQ(Bytes(path), head + steps.old + "\r\n" + Line(member, steps.added) + "\r\n");
    Edit(form.get(), base + 1, steps.edited[0], steps.edited[1]);
    const std::string edited = Line(member, steps.edited) + "\r\n";
    EXPECT_EQ(Bytes(path), head + steps.old + "\r\n" + edited);
    if (member.move_buttons) {
      Select(form.get(), base);
      Button(form.get(), "DownAccess")->click();
      EXPECT_EQ(Bytes(path), head + edited + steps.old + "\r\n");
      Delete(form.get(), base + 1);
    } else {
      EXPECT_EQ(Button(form.get(), "UpAccess"), nullptr);
      Delete(form.get(), base);
    }
    EXPECT_EQ(Bytes(path), head + edited);
    EXPECT_EQ(Rows(form.get()), base + 1);
    EXPECT_EQ(changes, before + (member.move_buttons ? 4 : 3));
    // The file reads back as the list shows it.
    form->Load();
    EXPECT_EQ(form->Content().First(static_cast<std::size_t>(base)), steps.edited[0]);
  }
  EXPECT_EQ(env.settings->Record().Get(s::TrustedIPs).substr(0, 8), "1.0.0.1;");
  EXPECT_EQ(prompt.unexpected(), 0);
}

TEST_F(ListFormTest, RelayEntriesJoinTrustedIPsWhileTheListIsShort) {
  env.settings->Record().Set(s::TrustedIPs, "127.0.0.1;192.168.*.*;10.*.*.*;172.16-31.*.*");
  const std::string path = ConsoleConfig() + "relay.dat";
  Write(path, "1.1.1.1\r\n2.2.2.2\r\n");
  auto form = Make("TIPRelayForm");
  EXPECT_EQ(Rows(form.get()), 6);
  Add(form.get(), "3.3.3.3", "");
  EXPECT_EQ(env.settings->Record().Get(s::TrustedIPs),
            "127.0.0.1;192.168.*.*;10.*.*.*;172.16-31.*.*;3.3.3.3;");
  EXPECT_EQ(Bytes(path), "1.1.1.1\r\n2.2.2.2\r\n");
  EXPECT_EQ(changes, 1);  // Apply stores the field with the settings
  // Deleting the last entry of the file deletes the file.
  Delete(form.get(), 6);
  Delete(form.get(), 5);
  EXPECT_EQ(Bytes(path), "(absent)");
  EXPECT_EQ(Rows(form.get()), 5);
}

TEST_F(ListFormTest, EntriesThatCannotBeStoredAreRefused) {
  struct Case {
    std::string_view window_class;
    std::string first, second, message;
  };
  env.settings->Record().Set(s::TrustedIPs, "127.0.0.1;192.168.*.*;10.*.*.*;172.16-31.*.*");
  const Case cases[] = {
      {"TRedirectForm", "a=b", "c", "The Source may not contain \"=\"."},
      {"TSSLTunnelForm", "h1", "h2,h3", "The Destination may not contain \",\"."},
      {"TIPRelayForm", "999.1.1.1", "", ""},
      {"TIPCertificateForm", "mail.example.com", "x.pem", ""},
      {"TDayTimeServersForm", " ", "", "Please enter the Time Server."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window_class);
    const std::string path = ConsoleConfig() + std::string(FindListMember(c.window_class)->file);
    Write(path, "# untouched\r\n");
    auto form = Make(c.window_class);
    prompt.ClearShown();
    bool stayed_open = false;
    OnNextInput([&](TInputFieldsForm* dialog) {
      Type(dialog, c.first, c.second);
      stayed_open = dialog->isVisible();
    });
    Button(form.get(), "AddButton")->click();
    EXPECT_TRUE(stayed_open);
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Error);
    if (!c.message.empty()) {
      EXPECT_EQ(prompt.shown()[0].text, c.message);
    }
    EXPECT_EQ(Bytes(path), "# untouched\r\n");
    EXPECT_EQ(Rows(form.get()), c.window_class == "TIPRelayForm" ? 4 : 0);
  }
  EXPECT_EQ(changes, 0);
}

TEST_F(ListFormTest, AFileThatCannotBeReadBlocksEditing) {
  // A folder where the file should be: it exists, but cannot be read.
  const std::string path = ConsoleConfig() + "redirect.dat";
  ASSERT_TRUE(EnsureFolder(path));
  auto form = Make("TRedirectForm");
  EXPECT_EQ(Rows(form.get()), 0);
  EXPECT_FALSE(Button(form.get(), "AddButton")->isEnabled());
  auto* error = Find<QLabel>(form.get(), "ListErrorLabel");
  EXPECT_FALSE(error->isHidden());
  EXPECT_TRUE(error->text().startsWith(QStringLiteral("The list cannot be edited: ")));
  // Once it can be read, the next show loads it.
  ASSERT_EQ(::rmdir(NativePath(path).c_str()), 0);
  Write(path, "a=b\r\n");
  form->Show();
  EXPECT_EQ(Rows(form.get()), 1);
  EXPECT_TRUE(Button(form.get(), "AddButton")->isEnabled());
  EXPECT_TRUE(error->isHidden());
  EXPECT_EQ(Bytes(path), "a=b\r\n");
}

TEST_F(ListFormTest, AFailedSaveIsShownAndTheChangeKept) {
  const std::string path = ConsoleConfig() + "redirect.dat";
  Write(path, "a=b\r\n");
  auto form = Make("TRedirectForm");
  // A folder in the file's place: the write cannot replace it.
  ASSERT_EQ(::unlink(NativePath(path).c_str()), 0);
  ASSERT_TRUE(EnsureFolder(path));
  prompt.ClearShown();
  Add(form.get(), "c", "d");
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Error);
  EXPECT_EQ(Rows(form.get()), 2);
  // The next change writes both.
  ASSERT_EQ(::rmdir(NativePath(path).c_str()), 0);
  Add(form.get(), "e", "f");
  EXPECT_EQ(Bytes(path), "a=b\r\nc=d\r\ne=f\r\n");
}

TEST_F(ListFormTest, EditFileReloadsTheListOnlyAfterASave) {
  const std::string path = ConsoleConfig() + "daytimeservers.dat";
  Write(path, "a.example.com\r\n");
  auto form = Make("TDayTimeServersForm");
  auto edit_file = [&form](bool save) {
    QTimer::singleShot(0, [save] {
      TEditForm* editor = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<TEditForm*>(top); found && found->isVisible())
          editor = found;
      ASSERT_NE(editor, nullptr);
      EditorFixture::Text(editor)->SetText("a.example.com\nb.example.com");
      if (save) {
        EXPECT_TRUE(editor->Save());
      }
      editor->close();
    });
    Button(form.get(), "FileButton")->click();
  };
  prompt.QueueAnswer(PromptAnswer::No);  // closing unsaved: do not save
  edit_file(false);
  EXPECT_EQ(Rows(form.get()), 1);
  EXPECT_EQ(Bytes(path), "a.example.com\r\n");
  edit_file(true);
  EXPECT_EQ(Rows(form.get()), 2);
  EXPECT_EQ(Bytes(path), "a.example.com\r\nb.example.com\r\n");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string TarpitRecord(std::string_view address) {
  std::string record(kTarpitRecordSize, '\0');
  record[0] = static_cast<char>(address.size());
  record.replace(1, address.size(), address);
  StoreDoubleLE(reinterpret_cast<std::uint8_t*>(record.data()) + 56, 45000.25);
  return record;
}

TEST_F(ListFormTest, TarpitRowsAreRemovedAndTheRestWrittenAsRead) {
  const std::string path = ConsoleConfig() + "tarpit.dat";
  const std::string kept = TarpitRecord("10.0.0.2");
  Write(path, TarpitRecord("10.0.0.1") + kept + "xy");
  auto form = Make("TTarpitForm");
  EXPECT_EQ(Rows(form.get()), 2);
  EXPECT_EQ(Button(form.get(), "AddButton"), nullptr);
  EXPECT_EQ(Button(form.get(), "DeleteButton")->text(), QStringLiteral("Remove"));
  Delete(form.get(), 0);
  EXPECT_EQ(Bytes(path), kept);
  EXPECT_EQ(changes, 0);  // the tarpit list offers no Apply
  Write(path, kept + kept + kept);
  Button(form.get(), "RefreshButton")->click();
  EXPECT_EQ(Rows(form.get()), 3);
}

TEST_F(ListFormTest, RemoteListsWriteTheServersFiles) {
  LogOnRemote();
  ServerWrite("redirect.dat", "# kept\r\na=b\r\n");
  ServerWrite("cert.dat", "10.0.0.1=server.pem\r\n");
  auto redirect = Make("TRedirectForm");
  auto cert = Make("TIPCertificateForm");
  ASSERT_EQ(Rows(redirect.get()), 1);
  Add(redirect.get(), "c", "d");
  EXPECT_EQ(Bytes(ServerConfig() + "redirect.dat"), "# kept\r\na=b\r\nc=d\r\n");
  Select(redirect.get(), 1);
  Button(redirect.get(), "UpAccess")->click();
  EXPECT_EQ(Bytes(ServerConfig() + "redirect.dat"), "# kept\r\nc=d\r\na=b\r\n");
  // The last certificate gone: the server deletes its file.
  Delete(cert.get(), 0);
  EXPECT_EQ(Bytes(ServerConfig() + "cert.dat"), "(absent)");
  // A file the server does not have starts an empty list.
  auto tunnels = Make("TSSLTunnelForm");
  EXPECT_EQ(Rows(tunnels.get()), 0);
  Add(tunnels.get(), "in", "out");
  EXPECT_EQ(Bytes(ServerConfig() + "tunnel.dat"), "in,out\r\n");
  // Nothing was written on the console's side.
  EXPECT_EQ(Bytes(ConsoleConfig() + "redirect.dat"), "(absent)");
  EXPECT_EQ(prompt.unexpected(), 0);
}

// Fills the certificate dialog and clicks OK; a dialog the step left open
// (a refused entry) is cancelled afterwards.
void CreateCertificate(TListForm* form, std::function<void(TCreateCertificateForm*)> fill) {
  QTimer::singleShot(0, [fill] {
    auto* dialog = qobject_cast<TCreateCertificateForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    fill(dialog);
    dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    if (dialog->isVisible()) dialog->reject();
  });
  form->findChild<QPushButton*>(QStringLiteral("CreateCertButton"))->click();
}

void SetText(QWidget* dialog, const char* name, const char* text) {
  dialog->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromUtf8(text));
}

// The certificate's subject common name, when the PEM text holds one that
// the PEM key signed.
std::string SignedCommonName(const std::string& certificate_pem, const std::string& key_pem) {
  BIO* cert_bio = BIO_new_mem_buf(certificate_pem.data(), static_cast<int>(certificate_pem.size()));
  BIO* key_bio = BIO_new_mem_buf(key_pem.data(), static_cast<int>(key_pem.size()));
  X509* certificate = PEM_read_bio_X509(cert_bio, nullptr, nullptr, nullptr);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr);
  std::string name;
  if (certificate && key && X509_check_private_key(certificate, key) == 1 &&
      X509_verify(certificate, key) == 1) {
    char text[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, text,
                              sizeof text);
    name = text;
  }
  X509_free(certificate);
  EVP_PKEY_free(key);
  BIO_free(cert_bio);
  BIO_free(key_bio);
  return name;
}

int ModeOf(const std::string& path) {
  struct stat info {};
  return ::stat(NativePath(path).c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

TEST_F(ListFormTest, CreateCertButtonWritesAPrivateKeyAndItsCertificate) {
  for (const bool served : {false, true}) {
    SCOPED_TRACE(served ? "remote" : "local");
    if (served) LogOnRemote();
    const std::string folder = served ? ServerConfig() : ConsoleConfig();
    ASSERT_TRUE(EnsureFolder(folder));
    auto cert = Make("TIPCertificateForm");
    prompt.ClearShown();

    // Refused entries keep the dialog open and write nothing.
    CreateCertificate(cert.get(), [](TCreateCertificateForm* dialog) {
      SetText(dialog, "HostEdit", "mail.example.com");
      SetText(dialog, "KeyFileEdit", "../server.key");
    });
    CreateCertificate(cert.get(), [](TCreateCertificateForm* dialog) {
      SetText(dialog, "HostEdit", "mail.example.com");
      SetText(dialog, "CountryEdit", "U1");
    });
    ASSERT_EQ(prompt.shown().size(), 2u);
    EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Error);
    EXPECT_EQ(Bytes(folder + "server.key"), "(absent)");

    prompt.QueueAnswer(PromptAnswer::Ok);
    CreateCertificate(cert.get(), [](TCreateCertificateForm* dialog) {
      SetText(dialog, "HostEdit", "mail.example.com");
      SetText(dialog, "OrganizationEdit", "Example Ltd");
      SetText(dialog, "CountryEdit", "us");
    });
    ASSERT_EQ(prompt.shown().size(), 3u);
    EXPECT_EQ(prompt.shown()[2].text, "Certificate created successfully.");
    EXPECT_EQ(SignedCommonName(Bytes(folder + "server.crt"), Bytes(folder + "server.key")),
              "mail.example.com");
    EXPECT_EQ(ModeOf(folder + "server.key"), 0600);

    // Existing files are replaced only when the user agrees.
    const std::string key = Bytes(folder + "server.key");
    prompt.QueueAnswer(PromptAnswer::No);
    CreateCertificate(cert.get(), [](TCreateCertificateForm* dialog) {
      SetText(dialog, "HostEdit", "other.example.com");
    });
    EXPECT_EQ(Bytes(folder + "server.key"), key);
    EXPECT_EQ(prompt.unexpected(), 0);
  }
}

TEST_F(ListFormTest, EveryMemberSitsInItsPanel) {
  env.connection = &hooks;
  TConfigForm window(env);
  AddListForms(window);
  window.ShowAsPlaced();
  QCoreApplication::processEvents();
  Write(ConsoleConfig() + "redirect.dat", "a=b\r\n");
  for (const ListMember& member : ListMembers()) {
    SCOPED_TRACE(member.window_class);
    ASSERT_TRUE(window.ShowPanel(member.panel));
    auto* panel = window.findChild<QWidget*>(QString::fromLatin1(member.panel));
    ASSERT_NE(panel, nullptr);
    auto* form = panel->findChild<TListForm*>(QString::fromLatin1(ListViewName(member)));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Loaded());
  }
  auto* redirect = window.findChild<TListForm*>(QStringLiteral("RedirectSMTPSheet"));
  EXPECT_EQ(Rows(redirect), 1);
  // A relay entry that joins TrustedIPs reaches "settings.cfg" with Apply.
  auto* relay = window.findChild<TListForm*>(QStringLiteral("IPRelayGroup"));
  ASSERT_LT(Rows(relay), 10);
  Add(relay, "10.20.30.40", "");
  ASSERT_TRUE(window.Apply());
  SettingsStore reread(layout, locks);
  ASSERT_TRUE(reread.LoadSettings(true, true).ok);
  EXPECT_TRUE(reread.Record().Get(s::TrustedIPs).ends_with(";10.20.30.40;"));
  // The full reload forgets the lists; the next show reads them again.
  Write(ConsoleConfig() + "redirect.dat", "a=b\r\nc=d\r\n");
  window.FullReload();
  ASSERT_TRUE(window.ShowPanel("SMTPServerPanel"));
  EXPECT_EQ(Rows(redirect), 2);
}

}  // namespace
}  // namespace corvanta::testing
