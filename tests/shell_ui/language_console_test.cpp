// The console's language step: the shipped German file, the round trip of
// an export, "Load language..." and the summary of what a file could not
// place.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QTreeWidget>

#include "shell/language/language_file.h"
#include "shell/ui/connect_form.h"
#include "shell/ui/navigation_pane.h"
#include "shell_ui/console_fixture.h"

namespace corvanta::testing {
namespace {

namespace f = console_option_fields;

class LanguageConsoleTest : public ConsoleFixture {
 protected:
  void UseBranding(const std::string& entries) {
    home.Write("xml/info.xml", "<INFO>" + entries + "</INFO>");
  }
  std::string Export(const std::string& name) {
    command_line = ParseConsoleCommandLine({"/exportlanguage", home.Native() + "/" + name});
    auto form = std::make_unique<TConfigForm>(Environment(settings));
    form->RunFirstShow();
    EXPECT_TRUE(form->terminated());
    return home.Read(name);
  }
};

TEST_F(LanguageConsoleTest, TheShippedGermanFileTranslatesTheConsole) {
  UseBranding("<LOADAPPLICATIONSTRINGS>german.lng</LOADAPPLICATIONSTRINGS>");
  auto form = Start();
  EXPECT_EQ(Find<QAction>(form.get(), "LoadlanguageItem")->text(),
            QStringLiteral("&Sprache laden..."));
  EXPECT_EQ(Find<QAction>(form.get(), "ExitItem")->text(), QStringLiteral("&Beenden"));
  // A control of a settings panel.
  QCheckBox* monitor = Find<QCheckBox>(form.get(), "ActiveMonitor");
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(monitor->text(), QStringLiteral("System\u00fcberwachung aktiv"));
  QDialog* login_form = form->findChild<QDialog*>(QStringLiteral("ConfigLoginForm"));
  ASSERT_NE(login_form, nullptr);
  EXPECT_EQ(login_form->windowTitle(), QStringLiteral("Anmeldung"));
  // A connection dialog made after the load takes its texts when shown.
  LinkSession link(locks);
  auto* connect = new TConnectForm(link, prompt, strings, form.get());
  connect->show();
  EXPECT_EQ(connect->windowTitle(), QStringLiteral("Fernverwaltung des Servers"));
  EXPECT_EQ(Find<QCheckBox>(connect, "SSLBox")->text(), QStringLiteral("SSL-Verbindung verwenden"));
  connect->hide();
  EXPECT_EQ(strings.texts().cSaveAll, "\xC4nderungen an der Konfiguration speichern?");
  // The texts the fixture's console has are all in the file; what it names
  // beyond them (the views of other subsystems) is counted once.
  EXPECT_LE(prompt.shown().size(), 1u);
}

TEST_F(LanguageConsoleTest, ExportLoadExportGivesTheSameBytes) {
  const std::string first = Export("first.lng");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.find("<?xml"), std::string::npos);
  EXPECT_NE(first.find("<FORM ID='TConfigForm'"), std::string::npos);
  EXPECT_NE(first.find("<FORM ID='TConfigLoginForm'"), std::string::npos);
  // A dialog that is built only when it is opened.
  EXPECT_NE(first.find("<FORM ID='TAboutForm'"), std::string::npos);
  home.Write("xml/first.lng", first);
  UseBranding("<LOADAPPLICATIONSTRINGS>first.lng</LOADAPPLICATIONSTRINGS>");
  EXPECT_EQ(Export("second.lng"), first);
  EXPECT_TRUE(prompt.shown().empty()) << prompt.shown().front().text;
}

// Dialogs built only for the export hold the texts of the file loaded in
// the same run, as they would when shown.
TEST_F(LanguageConsoleTest, AnExportAfterALoadHoldsTheLoadedTextsOfOnDemandDialogs) {
  home.Write("xml/about.lng",
             "<APPLICATION><FORMS><FORM ID='TAboutForm' CAPTION='\xdc"
             "ber'><ITEM ID='CloseButton' CLASS='tbutton' CAPTION='Gut'/></FORM>"
             "</FORMS></APPLICATION>");
  UseBranding("<LOADAPPLICATIONSTRINGS>about.lng</LOADAPPLICATIONSTRINGS>");
  const std::string exported = Export("out.lng");
  const std::size_t about = exported.find(
      "<FORM ID='TAboutForm' CAPTION='\xdc"
      "ber'>");
  ASSERT_NE(about, std::string::npos);
  const std::size_t close = exported.find("<ITEM ID='CloseButton'", about);
  ASSERT_NE(close, std::string::npos);
  EXPECT_EQ(exported.find("<ITEM ID='CloseButton' CLASS='tbutton' CAPTION='Gut'/>", about), close);
}

TEST_F(LanguageConsoleTest, LoadLanguageAppliesNowAndAtLaterStarts) {
  home.Write(
      "de.lng",
      "<APPLICATION><FORMS><FORM ID='TConfigForm'>"
      "<ITEM ID='LoadlanguageItem' CLASS='tmenuitem' CAPTION='Sprache &amp;laden...'/>"
      "<ITEM ID='NoSuchControl' CLASS='tbutton' CAPTION='x'/>"
      "<ITEM CLASS='tbutton' CAPTION='no name'/>"
      "</FORM></FORMS>"
      "<STRINGS><ITEM ID='CSAVEALL' VALUE='Speichern?'/><ITEM ID='cNoSuch' VALUE='y'/></STRINGS>"
      "<MENUITEMS><ITEM ID='AccountsPanel' TITLE='Konten'/><ITEM ID='NoNode' TITLE='z'/>"
      "</MENUITEMS></APPLICATION>");
  auto form = Start();
  prompt.ClearShown();
  prompt.QueueFileName(home.Folder() + "de.lng");
  Find<QAction>(form.get(), "LoadlanguageItem")->trigger();

  EXPECT_EQ(Find<QAction>(form.get(), "LoadlanguageItem")->text(),
            QStringLiteral("Sprache &laden..."));
  EXPECT_EQ(strings.texts().cSaveAll, "Speichern?");
  const TNavigationPane* pane = form->findChild<TNavigationPane*>();
  ASSERT_NE(pane, nullptr);
  const NavigationNode* node = pane->tree().Find("AccountsPanel");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Title, "Konten");
  EXPECT_EQ(pane->ItemOf(node)->text(0), QStringLiteral("Konten"));
  // One summary: the unknown control, string and node, and the nameless item.
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].text.rfind("4 entries of the language file were skipped", 0), 0u)
      << prompt.shown()[0].text;
  EXPECT_EQ(form->options().Get(f::LanguageFile), home.Folder() + "de.lng");

  // A cancelled choice changes nothing.
  prompt.QueueFileName(std::nullopt);
  Find<QAction>(form.get(), "LoadlanguageItem")->trigger();
  EXPECT_EQ(form->options().Get(f::LanguageFile), home.Folder() + "de.lng");
}

}  // namespace
}  // namespace corvanta::testing
