// Language files and the console's windows: which controls an export
// carries, how a loaded file changes open and later-opened windows, and
// what does not fit.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "shell/console_environment.h"
#include "shell/language/language_file.h"
#include "shell/ui/about_form.h"
#include "shell/ui/busy_form.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/language_windows.h"
#include "support/scripted_prompt.h"

namespace corvanta {
namespace {

namespace k = language_kind;

// Searches every form with the identifier `form`, not only the first, and returns the first item
// named `item` among them. It returns nullptr when none matches. The pointer points into `forms`
// and is valid only as long as that vector is.
const LanguageItem* FindItem(const std::vector<LanguageForm>& forms, const std::string& form,
                             const std::string& item) {
  for (const LanguageForm& f : forms)
    if (f.id == form)
      for (const LanguageItem& i : f.items)
        if (i.id == item) return &i;
  return nullptr;
}

// Returns the first form whose identifier is `id`, or nullptr when none has it.
const LanguageForm* FindForm(const std::vector<LanguageForm>& forms, const std::string& id) {
  for (const LanguageForm& f : forms)
    if (f.id == id) return &f;
  return nullptr;
}

// Two dialogs of one plain class, told apart by their object names.
QWidget* MakePlainDialog(QWidget* parent, const char* name) {
  // The dialog is a child of `parent`, so it goes away with it. The tests also delete the dialogs
  // that BuildLanguageDialogs returns themselves.
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QString::fromLatin1(name));
  form::Button(dialog, "OKButton", QStringLiteral("OK"));
  return dialog;
}
// The last test expects BuildLanguageDialogs to make exactly one dialog for each of these two
// registrations, even though both come from the same plain QDialog class.
CORVANTA_LANGUAGE_DIALOG(PlainFirstForm, MakePlainDialog(parent, "PlainFirstForm"));
CORVANTA_LANGUAGE_DIALOG(PlainSecondForm, MakePlainDialog(parent, "PlainSecondForm"));

// A main window with one control of every kind and a dialog below it.
class LanguageWindowsTest : public ::testing::Test {
 protected:
  // Each odd control below feeds a case of the tests: a repeated object name, a captionless
  // button, an editable combo box, a 20-column list and two kinds of list box.
  LanguageWindowsTest() {
    main.setObjectName(QStringLiteral("MainWindow"));
    main.setWindowTitle(QStringLiteral("Console"));
    QMenu* options = main.menuBar()->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("OptionsMenu"));
    form::Named(options->addAction(QStringLiteral("&Load language...")), "LoadlanguageItem")
        ->setStatusTip(QStringLiteral("Loads a language file"));
    auto* centre = new QWidget(&main);
    main.setCentralWidget(centre);
    auto* layout = new QVBoxLayout(centre);
    tabs = form::Named(new QTabWidget(centre), "PageControl");
    auto* sheet = form::Named(new QWidget, "GeneralSheet");
    tabs->addTab(sheet, QStringLiteral("General"));
    auto* group = form::GroupBox(sheet, "ServerGroup", QStringLiteral("Server"));
    auto* host = form::Edit(group, "HostEdit");
    form::Label(group, QStringLiteral("&Host:"), host);
    // This check box and the button two lines down share the name "SSLBox". The export is expected
    // to carry only the first one, the check box with its tool tip.
    form::CheckBox(group, "SSLBox", QStringLiteral("Use SSL"))->setToolTip(QStringLiteral("TLS"));
    // This button has a tool tip but no caption, and the export still leaves it out.
    form::Button(group, "EmptyButton", QString())->setToolTip(QStringLiteral("only a hint"));
    form::Button(group, "SSLBox", QStringLiteral("second of the name"));
    mode = form::Named(new QComboBox(sheet), "ModeBox");
    mode->addItems({QStringLiteral("Local"), QStringLiteral("Remote"), QStringLiteral("Both")});
    // The last entry is selected, so the Apply test can show that renaming only the first two
    // entries keeps index 2 selected.
    mode->setCurrentIndex(2);
    auto* history = form::Named(new QComboBox(sheet), "HistoryBox");
    // An editable combo box holds what the user typed, so neither export nor apply touches it.
    history->setEditable(true);
    history->addItem(QStringLiteral("mail.example.com"));
    QStringList headers;
    // There are 20 header captions, of which the export carries 16. Applying 21 captions later
    // overflows by one.
    for (int i = 0; i < 20; ++i) headers << QStringLiteral("C%1").arg(i);
    list = form::ListView(sheet, "WideList", headers);
    services = form::FixedList(sheet, "ServicesList");
    for (const char* entry : {"Anti-Virus", "Anti-Spam"}) {
      auto* item = new QListWidgetItem(QString::fromLatin1(entry), services);
      // The entries are checkable, so the Apply test can check that the check states survive a
      // rename.
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
    // Entry 1 is both checked and current; Apply must leave both of these unchanged.
    services->item(1)->setCheckState(Qt::Checked);
    services->setCurrentRow(1);
    // The counter must still be 0 after Apply, so renaming entries must not raise itemChanged.
    QObject::connect(services, &QListWidget::itemChanged, [this] { ++services_changed; });
    // A plain QListWidget, unlike the FixedList above, counts as user data: the export skips it
    // and Apply leaves "my filter" alone.
    form::Named(new QListWidget(sheet), "FiltersList")->addItem(QStringLiteral("my filter"));
    layout->addWidget(tabs);

    // A child of `main`, so the export finds it as a second form after the main window.
    dialog = new QDialog(&main);
    dialog->setObjectName(QStringLiteral("ConnectDialog"));
    dialog->setWindowTitle(QStringLiteral("Connect"));
    form::Button(dialog, "OKButton", QStringLiteral("OK"));
    windows = new TLanguageWindows(&main);
  }

  QMainWindow main;
  QTabWidget* tabs = nullptr;
  QComboBox* mode = nullptr;
  QTreeWidget* list = nullptr;
  QListWidget* services = nullptr;
  int services_changed = 0;  // itemChanged, which forms take for the user's checks
  QDialog* dialog = nullptr;
  TLanguageWindows* windows = nullptr;
};

TEST_F(LanguageWindowsTest, ExportCarriesEveryWindowAndTranslatableControl) {
  std::vector<std::string> outside;
  // Collects "Form.Item" names of texts that the code page cannot hold; the export still returns
  // the forms.
  const std::vector<LanguageForm> forms = windows->Export(&outside);
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(forms[0].id, "MainWindow");  // a plain Qt class goes by its object name
  EXPECT_EQ(forms[0].caption, "Console");
  EXPECT_EQ(forms[1].id, "ConnectDialog");
  EXPECT_TRUE(outside.empty());

  struct Case {
    std::string id, kind, text, hint;
  };
  // The expected list text is C0 to C15, each followed by "\r\n", including the last one.
  const std::string columns = [] {
    std::string text;
    for (int i = 0; i < 16; ++i) text += "C" + std::to_string(i) + "\r\n";
    return text;
  }();
  const std::vector<Case> cases{
      {"OptionsMenu", std::string(k::kMenuItem), "&Options", ""},
      {"LoadlanguageItem", std::string(k::kMenuItem), "&Load language...", "Loads a language file"},
      {"GeneralSheet", std::string(k::kTabSheet), "General", ""},
      {"ServerGroup", std::string(k::kGroupBox), "Server", ""},
      {"HostEditLabel", std::string(k::kLabel), "&Host:", ""},
      {"SSLBox", std::string(k::kCheckBox), "Use SSL", "TLS"},  // the first of the name
      {"ModeBox", std::string(k::kComboBox), "Local\r\nRemote\r\nBoth\r\n", ""},
      {"WideList", std::string(k::kListView), columns, ""},  // 16 of 20 columns
      {"ServicesList", std::string(k::kListBox), "Anti-Virus\r\nAnti-Spam\r\n", ""},
  };
  for (const Case& c : cases) {
    const LanguageItem* item = FindItem(forms, "MainWindow", c.id);
    ASSERT_NE(item, nullptr) << c.id;
    EXPECT_EQ(item->kind, c.kind) << c.id;
    EXPECT_EQ(item->text, c.text) << c.id;
    EXPECT_EQ(item->hint, c.hint) << c.id;
  }
  EXPECT_EQ(FindItem(forms, "MainWindow", "EmptyButton"), nullptr);  // no caption: left out
  EXPECT_EQ(FindItem(forms, "MainWindow", "HistoryBox"), nullptr);   // the user's entries
  EXPECT_EQ(FindItem(forms, "MainWindow", "FiltersList"), nullptr);   // the user's entries
  EXPECT_EQ(FindItem(forms, "MainWindow", "OKButton"), nullptr);     // the dialog's own
  EXPECT_NE(FindItem(forms, "ConnectDialog", "OKButton"), nullptr);

  // A text the code page cannot hold is named.
  tabs->setTabText(0, QStringLiteral("General \u2192"));
  // Cleared so the next check sees only the names from this second export.
  outside.clear();
  (void)windows->Export(&outside);
  // Only the tab sheet holding the arrow character is named, as "MainWindow.GeneralSheet".
  EXPECT_EQ(outside, std::vector<std::string>{"MainWindow.GeneralSheet"});
}

TEST_F(LanguageWindowsTest, ApplyReplacesTextsAndCountsWhatDoesNotFit) {
  // The Latin-1 byte is closed off as its own literal, so that the "d" of "dt" is not read as a
  // further hex digit of the escape.
  std::vector<LanguageForm> forms{
      {"MainWindow",
       "Konsole",
       {{"LoadlanguageItem", std::string(k::kMenuItem), "&Sprache laden...",
         "L\xe4"
         "dt"},
        {"GeneralSheet", std::string(k::kTabSheet), "Allgemein", "Tipp"},
        {"HostEditLabel", std::string(k::kLabel), "&Server:", ""},
        {"ModeBox", std::string(k::kComboBox), "Lokal\r\nEntfernt\r\n", ""},
        {"WideList", std::string(k::kListView), "Erste\r\n\r\nZweite\r\n", ""},
        {"NoSuchControl", std::string(k::kButton), "x", ""},
        {"ModeBox", std::string(k::kLabel), "a caption for a combo box", ""},
        {"ServerGroup", std::string(k::kListView), "not a list", ""},
        {"ServicesList", std::string(k::kListBox), "Virenschutz\r\n", "Dienste"},
        {"FiltersList", std::string(k::kListBox), "not the user's entries", ""}}},
      {"NoSuchWindow", "waits", {}}};
  // Four entries are counted. NoSuchControl matches nothing. ModeBox sent as a label and
  // ServerGroup sent as a list view have the wrong kind. FiltersList holds user entries.
  // NoSuchWindow is not counted, because a missing window waits for a later one.
  EXPECT_EQ(windows->Apply(forms), 4u);

  EXPECT_EQ(main.windowTitle(), QStringLiteral("Konsole"));
  QAction* load = main.findChild<QAction*>(QStringLiteral("LoadlanguageItem"));
  EXPECT_EQ(load->text(), QStringLiteral("&Sprache laden..."));
  // The byte 0xE4 arrives as U+00E4, so file texts are read through the code page.
  EXPECT_EQ(load->statusTip(), QStringLiteral("L\u00e4dt"));
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Allgemein"));
  EXPECT_EQ(tabs->tabToolTip(0), QStringLiteral("Tipp"));
  EXPECT_EQ(main.findChild<QLabel*>(QStringLiteral("HostEditLabel"))->text(),
            QStringLiteral("&Server:"));
  // The first entries change, the rest and the selection stay.
  EXPECT_EQ(mode->itemText(0), QStringLiteral("Lokal"));
  // The file gives two lines, so only entries 0 and 1 change and "Both" is kept.
  EXPECT_EQ(mode->itemText(1), QStringLiteral("Entfernt"));
  EXPECT_EQ(mode->itemText(2), QStringLiteral("Both"));
  EXPECT_EQ(mode->currentIndex(), 2);
  // The empty caption is dropped: the second piece goes to the second column.
  EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Erste"));
  // "Erste\r\n\r\nZweite" becomes columns 0 and 1, because the empty middle piece takes no column.
  EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Zweite"));
  // Column 2 and the columns after it keep their old captions.
  EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("C2"));
  // A fixed list box's entries change their texts only: the check states,
  // the selection and the entries beyond the file's lines stay.
  EXPECT_EQ(services->item(0)->text(), QStringLiteral("Virenschutz"));
  // One line in the file renames only entry 0.
  EXPECT_EQ(services->item(1)->text(), QStringLiteral("Anti-Spam"));
  EXPECT_EQ(services->item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(services->currentRow(), 1);
  EXPECT_EQ(services->toolTip(), QStringLiteral("Dienste"));
  // Renaming the entries raised no itemChanged, so the form would not read it as a check by the
  // user.
  EXPECT_EQ(services_changed, 0);
  EXPECT_EQ(main.findChild<QListWidget*>(QStringLiteral("FiltersList"))->item(0)->text(),
            QStringLiteral("my filter"));

  // More captions than columns: those that fit apply, the item counts.
  std::string many;
  // 21 captions for 20 columns: N0 to N19 apply, and the surplus one makes the item count as 1.
  for (int i = 0; i < 21; ++i) many += "N" + std::to_string(i) + "\r\n";
  EXPECT_EQ(
      windows->Apply({{"MainWindow", "", {{"WideList", std::string(k::kListView), many, ""}}}}),
      1u);
  // The last column, index 19, takes N19.
  EXPECT_EQ(list->headerItem()->text(19), QStringLiteral("N19"));
  EXPECT_EQ(main.windowTitle(), QStringLiteral("Konsole"));  // an empty caption keeps the title
}

// LaterDialog does not exist when Apply runs, so its texts are kept and used when such a window is
// first shown.
TEST_F(LanguageWindowsTest, WindowsOpenedLaterTakeTheLoadedTexts) {
  windows->Apply({{"LaterDialog", "Sp\xe4ter", {{"OKButton", std::string(k::kButton), "Gut", ""}}},
                  {"ConnectDialog", "Verbinden", {}}});
  // A form with a caption and no items still retitles an open window.
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Verbinden"));

  QDialog later(&main);
  later.setObjectName(QStringLiteral("LaterDialog"));
  auto* ok = form::Button(&later, "OKButton", QStringLiteral("OK"));
  // Creating the dialog does not translate it; only showing it does.
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));
  later.show();
  EXPECT_EQ(later.windowTitle(), QStringLiteral("Sp\u00e4ter"));
  EXPECT_EQ(ok->text(), QStringLiteral("Gut"));
  // Shown again, it is not translated again: a text the program set stays.
  later.hide();
  // After the first show, a text set by the program is not overwritten when the dialog is shown
  // again.
  ok->setText(QStringLiteral("Set by the program"));
  later.show();
  EXPECT_EQ(ok->text(), QStringLiteral("Set by the program"));
}

TEST_F(LanguageWindowsTest, ExportApplyExportGivesTheSameForms) {
  const std::vector<LanguageForm> first = windows->Export(nullptr);
  // Applying an unchanged export must fit every item, so that a second export compares equal to
  // the first, form by form.
  EXPECT_EQ(windows->Apply(first), 0u);
  EXPECT_EQ(windows->Export(nullptr), first);
  ASSERT_NE(FindForm(first, "ConnectDialog"), nullptr);
}

// Dialogs opened only on demand are built for an export: each form once,
// none whose form is open already, in the order of their form identifiers,
// and below the window so that the export walks them in that order.
TEST_F(LanguageWindowsTest, OnDemandDialogsAreBuiltOnceForTheExport) {
  // The dialogs can be built only with a prompt; with none, as at the end of this test, nothing is
  // built.
  ScriptedPrompt prompt;
  ConsoleEnvironment environment;
  environment.prompt = &prompt;
  // An open About form makes the builder skip TAboutForm.
  auto* open_about = new TAboutForm(&main);
  const std::vector<QWidget*> built = BuildLanguageDialogs(environment, &main);
  std::vector<std::string> ids;
  for (const QWidget* made : built) ids.push_back(LanguageFormId(made));
  // The identifiers are sorted and have no adjacent repeats, so each form is built once and in
  // identifier order.
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "TAboutForm"), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "TBusyForm"), 1);
  // Plain dialogs are forms by their object names: both are built.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "PlainFirstForm"), 1);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "PlainSecondForm"), 1);

  std::vector<std::string> outside;
  const std::vector<LanguageForm> forms = windows->Export(&outside);
  ASSERT_NE(FindForm(forms, "TBusyForm"), nullptr);
  // Exactly one form whose identifier begins with "TAboutForm": the open one, and no second built
  // copy.
  EXPECT_EQ(
      std::count_if(forms.begin(), forms.end(),
                    [](const LanguageForm& form) { return form.id.rfind("TAboutForm", 0) == 0; }),
      1);
  std::vector<std::string> exported;
  // Leaving out the test's own windows and the open About form keeps only the built dialogs, whose
  // export order must also be sorted.
  for (const LanguageForm& form : forms)
    if (form.id != "MainWindow" && form.id != "ConnectDialog" && form.id != "TAboutForm")
      exported.push_back(form.id);
  std::string order;
  for (const std::string& id : exported) order += id + " ";
  EXPECT_TRUE(std::is_sorted(exported.begin(), exported.end())) << order;
  // The test owns the returned dialogs and deletes them, so the next call starts with none of them
  // open.
  for (QWidget* made : built) delete made;
  delete open_about;

  // One already open is not built again.
  QWidget* open_plain = MakePlainDialog(&main, "PlainSecondForm");
  const std::vector<QWidget*> again = BuildLanguageDialogs(environment, &main);
  for (const QWidget* made : again) EXPECT_NE(LanguageFormId(made), "PlainSecondForm");
  for (QWidget* made : again) delete made;
  delete open_plain;

  environment.prompt = nullptr;
  EXPECT_TRUE(BuildLanguageDialogs(environment, &main).empty());
}

}  // namespace
}  // namespace corvanta
