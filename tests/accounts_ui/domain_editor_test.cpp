// The domain editor: each control stored in its field and nothing else,
// the save checks, new domains (and their rollback), renaming, several
// domains at once, the bind list, and the header/footer and rights
// dialogs; locally and against an admind, by the bytes of domain.cfg,
// domains.cfg, tags.dat and domain.dat.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "accounts/domain_save.h"
#include "accounts/ui/domain_dialogs.h"
#include "accounts/ui/domain_editor.h"
#include "accounts/ui/text_buffer_edit.h"
#include "accounts/ui/text_editor.h"
#include "accounts_ui/account_editor_fixture.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/records/domain_conversions.h"
#include "store/settings/scramble.h"

namespace corvanta::testing {
namespace {

namespace d = domain;

// Each case runs against the local installation or an admind, as the test parameter picks. The
// constructor turns on the domain quota, user limit, expiration and header/footer settings, so the
// controls tied to them take part.
class DomainEditorTest : public AccountEditorFixture {
 protected:
  DomainEditorTest() {
    SettingsRecord& s = local.settings.Record();
    s.Set(settings_fields::DomainDiskQuota, true);
    s.Set(settings_fields::DomainUserLimits, true);
    s.Set(settings_fields::UseDomainExpiration, true);
    s.Set(settings_fields::HeaderFooterActive, true);
  }

  // The folder the files are really in: the server's config directory when remote.
  std::string Config() {
    return server ? server->Installation().layout.Paths.ConfigDir : layout.Paths.ConfigDir;
  }
  // The file's bytes, or the marker "(absent)" when the file could not be read.
  static std::string Bytes(const std::string& path) {
    const FileContent content = ReadFileBytes(path);
    return content.outcome == ReadOutcome::Read ? content.data : std::string("(absent)");
  }
  std::string TableBytes() { return Bytes(Config() + "domains.cfg"); }
  // The stored record of `domain`, descrambled; nothing when absent.
  std::optional<DomainRecord> StoredRecord(const std::string& domain) {
    // domain.cfg holds one fixed-size record, scrambled on disk. ScrambledCopy with 0 gives back
    // the plain bytes that FromBytes reads.
    const std::string bytes = Bytes(Config() + domain + "\\domain.cfg");
    if (bytes == "(absent)") return std::nullopt;
    EXPECT_EQ(bytes.size(), kDomainRecordSize);
    return DomainRecord::FromBytes(ScrambledCopy(bytes, 0));
  }
  // Writes the record as domain `number` through the operations, so it lands on the admind in
  // remote mode.
  void StoreRecord(int number, const DomainRecord& record) {
    ASSERT_TRUE(ops().WriteDomainRecord(record, number));
    ops().ForgetDomainRecord();
  }
  // Makes the domain nodes with these names the selection, the last one
  // current.
  static void SelectDomains(TFrameAccounts& frame, const std::vector<std::string>& names) {
    // setCurrentIndex with Select adds each match to the selection and makes it current, so the
    // last name given ends up as the current node.
    QItemSelectionModel* selection = frame.view()->selectionModel();
    selection->clearSelection();
    for (const std::string& name : names)
      for (int r = 0; r < frame.model().rowCount(); ++r)
        if (ToAnsi(frame.model().index(r, 0).data().toString()) == name)
          selection->setCurrentIndex(frame.model().index(r, 0), QItemSelectionModel::Select);
  }
  static QWidget* Editor(TFrameAccounts& frame) { return frame.domain_editor(); }
  static void SaveDomain(TFrameAccounts& frame) {
    Find<QAbstractButton>(&frame, "SaveDomainButton")->click();
    Settle();
  }
  // Drains the prompts: it returns every text shown since the last call and clears them.
  std::vector<std::string> Warnings() {
    std::vector<std::string> texts;
    for (const auto& shown : prompt.shown()) texts.push_back(shown.text);
    prompt.ClearShown();
    return texts;
  }
  static std::vector<std::string> Nodes(TFrameAccounts& frame) {
    std::vector<std::string> texts;
    for (int r = 0; r < frame.model().rowCount(); ++r)
      texts.push_back(ToAnsi(frame.model().index(r, 0).data().toString()));
    return texts;
  }
  static std::string Current(TFrameAccounts& frame) {
    return ToAnsi(frame.view()->currentIndex().data().toString());
  }
};

// A record with every field set to something no case below enters.
DomainRecord Prepared() {
  // Each value is one that no control case enters. A control written to the wrong field, or a
  // field lost on save, therefore shows up in RecordDifferences.
  DomainRecord r = DefaultDomainRecord();
  r.Set(d::Description, "Example");
  r.Set(d::DiskQuota, 1536);  // shown as 2 MB: kept unless DiskQuotaEdit changes
  r.Set(d::AccountLimit, std::uint16_t{12});
  r.Set(d::DomainTo, "kept.example");
  r.Set(d::AdminForward, "admin@example.com");
  r.Set(d::ForwardTo, "catch@example.com");
  r.Set(d::DomainMailboxSize, 2560);
  r.Set(d::DomainMBLimit, 5);
  r.Set(d::DomainNumberLimit, 6);
  r.Set(d::DomainMaxMsgLimit, 7);
  r.Set(d::ExpiresOn, 45000.0);
  r.Set(d::DomainNotifyDays, 3);
  r.Set(d::AntiSpamAccess, true);
  return r;
}

// One control case: `enter` changes the control on the editor, and `expect` makes the same change
// to the expected record.
struct ControlCase {
  const char* control;
  std::function<void(QWidget*)> enter;
  std::function<void(DomainRecord&)> expect;
};

// The stored values show each conversion. 60 description characters keep 56, 250 forward
// characters keep 234, and 62 in DomainTo keep all 62. Megabyte fields multiply by 1024, so 3
// gives 3072 and 10 gives 10240. 65535 is the top of the 16-bit account limit, and 2024/2/5 is
// stored as 2024/02/05.
std::vector<ControlCase> ControlCases() {
  using T = DomainEditorTest;
  using W = QWidget*;
  using R = DomainRecord&;
  return {
      {"DescriptionEdit", [](W w) { T::SetText(w, "DescriptionEdit", std::string(60, 'x')); },
       [](R r) { r.Set(d::Description, std::string(56, 'x')); }},
      {"DomainType", [](W w) { T::SetIndex(w, "DomainType", 2); },
       [](R r) { r.Set(d::DomainType, std::uint8_t{2}); }},
      {"DomainToEdit", [](W w) { T::SetText(w, "DomainToEdit", std::string(62, 'y')); },
       [](R r) { r.Set(d::DomainTo, std::string(62, 'y')); }},
      {"AdminForwardEdit", [](W w) { T::SetText(w, "AdminForwardEdit", "boss@example.com"); },
       [](R r) { r.Set(d::AdminForward, "boss@example.com"); }},
      {"DefaultAlias", [](W w) { T::SetText(w, "DefaultAlias", "postmaster;abuse"); },
       [](R r) { r.Set(d::DefaultAlias, "postmaster;abuse"); }},
      {"DomainUnknownUsersType", [](W w) { T::SetIndex(w, "DomainUnknownUsersType", 1); },
       [](R r) { r.Set(d::UnknownUsersType, std::uint8_t{1}); }},
      {"ForwardToEdit", [](W w) { T::SetText(w, "ForwardToEdit", std::string(250, 'f')); },
       [](R r) { r.Set(d::ForwardTo, std::string(234, 'f')); }},
      {"InfoToAdminBox", [](W w) { T::SetCheck(w, "InfoToAdminBox", true); },
       [](R r) { r.Set(d::InfoToAdmin, true); }},
      {"AccountNumberEdit", [](W w) { T::SetText(w, "AccountNumberEdit", "65535"); },
       [](R r) { r.Set(d::AccountLimit, std::uint16_t{65535}); }},
      {"DiskQuotaEdit", [](W w) { T::SetText(w, "DiskQuotaEdit", "3"); },
       [](R r) { r.Set(d::DiskQuota, 3072); }},
      {"DisableAllUsers", [](W w) { T::SetCheck(w, "DisableAllUsers", true); },
       [](R r) { r.Set(d::DisableAllUsers, true); }},
      {"DomainExpires", [](W w) { T::SetCheck(w, "DomainExpires", true); },
       [](R r) { r.Set(d::DomainExpires, true); }},
      {"DomainExpiresEdit", [](W w) { T::SetText(w, "DomainExpiresEdit", "2024/2/5"); },
       [](R r) { ASSERT_TRUE(records::SetExpiresOnText(r, "2024/02/05").ok()); }},
      {"DomainNotifyBefore", [](W w) { T::SetCheck(w, "DomainNotifyBefore", true); },
       [](R r) { r.Set(d::DomainNotifyBefore, true); }},
      {"DomainNotifyEdit", [](W w) { T::SetText(w, "DomainNotifyEdit", "14"); },
       [](R r) { r.Set(d::DomainNotifyDays, 14); }},
      {"DomainDeleteWhenExpires", [](W w) { T::SetCheck(w, "DomainDeleteWhenExpires", true); },
       [](R r) { r.Set(d::DomainDeleteWhenExpires, true); }},
      {"DomainMailboxSize", [](W w) { T::SetText(w, "DomainMailboxSize", "10"); },
       [](R r) { r.Set(d::DomainMailboxSize, 10240); }},
      {"DomainMBLimit", [](W w) { T::SetText(w, "DomainMBLimit", "50"); },
       [](R r) { r.Set(d::DomainMBLimit, 50); }},
      {"DomainNumberLimit", [](W w) { T::SetText(w, "DomainNumberLimit", "60"); },
       [](R r) { r.Set(d::DomainNumberLimit, 60); }},
      {"DomainMaxMsgLimit", [](W w) { T::SetText(w, "DomainMaxMsgLimit", "70"); },
       [](R r) { r.Set(d::DomainMaxMsgLimit, 70); }},
      {"DomainServicesAccess 4",
       [](W w) {
         // Row 4 of the services list maps to group-ware access.
         T::Find<QListWidget>(w, "DomainServicesAccess")->item(4)->setCheckState(Qt::Checked);
       },
       [](R r) { r.Set(d::GroupWareAccess, true); }},
      {"DomainServicesAccess 1",
       [](W w) {
         // Row 1 maps to anti-spam access, which Prepared sets, so unchecking it stores false.
         T::Find<QListWidget>(w, "DomainServicesAccess")->item(1)->setCheckState(Qt::Unchecked);
       },
       [](R r) { r.Set(d::AntiSpamAccess, false); }},
  };
}

// Lists each differing byte as offset:stored/expected followed by a space. An empty string means
// the records are equal, and a failure names the offsets.
std::string RecordDifferences(const DomainRecord& stored, const DomainRecord& expected) {
  std::string out;
  for (std::size_t i = 0; i < kDomainRecordSize; ++i)
    if (stored.Span()[i] != expected.Span()[i])
      out += std::to_string(i) + ":" + std::to_string(stored.Span()[i]) + "/" +
             std::to_string(expected.Span()[i]) + " ";
  return out;
}

TEST_P(DomainEditorTest, EachControlIsStoredInItsFieldAndNothingElse) {
  AddDomain("example.com");
  AddDomain("other.com");
  FreeServiceEntries();
  for (const ControlCase& c : ControlCases()) {
    SCOPED_TRACE(c.control);
    // Each case restores the record, so one case's save does not carry into the next.
    StoreRecord(1, Prepared());
    const std::string table = TableBytes();
    auto frame = Frame();
    SelectDomains(*frame, {"other.com"});
    ASSERT_EQ(frame->domain_editor()->Number(), 1);
    EXPECT_FALSE(Enabled(Editor(*frame), "SaveDomainButton"));
    c.enter(Editor(*frame));
    EXPECT_TRUE(Enabled(Editor(*frame), "SaveDomainButton"));
    SaveDomain(*frame);
    EXPECT_TRUE(Warnings().empty());
    DomainRecord expected = Prepared();
    c.expect(expected);
    const auto stored = StoredRecord("other.com");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(RecordDifferences(*stored, expected), "");
    EXPECT_EQ(TableBytes(), table);  // neither name nor binding changed
    EXPECT_FALSE(frame->domain_editor()->Dirty());
  }
}

// Each refused save shows exactly one prompt and leaves the editor dirty, with domains.cfg and the
// record unchanged. Example.COM counts as a duplicate of example.com, a blank administrator is
// refused on domain 0, and 70000 is over the 16-bit account limit.
TEST_P(DomainEditorTest, RefusedSavesSayWhyAndChangeNothing) {
  AddDomain("example.com");
  AddDomain("other.com");
  StoreRecord(0, Prepared());
  StoreRecord(1, Prepared());
  const std::string date_refusal = "\"2024/02/30\" is not a valid date (yyyy/mm/dd).";
  const TMessageTexts& texts = strings.texts();
  const struct {
    const char* domain;
    const char* control;
    std::string text;
    std::string message;
  } cases[] = {
      {"other.com", "DomainNameEdit", "", texts.cBeName},
      {"other.com", "DomainNameEdit", "my domain", texts.cInvalidChar},
      {"other.com", "DomainNameEdit", "under_score.com", texts.cInvalidChar},
      {"other.com", "DomainNameEdit", "Example.COM", texts.cCheckDuplicityDomain},
      {"example.com", "AdminForwardEdit", "", texts.cPostMasterError},
      {"other.com", "DomainExpiresEdit", "2024/02/30", date_refusal},
      {"other.com", "AccountNumberEdit", "70000", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control + std::string(" ") + c.text);
    const std::string table = TableBytes();
    const std::string record = Bytes(Config() + c.domain + "\\domain.cfg");
    auto frame = Frame();
    SelectDomains(*frame, {c.domain});
    SetText(Editor(*frame), c.control, c.text);
    SaveDomain(*frame);
    const std::vector<std::string> shown = Warnings();
    ASSERT_EQ(shown.size(), 1u);
    // An empty expected message checks only that a single prompt came.
    if (!c.message.empty()) {
      EXPECT_EQ(shown[0], c.message);
    }
    EXPECT_TRUE(frame->domain_editor()->Dirty());
    EXPECT_EQ(TableBytes(), table);
    EXPECT_EQ(Bytes(Config() + c.domain + "\\domain.cfg"), record);
    // The refused changes are dropped before the next case.
    frame->domain_editor()->DropChanges();
  }
}

// A new domain starts with the default aliases, and header/footer stays off until the domain is
// saved and its folder exists. Once saved, its name is lower-cased and it becomes domain 1 with
// its own node; the bound address is asked for through a prompt.
TEST_P(DomainEditorTest, NewDomainIsAddedRenamedAndBound) {
  AddDomain("example.com");
  StoreRecord(0, Prepared());
  auto frame = Frame();
  ASSERT_TRUE(frame->NewDomain());
  QWidget* editor = Editor(*frame);
  EXPECT_TRUE(frame->domain_editor()->IsNew());
  EXPECT_TRUE(Enabled(editor, "SaveDomainButton"));
  // No folder yet for tags.dat.
  EXPECT_FALSE(Enabled(editor, "DomainHeadFootButton"));
  EXPECT_EQ(TextOf(editor, "DefaultAlias"), std::string(kDefaultDomainAliases));
  SetText(editor, "DomainNameEdit", "New-Domain.Example");
  SetText(editor, "DescriptionEdit", "fresh");
  prompt.QueueInput("10.1.2.3");
  Find<QPushButton>(editor, "IPBindButton")->click();
  SaveDomain(*frame);
  EXPECT_TRUE(Warnings().empty());

  EXPECT_EQ(Nodes(*frame), (std::vector<std::string>{"example.com", "new-domain.example"}));
  EXPECT_EQ(Current(*frame), "new-domain.example");
  EXPECT_EQ(frame->domain_editor()->Number(), 1);
  EXPECT_TRUE(Enabled(editor, "DomainHeadFootButton"));
  EXPECT_EQ(ToAnsi(Find<QLabel>(editor, "DomainLabelPanel")->text()), "new-domain.example - fresh");
  EXPECT_EQ(ToAnsi(Find<QLabel>(editor, "IPBindPanel")->text()), "10.1.2.3");
  DomainRecord expected = DefaultDomainRecord();
  expected.Set(d::Description, "fresh");
  const auto stored = StoredRecord("new-domain.example");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(RecordDifferences(*stored, expected), "");
  const std::string table = TableBytes();
  // The table holds one fixed-size entry per domain.
  ASSERT_EQ(table.size(), 2 * kDomainEntrySize);
  // An entry begins with a length byte: 0x12 is 18, the length of new-domain.example.
  EXPECT_EQ(table.substr(kDomainEntrySize, 19), std::string("\x12new-domain.example"));
  // The address itself is in the domain's bind.dat.
  EXPECT_EQ(table.substr(2 * kDomainEntrySize - 4), std::string(4, '\xff'));

  // Renaming lower-cases the name, moves the folder and keeps the record.
  SetText(editor, "DomainNameEdit", "Renamed.Example");
  SaveDomain(*frame);
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(Nodes(*frame), (std::vector<std::string>{"example.com", "renamed.example"}));
  EXPECT_EQ(Current(*frame), "renamed.example");
  // 0x0f is 15, the length of renamed.example. The entry keeps its slot and its last four bytes.
  EXPECT_EQ(TableBytes().substr(kDomainEntrySize, 16), std::string("\x0frenamed.example"));
  EXPECT_EQ(TableBytes().substr(2 * kDomainEntrySize - 4), std::string(4, '\xff'));
  EXPECT_EQ(ToAnsi(Find<QLabel>(editor, "IPBindPanel")->text()), "10.1.2.3");
  // The record moved with the folder: nothing is left under the old name, and the same bytes sit
  // under the new one.
  EXPECT_FALSE(StoredRecord("new-domain.example").has_value());
  ASSERT_TRUE(StoredRecord("renamed.example").has_value());
  EXPECT_EQ(RecordDifferences(*StoredRecord("renamed.example"), expected), "");
}

// With no domains the editor opens on a new one. Its first save is refused for a missing
// administrator; the second stores it as domain 0, whose entry starts with 0x0d, the 13 letters of
// first.example.
TEST_P(DomainEditorTest, AnInstallationWithoutDomainsStartsANewOne) {
  auto frame = Frame();
  EXPECT_TRUE(frame->domain_editor()->IsNew());
  EXPECT_TRUE(frame->domain_editor()->isVisibleTo(frame.get()));
  SetText(Editor(*frame), "DomainNameEdit", "first.example");
  // The first domain is the primary one: it needs an administrator.
  SaveDomain(*frame);
  EXPECT_EQ(Warnings(), std::vector<std::string>{strings.texts().cPostMasterError});
  SetText(Editor(*frame), "AdminForwardEdit", "admin@first.example");
  SaveDomain(*frame);
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(Nodes(*frame), std::vector<std::string>{"first.example"});
  EXPECT_EQ(frame->domain_editor()->Number(), 0);
  EXPECT_EQ(TableBytes().substr(0, 14), std::string("\x0d"
                                                    "first.example"));
}

// A new domain whose folder cannot be made shows one error and is rolled back. The table bytes,
// the domain count on the console and on the admind, and the nodes are as before, and the editor
// is still dirty. Only the local message is checked for the name.
TEST_P(DomainEditorTest, NewDomainThatCannotBeWrittenLeavesNoTrace) {
  AddDomain("example.com");
  StoreRecord(0, Prepared());
  // A file where the domain's folder would go: the record cannot be written.
  ASSERT_TRUE(WriteFileAtomic(Config() + "blocked.example", "x").ok());
  const std::string table = TableBytes();
  auto frame = Frame();
  ASSERT_TRUE(frame->NewDomain());
  SetText(Editor(*frame), "DomainNameEdit", "blocked.example");
  SaveDomain(*frame);
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Error);
  if (!server) {
    EXPECT_NE(prompt.shown()[0].text.find("blocked.example"), std::string::npos);
  }
  prompt.ClearShown();
  EXPECT_TRUE(frame->domain_editor()->Dirty());
  EXPECT_EQ(TableBytes(), table);
  EXPECT_EQ(ops().Domains().Count(), 1);
  EXPECT_EQ(Nodes(*frame), std::vector<std::string>{"example.com"});
  if (server) {
    EXPECT_EQ(server->GetStore().Domains().Count(), 1);
  }

  // Once the way is clear the same editor saves the domain.
  ASSERT_TRUE(std::filesystem::remove(NativePath(Config() + "blocked.example")));
  SaveDomain(*frame);
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(Nodes(*frame), (std::vector<std::string>{"example.com", "blocked.example"}));
  EXPECT_TRUE(StoredRecord("blocked.example").has_value());
}

// Three domains with distinct descriptions and quotas are selected together. Only the changed
// message limit is written to each, so no domain takes another's values, and the table does not
// change.
TEST_P(DomainEditorTest, SeveralDomainsTakeOnlyTheChangedControl) {
  AddDomain("a.example");
  AddDomain("b.example");
  AddDomain("c.example");
  std::vector<DomainRecord> records;
  for (int i = 0; i < 3; ++i) {
    DomainRecord r = Prepared();
    r.Set(d::Description, "domain " + std::to_string(i));
    r.Set(d::DiskQuota, 1536 + i);
    records.push_back(r);
    StoreRecord(i, r);
  }
  const std::string table = TableBytes();
  auto frame = Frame();
  // The selection order differs from the number order, and b.example ends up current.
  SelectDomains(*frame, {"a.example", "c.example", "b.example"});
  SetText(Editor(*frame), "DomainMaxMsgLimit", "4096");
  SaveDomain(*frame);
  EXPECT_TRUE(Warnings().empty());
  const char* names[] = {"a.example", "b.example", "c.example"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    DomainRecord expected = records[static_cast<std::size_t>(i)];
    expected.Set(d::DomainMaxMsgLimit, 4096);
    const auto stored = StoredRecord(names[i]);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(RecordDifferences(*stored, expected), "");
  }
  EXPECT_EQ(TableBytes(), table);
}

// The enabling rules store nothing, so they run on the local installation
// only.
class DomainEditorRulesTest : public DomainEditorTest {};

// Type 2 on domain 1 enables DomainTo and disables the administrator, alias, unknown-users and
// forward controls. On domain 0 the administrator and alias controls stay enabled. Type 0 enables
// forwarding and disables DomainTo. With expiration off every expiry control is off. Showing never
// dirties the editor, and Show's last argument appears in DomNumbUserPanel.
TEST_P(DomainEditorRulesTest, EnablingFollowsTypeNumberAndSettings) {
  const struct {
    int number;
    std::uint8_t type;
    bool expiration;
    std::vector<const char*> enabled, disabled;
  } cases[] = {
      {1,
       2,
       true,
       {"DomainToEdit", "DomainExpires", "DomainNotifyEdit"},
       {"AdminForwardEdit", "DefaultAlias", "DomainUnknownUsersType", "InfoToAdminBox",
        "ForwardToEdit"}},
      {0,
       2,
       true,
       {"AdminForwardEdit", "DefaultAlias", "DomainToEdit"},
       {"DomainUnknownUsersType", "InfoToAdminBox"}},
      {1,
       0,
       true,
       {"AdminForwardEdit", "DomainUnknownUsersType", "ForwardToEdit"},
       {"DomainToEdit"}},
      {1,
       0,
       false,
       {},
       {"DomainExpires", "DomainExpiresEdit", "DomainNotifyBefore", "DomainNotifyEdit",
        "DomainDeleteWhenExpires"}},
  };
  for (const auto& c : cases) {
    // Traces as number*10+type, e.g. 12 for the first case; the last two cases both trace as 10.
    SCOPED_TRACE(c.number * 10 + c.type);
    // The setting is made before the editor is built and shown.
    local.settings.Record().Set(settings_fields::UseDomainExpiration, c.expiration);
    TDomainEditor editor(env);
    DomainRecord r = Prepared();
    r.Set(d::DomainType, c.type);
    r.Set(d::UnknownUsersType, std::uint8_t{1});
    r.Set(d::DomainExpires, true);
    editor.Show(r, "example.com", "", c.number, false, 3);
    for (const char* name : c.enabled) EXPECT_TRUE(Enabled(&editor, name)) << name;
    for (const char* name : c.disabled) EXPECT_FALSE(Enabled(&editor, name)) << name;
    EXPECT_FALSE(editor.Dirty());
    EXPECT_EQ(ToAnsi(Find<QLabel>(&editor, "DomNumbUserPanel")->text()), "3");
  }
  // The settings panel's switch reaches an open editor without a change.
  TDomainEditor editor(env);
  editor.Show(Prepared(), "example.com", "", 1, false, std::nullopt);
  // SetGlobalEnabled switches one control from outside without marking a change.
  editor.SetGlobalEnabled("DomainExpiresEdit", true);
  EXPECT_TRUE(Enabled(&editor, "DomainExpiresEdit"));
  editor.SetGlobalEnabled("DomainExpiresEdit", false);
  EXPECT_FALSE(Enabled(&editor, "DomainExpiresEdit"));
  EXPECT_FALSE(editor.Dirty());
}

// Answers the modal dialog of type Form, after `act` ran on it.
template <class Form>
void Answer(std::function<void(Form*)> act) {
  // Runs `act` on the active modal dialog of type Form on the next event-loop turn. Nothing here
  // closes the dialog, so `act` must end with a button that does.
  QTimer::singleShot(0, [act] {
    auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    act(form);
  });
}

// tags.dat holds the header line as text;html, the footer line, two more lines and then a bit
// mask; comments and spaces are dropped on rewrite. With 17 = 16 + 1, L2L shows checked.
// Unchecking it and checking R2R gives 17 - 1 + 8 = 24, so L2L is bit 1 and R2R is bit 8.
TEST_P(DomainEditorTest, HeaderFooterDialogRewritesTagsOfTheStoredDomain) {
  AddDomain("example.com");
  StoreRecord(0, Prepared());
  const std::string tags = Config() + "example.com\\tags.dat";
  ASSERT_TRUE(WriteFileAtomic(tags,
                              "head.txt ; head.htm # the header\r\n"
                              "foot.txt;foot.htm\r\nthird\r\nfourth /* kept */\r\n17\r\n")
                  .ok());
  auto frame = Frame();
  SelectDomains(*frame, {"example.com"});
  QWidget* editor = Editor(*frame);
  // Unsaved name text does not move the file.
  SetText(editor, "DomainNameEdit", "elsewhere.com");
  Answer<THeaderFooterForm>([](THeaderFooterForm* form) {
    EXPECT_EQ(TextOf(form, "HeaderEdit"), "head.txt");
    EXPECT_EQ(TextOf(form, "HeaderHTMLEdit"), "head.htm");
    EXPECT_TRUE(Find<QCheckBox>(form, "L2L")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(form, "L2R")->isChecked());
    SetText(form, "FooterHTMLEdit", "");
    SetCheck(form, "L2L", false);
    SetCheck(form, "R2R", true);
    Find<QPushButton>(form, "OKButton")->click();
  });
  Find<QPushButton>(editor, "DomainHeadFootButton")->click();
  // Bit 16 is none of the four and stays.
  EXPECT_EQ(Bytes(tags), "head.txt;head.htm\r\nfoot.txt;\r\nthird\r\nfourth\r\n24\r\n");
  EXPECT_EQ(Bytes(Config() + "elsewhere.com\\tags.dat"), "(absent)");
  EXPECT_TRUE(prompt.shown().empty());
}

// For each file, checks the boxes read from its RIGHTS line and the file written after checking
// User, Remote and Static. Without a RIGHTS line the boxes show UML, and RIGHTS=SLE reads as LSE
// in box order. The new line goes first, the other lines follow, and LF endings come out as CRLF.
TEST_P(DomainEditorTest, RightsDialogWritesTheRightsLine) {
  const std::string file = Config() + "domain.dat";
  // The path as the console names it (remotely it travels encoded).
  const std::string shown_path = ops().Layout().Paths.ConfigDir + "domain.dat";
  ASSERT_TRUE(EnsureFolder(Config()));
  const struct {
    std::string before;
    std::string checked_before;
    std::string after;
  } cases[] = {
      {"example.com\r\nother.com\r\n", "UML", "RIGHTS=URS\r\nexample.com\r\nother.com\r\n"},
      {"RIGHTS=SLE\nexample.com\n", "LSE", "RIGHTS=URS\r\nexample.com\r\n"},
      {"", "UML", "RIGHTS=URS\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    ASSERT_TRUE(WriteFileAtomic(file, c.before).ok());
    TDomainAdminForm form(env, nullptr);
    Answer<TDomainAdminForm>([&c](TDomainAdminForm* f) {
      std::string checked;
      const char* boxes[] = {"User",   "List",    "ListServ", "Remote",
                             "Static", "Catalog", "Notify",   "Exec"};
      for (int i = 0; i < 8; ++i) {
        // Letters follow box order: User U, List M, ListServ L, Remote R, Static S, Catalog C,
        // Notify N, Exec E.
        if (Find<QCheckBox>(f, boxes[i])->isChecked()) checked += "UMLRSCNE"[i];
        // Boxes 0, 3 and 4 give URS.
        SetCheck(f, boxes[i], i == 0 || i == 3 || i == 4);
      }
      EXPECT_EQ(checked, c.checked_before);
      Find<QPushButton>(f, "OKButton")->click();
    });
    // Run returns true when the dialog ends with OK.
    EXPECT_TRUE(form.Run(shown_path));
    EXPECT_EQ(Bytes(file), c.after);
  }
  EXPECT_TRUE(prompt.shown().empty());
}

// Advanced first writes the boxes to the file, so the default UML plus the checked Exec gives
// RIGHTS=UMLE. After the text editor saves RIGHTS=C, the boxes are reread and show C alone. Cancel
// then makes Run return false without undoing the editor's save.
TEST_P(DomainEditorTest, AdvancedWritesFirstAndReadsTheEditorsSave) {
  ASSERT_TRUE(EnsureFolder(Config()));
  const std::string file = Config() + "domain.dat";
  ASSERT_TRUE(WriteFileAtomic(file, "example.com\r\n").ok());
  std::string written_first;
  Answer<TDomainAdminForm>([this, &written_first, file](TDomainAdminForm* form) {
    // Queued while the rights dialog is modal, so it meets the text editor that Advanced opens.
    QTimer::singleShot(0, [this, &written_first, file] {
      auto* editor = qobject_cast<TEditForm*>(QApplication::activeModalWidget());
      ASSERT_NE(editor, nullptr);
      // Read before the editor saves, so it holds what Advanced wrote.
      written_first = Bytes(file);
      Find<TextBufferEdit>(editor, "TextMemo")
          ->setPlainText(QStringLiteral("RIGHTS=C\nexample.com"));
      Find<QAction>(editor, "SaveItem")->trigger();
      editor->close();
    });
    SetCheck(form, "Exec", true);
    Find<QPushButton>(form, "AdvancedButton")->click();
    // The boxes show what the editor saved.
    std::string checked;
    const char* boxes[] = {"User",   "List",    "ListServ", "Remote",
                           "Static", "Catalog", "Notify",   "Exec"};
    for (int i = 0; i < 8; ++i)
      if (Find<QCheckBox>(form, boxes[i])->isChecked()) checked += "UMLRSCNE"[i];
    EXPECT_EQ(checked, "C");
    Find<QPushButton>(form, "CancelButton")->click();
  });
  TDomainAdminForm form(env, nullptr);
  EXPECT_FALSE(form.Run(ops().Layout().Paths.ConfigDir + "domain.dat"));
  EXPECT_EQ(written_first, "RIGHTS=UMLE\r\nexample.com\r\n");
  // rfind at position 0 only checks that the file starts with the saved text, now CRLF-ended.
  EXPECT_EQ(Bytes(file).rfind("RIGHTS=C\r\nexample.com", 0), 0u);
  EXPECT_TRUE(prompt.shown().empty());
}

// The user editor's rights button edits domain.dat in the user's mailbox folder under the mail
// directory. The button is off until UserType is set to index 1, and adding Catalog to the default
// UML gives UMLC.
TEST_P(DomainEditorTest, UserRightsButtonOpensTheMailboxRightsFile) {
  AddDomain("example.com");
  AccountRecord bob = User("bob");
  bob.Set(account::user::MailBoxPath, "example.com\\bob\\");
  Store(bob);
  const std::string mail =
      server ? server->Installation().layout.Paths.MailDir : layout.Paths.MailDir;
  ASSERT_TRUE(EnsureFolder(mail + "example.com\\bob\\"));
  ASSERT_TRUE(WriteFileAtomic(mail + "example.com\\bob\\domain.dat", "example.com\r\n").ok());
  auto frame = Frame();
  Select(*frame, {"bob"});
  QWidget* editor = frame->editor();
  EXPECT_FALSE(Enabled(editor, "DomainIndexButton"));
  SetIndex(editor, "UserType", 1);
  ASSERT_TRUE(Enabled(editor, "DomainIndexButton"));
  Answer<TDomainAdminForm>([](TDomainAdminForm* form) {
    SetCheck(form, "Catalog", true);
    Find<QPushButton>(form, "OKButton")->click();
  });
  Find<QPushButton>(editor, "DomainIndexButton")->click();
  EXPECT_EQ(Bytes(mail + "example.com\\bob\\domain.dat"), "RIGHTS=UMLC\r\nexample.com\r\n");
  EXPECT_TRUE(prompt.shown().empty());
}

// Each editor test runs both locally and against an admind.
INSTANTIATE_TEST_SUITE_P(Modes, DomainEditorTest, ::testing::Bool(), EditorModeName);
// The enabling rules run only with false, the local installation.
INSTANTIATE_TEST_SUITE_P(Modes, DomainEditorRulesTest, ::testing::Values(false), EditorModeName);

}  // namespace
}  // namespace corvanta::testing
