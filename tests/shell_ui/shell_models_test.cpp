// The console shell's plain models: options record, registry component,
// navigation tree and tree state, interface files, tool bar definitions,
// functions, command line, branding and the version check.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "shell/branding_info.h"
#include "shell/command_line.h"
#include "shell/console_options.h"
#include "shell/interface_file.h"
#include "shell/navigation_tree.h"
#include "shell/panel_catalogue.h"
#include "shell/registry.h"
#include "shell/strings/message_texts.h"
#include "shell/toolbar_definition.h"
#include "shell/ui/qsettings_registry.h"
#include "shell/version_check.h"
#include "support/layout_check.h"

namespace corvanta {
namespace {

namespace f = console_option_fields;

// FieldsTile checks that the layout's fields cover bytes 0 to kConsoleOptionsSize; the recent
// hosts field must hold exactly kRecentHostCount slots of kRecentHostSlot bytes.
TEST(ConsoleOptionsTest, FieldsTileTheRecord) {
  EXPECT_TRUE(testing::FieldsTile(f::kConsoleOptionsLayout, 0, kConsoleOptionsSize));
  EXPECT_EQ(kRecentHostCount * kRecentHostSlot, f::RecentHosts.width);
}

TEST(ConsoleOptionsTest, DefaultsApplyOnlyToZeroValues) {
  ConsoleOptions options;
  // On a prepared record with all values zero, the defaults fill in the server port text, history
  // and user list sizes, and session monitoring.
  PrepareConsoleOptions(options);
  ApplyConsoleOptionDefaults(options);
  EXPECT_EQ(options.Get(f::LastServerPort), "32000");
  EXPECT_EQ(options.Get(f::MaxHistoryEntries), 1000);
  EXPECT_TRUE(options.Get(f::MonitorSessions));
  EXPECT_EQ(options.Get(f::ShowUsersEdit), 1000);

  // Non-zero values survive ApplyConsoleOptionDefaults; in this record MonitorSessions is expected
  // off, unlike in the prepared record above.
  ConsoleOptions kept;
  kept.Set(f::MaxHistoryEntries, 50);
  kept.Set(f::ShowUsersEdit, 20);
  kept.Set(f::PositionUsersEdit, 7);
  ApplyConsoleOptionDefaults(kept);
  EXPECT_EQ(kept.Get(f::MaxHistoryEntries), 50);
  EXPECT_FALSE(kept.Get(f::MonitorSessions));
  EXPECT_EQ(kept.Get(f::ShowUsersEdit), 20);
  EXPECT_EQ(kept.Get(f::PositionUsersEdit), 7);
}

TEST(ConsoleOptionsTest, WindowPlacement) {
  struct Case {
    const char* label;
    int height, width;
    bool not_maximized;
    ScreenArea screen;
    WindowPlacement expected;
  };
  const ScreenArea large{0, 30, 1920, 1050};
  // First start centres 1100 × 750 on the screen: left = (1920 − 1100) / 2 = 410 and top = 30 +
  // (1050 − 750) / 2 = 180. A height of 0 means first start whatever the width, a screen smaller
  // than that size is used whole, and an empty screen gives 0, 0.
  const Case cases[] = {
      {"first start: centred", 0, 0, false, large, {false, 410, 180, 1100, 750}},
      {"height 0 with a width: first start", 0, 700, true, large, {false, 410, 180, 1100, 750}},
      {"first start, small screen: all of it",
       0,
       0,
       false,
       {5, 10, 1024, 600},
       {false, 5, 10, 1024, 600}},
      {"first start, unknown screen", 0, 0, false, {}, {false, 0, 0, 1100, 750}},
      {"saved bounds", 600, 800, true, large, {false, 10, 20, 800, 600}},
      {"saved maximized: over the saved bounds", 600, 800, false, large, {true, 10, 20, 800, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ConsoleOptions options;
    options.Set(f::WindowLeft, 10);
    options.Set(f::WindowTop, 20);
    options.Set(f::WindowHeight, c.height);
    options.Set(f::WindowWidth, c.width);
    options.Set(f::WindowNotMaximized, c.not_maximized);
    const WindowPlacement placement = DecideWindowPlacement(options, c.screen);
    EXPECT_EQ(placement.maximized, c.expected.maximized);
    EXPECT_EQ(placement.left, c.expected.left);
    EXPECT_EQ(placement.top, c.expected.top);
    EXPECT_EQ(placement.width, c.expected.width);
    EXPECT_EQ(placement.height, c.expected.height);
  }
}

TEST(RegistryTest, MissingOrMistypedValuesKeepTheDefaultAndRaiseTheErrorEvent) {
  MemoryRegistry backend;
  TAdvancedRegistry registry(backend);
  std::vector<std::string> errors;
  registry.on_error = [&](const std::string& message) { errors.push_back(message); };

  std::string text = "default";
  bool flag = true;
  std::array<std::uint8_t, 4> bytes{1, 2, 3, 4};
  // Each failed read returns false and leaves the caller's value as it was.
  EXPECT_FALSE(registry.ReadString("Missing", text));
  EXPECT_FALSE(registry.ReadBool("Missing", flag));
  EXPECT_FALSE(registry.ReadBinary("Missing", bytes));
  EXPECT_EQ(text, "default");
  EXPECT_TRUE(flag);
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));

  // A binary value of another size is not taken.
  ASSERT_TRUE(registry.WriteBinary("Short", std::array<std::uint8_t, 2>{9, 9}));
  // A stored binary must match the buffer's size exactly; a 2-byte value is refused for a 4-byte
  // buffer and the buffer is untouched.
  EXPECT_FALSE(registry.ReadBinary("Short", bytes));
  EXPECT_EQ(bytes[0], 1);
  // A text is not a boolean.
  ASSERT_TRUE(registry.WriteString("Text", "yes"));
  EXPECT_FALSE(registry.ReadBool("Text", flag));
  // Five failed reads raise five errors: three missing values, the short binary and the text read
  // as a boolean; the failed write below makes six.
  EXPECT_EQ(errors.size(), 5u);

  backend.fail_writes = true;
  EXPECT_FALSE(registry.WriteBool("Splash", true));
  EXPECT_EQ(errors.size(), 6u);
}

TEST(RegistryTest, QSettingsFileRoundTripsEveryByteAndWindowsText) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("registry.ini"));
  Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  // The explicit length 8 keeps the embedded NUL, and the tail adds CR LF, 0xff and characters
  // special to INI files.
  all += std::string("\r\n\0\xff=;[]", 8);
  const std::string text = "caf\xe9 \x80 line1\r\nline2;=\"quoted\",comma";
  {
    QSettingsRegistry backend(file);
    TAdvancedRegistry registry(backend);
    ASSERT_TRUE(registry.WriteBinary(
        "Settings", std::span(reinterpret_cast<const std::uint8_t*>(all.data()), all.size())));
    ASSERT_TRUE(registry.WriteString("Toolbar", text));
    ASSERT_TRUE(registry.WriteBool("Splash", true));
    ASSERT_TRUE(registry.WriteString("Width", "120", "ServicesList"));
  }
  QSettingsRegistry backend(file);
  TAdvancedRegistry registry(backend);
  std::vector<std::uint8_t> read(all.size());
  ASSERT_TRUE(registry.ReadBinary("Settings", read));
  EXPECT_EQ(std::string(read.begin(), read.end()), all);
  std::string read_text;
  ASSERT_TRUE(registry.ReadString("Toolbar", read_text));
  EXPECT_EQ(read_text, text);
  bool splash = false;
  ASSERT_TRUE(registry.ReadBool("Splash", splash));
  EXPECT_TRUE(splash);
  std::string width;
  EXPECT_TRUE(registry.ReadString("Width", width, "ServicesList"));
  EXPECT_EQ(width, "120");
  EXPECT_FALSE(registry.ReadString("Width", width));  // not in the main key
}

// The definition mixes letter case in TYPE and EXPAND, and has a numeric and an empty image, a
// hidden node, a URL node and a function node.
constexpr char kMenu[] =
    "<?xml version='1.0'?><MENU>"
    "<A ID='Accounts' TITLE='Domains &amp; Accounts' TYPE='list' SMALLIMAGE='3' LARGEIMAGE=''"
    "   EXPAND='true' HELPID='12'>"
    "  <B ID='AccountsPanel' TITLE='Management' TYPE='panel' SMALLIMAGE='pictures\\a.png'/>"
    "  <B ID='Hidden' TITLE='Hidden' TYPE='PANEL' INVISIBLE='True'/>"
    "</A>"
    "<A ID='MyAccounts' TITLE='Mine' TYPE='LIST' EXPAND='TRUE'/>"
    "<A ID='https://example.com/help' TITLE='Help' TYPE='URL'/>"
    "<A ID='NEWACCOUNT(2,9)' TITLE='New list server' TYPE='Function'/>"
    "</MENU>";

TEST(NavigationTreeTest, BuildsNodesFromTheDefinition) {
  TXMLObject document;
  document.Parse(kMenu);
  NavigationTree tree;
  tree.Build(document);
  ASSERT_EQ(tree.roots().size(), 4u);
  const NavigationNode& accounts = *tree.roots()[0];
  EXPECT_EQ(accounts.Title, "Domains & Accounts");
  EXPECT_EQ(accounts.NodeType, "LIST");
  EXPECT_EQ(accounts.SmallImage.index, 3);
  // An empty LARGEIMAGE gives index 0; a numeric SMALLIMAGE is taken as an index and a path as a
  // file.
  EXPECT_EQ(accounts.LargeImage.index, 0);
  EXPECT_EQ(accounts.HelpID, 12);
  EXPECT_TRUE(accounts.Expand);
  EXPECT_FALSE(tree.roots()[1]->Expand);  // EXPAND without children does nothing
  ASSERT_EQ(accounts.children.size(), 2u);
  const NavigationNode& panel = *accounts.children[0];
  EXPECT_EQ(panel.NodeType, "PANEL");  // "panel" in lower case behaves as PANEL
  EXPECT_EQ(panel.PanelName, "AccountsPanel");
  EXPECT_EQ(panel.SmallImage.file, "pictures\\a.png");
  EXPECT_EQ(panel.parent, &accounts);
  EXPECT_FALSE(accounts.children[1]->Visible);
  EXPECT_EQ(tree.Find("Hidden"), accounts.children[1].get());  // hidden nodes still exist
  EXPECT_EQ(tree.roots()[2]->URL, "https://example.com/help");
  EXPECT_TRUE(tree.roots()[3]->IsFunction());
  EXPECT_EQ(tree.FindPanelNode("AccountsPanel"), &panel);
  EXPECT_EQ(tree.Find("accounts"), nullptr);  // IDs match exactly

  // A document with no elements leaves the tree empty, so Build replaces what was built before.
  TXMLObject empty;
  empty.Parse("<?xml version='1.0'?>");
  tree.Build(empty);
  EXPECT_TRUE(tree.empty());
}

TEST(NavigationTreeTest, TreeStateMatchesIdentifiersWhole) {
  TXMLObject document;
  document.Parse(kMenu);
  NavigationTree tree;
  tree.Build(document);
  // Every node is listed in tree order, children after their parent, with 1 only where the
  // predicate holds.
  const std::string saved =
      SaveMenuState(tree, [](const NavigationNode& node) { return node.ID == "Accounts"; });
  EXPECT_EQ(saved,
            "Accounts=1;AccountsPanel=0;Hidden=0;MyAccounts=0;https://example.com/help=0;"
            "NEWACCOUNT(2,9)=0;");

  // "MyAccounts=1" must not expand "Accounts"; an ID holding "=" still parses.
  const MenuState state = MenuState::Parse("MyAccounts=1;Accounts=0;Status=0;a=b=1;broken;");
  EXPECT_TRUE(state.Expanded("MyAccounts"));
  EXPECT_FALSE(state.Expanded("Accounts"));
  EXPECT_FALSE(state.Expanded("Account"));
  EXPECT_TRUE(state.Expanded("a=b"));
  EXPECT_FALSE(state.Expanded("broken"));
  EXPECT_TRUE(MenuState::Parse("").empty());
}

TEST(InterfaceFileTest, ItemsAndNames) {
  TXMLObject document;
  // Any element name counts, since the kind comes from TYPE; "ConfigLoginForm.UserEdit" splits at
  // the dot, TOP='x' gives no value, WIDTH=' 40 ' is trimmed to 40, and an unknown TYPE is
  // Unknown.
  document.Parse(
      "<INTERFACE><ITEM TYPE='node' ID='Status' INVISIBLE='TRUE'/>"
      "<X TYPE='CONTROL' ID='ConfigLoginForm.UserEdit' LEFT='5' TOP='x' WIDTH=' 40 '/>"
      "<ITEM TYPE='MenuItem' ID='ExitItem' INVISIBLE='false'/><ITEM TYPE='other' ID='Q'/>"
      "</INTERFACE>");
  const std::vector<InterfaceItem> items = ParseInterfaceFile(document);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].type, InterfaceItemType::Node);
  EXPECT_FALSE(items[0].visible);
  EXPECT_EQ(items[1].type, InterfaceItemType::Control);
  EXPECT_EQ(items[1].dialog, "ConfigLoginForm");
  EXPECT_EQ(items[1].component, "UserEdit");
  EXPECT_EQ(items[1].left, 5);
  EXPECT_FALSE(items[1].top.has_value());
  EXPECT_EQ(items[1].width, 40);
  EXPECT_TRUE(items[2].visible);
  EXPECT_EQ(items[3].type, InterfaceItemType::Unknown);

  EXPECT_EQ(InterfaceFileName(""), "advanced.xml");
  EXPECT_EQ(InterfaceModeOf("Basic.XML"), InterfaceMode::Basic);
  EXPECT_EQ(InterfaceModeOf("custom.xml"), InterfaceMode::Custom);
  EXPECT_EQ(InterfaceModeOf("mine.xml"), InterfaceMode::Advanced);
  EXPECT_EQ(InterfaceFilePath("C:\\Server\\", "basic.xml"),
            "C:\\Server\\xml\\interface\\basic.xml");
  EXPECT_EQ(InterfaceFilePath("C:\\Server\\", "D:\\my.xml"), "D:\\my.xml");
}

TEST(ToolbarDefinitionTest, BuiltInDefinitionParsesAndRoundTrips) {
  const std::vector<ToolbarButtonDef> buttons =
      ToolbarDefinitionOrDefault("  ", kDefaultToolbarText);
  ASSERT_EQ(buttons.size(), 14u);
  EXPECT_TRUE(buttons[0].IsDivider());
  EXPECT_EQ(buttons[0].image, -1);
  EXPECT_EQ(buttons[4].caption, "New List Server");
  EXPECT_EQ(buttons[4].image, 12);
  EXPECT_EQ(buttons[12].value, "AntiVirusPanel");
  EXPECT_TRUE(buttons[12].menu_image);
  EXPECT_EQ(buttons[12].image, 2);
  const std::string text = FormatToolbarDefinition(buttons);
  EXPECT_EQ(text, std::string(kDefaultToolbarText) + "\r\n");
  EXPECT_EQ(ParseToolbarDefinition(text), buttons);

  // Fields split at ";" and are trimmed, "3 | menuimages" sets the image and the menu_image flag,
  // the type is upper-cased, and anything past the third ";" stays in value ("Status;x"); the
  // blank line is skipped and "Only" has a caption alone.
  const auto odd = ParseToolbarDefinition(" Status ; 3 | menuimages ; list ; Status;x \n\nOnly");
  ASSERT_EQ(odd.size(), 2u);
  EXPECT_EQ(odd[0].caption, "Status");
  EXPECT_EQ(odd[0].image, 3);
  EXPECT_TRUE(odd[0].menu_image);
  EXPECT_EQ(odd[0].type, "LIST");
  EXPECT_EQ(odd[0].value, "Status;x");
  EXPECT_EQ(odd[1].caption, "Only");
  EXPECT_EQ(odd[1].type, "");
}

TEST(ConsoleFunctionTest, NamesAndArguments) {
  struct Case {
    const char* value;
    ConsoleFunction::Kind kind;
    int account_kind;
  };
  // Names are trimmed and matched without regard to case; NEWACCOUNT takes its first argument, and
  // 8, a non-number or missing parentheses give None, as does an unknown name.
  const Case cases[] = {
      {"NEWDOMAIN", ConsoleFunction::Kind::NewDomain, 0},
      {" newdomain ", ConsoleFunction::Kind::NewDomain, 0},
      {"NEWACCOUNT(0)", ConsoleFunction::Kind::NewAccount, 0},
      {"NewAccount( 7 )", ConsoleFunction::Kind::NewAccount, 7},
      {"NEWACCOUNT(2,9)", ConsoleFunction::Kind::NewAccount, 2},
      {"NEWACCOUNT(8)", ConsoleFunction::Kind::None, 0},
      {"NEWACCOUNT(x)", ConsoleFunction::Kind::None, 0},
      {"NEWACCOUNT", ConsoleFunction::Kind::None, 0},
      {"FORMATDISK", ConsoleFunction::Kind::None, 0},
  };
  for (const Case& c : cases) {
    const ConsoleFunction function = ParseConsoleFunction(c.value);
    EXPECT_EQ(function.kind, c.kind) << c.value;
    EXPECT_EQ(function.account_kind, c.account_kind) << c.value;
  }
}

TEST(CommandLineTest, Switches) {
  struct Case {
    std::vector<std::string> args;
    bool splash_suppressed, no_antivirus, force_connect, export_language;
    std::string export_file, home;
  };
  // Any argument except a --home pair suppresses the splash; switches match whole words without
  // regard to case, and /exportlanguage takes the next argument as its file unless it is a switch.
  const Case cases[] = {
      {{}, false, false, false, false, "", ""},
      {{"--home", "/srv/mail"}, false, false, false, false, "", "/srv/mail"},
      {{"/ForceConnect"}, true, false, true, false, "", ""},
      {{"anything"}, true, false, false, false, "", ""},
      {{"--home", "h", "/NOANTIVIRUS"}, true, true, false, false, "", "h"},
      {{"/exportlanguage", "/tmp/out.lng"}, true, false, false, true, "/tmp/out.lng", ""},
      {{"/exportlanguage", "/forceconnect"}, true, false, true, true, "", ""},
      {{"/forceconnectx"}, true, false, false, false, "", ""},
  };
  for (const Case& c : cases) {
    const ConsoleCommandLine line = ParseConsoleCommandLine(c.args);
    const std::string label = c.args.empty() ? "(none)" : c.args.back();
    EXPECT_EQ(line.suppress_splash, c.splash_suppressed) << label;
    EXPECT_EQ(line.no_antivirus, c.no_antivirus) << label;
    EXPECT_EQ(line.force_connect, c.force_connect) << label;
    EXPECT_EQ(line.export_language, c.export_language) << label;
    EXPECT_EQ(line.export_file, c.export_file) << label;
    EXPECT_EQ(line.home, c.home) << label;
  }
  // --home with no value after it reports an error.
  EXPECT_FALSE(ParseConsoleCommandLine({"--home"}).error.empty());
}

TEST(VersionCheckTest, RunsOnlyForWebAddressesEveryTwoDays) {
  const double today = 45000.75;  // evening
  struct Case {
    bool off;
    const char* address;
    double last;
    bool due;
  };
  const Case cases[] = {
      {false, "https://updates.example.com/products.xml", 45000.9 - 2, true},
      {false, "http://updates.example.com/p.xml", 0, true},
      {false, "https://updates.example.com/p.xml", 44999.1, false},  // today - 1
      {false, "https://updates.example.com/p.xml", 44998.95, true},  // today - 2
      {true, "https://updates.example.com/p.xml", 0, false},
      {false, "", 0, false},
      {false, "ftp://updates.example.com/p.xml", 0, false},
      {false, "file:///etc/passwd", 0, false},
      {false, "https://", 0, false},
      {false, " https://x.example.com", 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VersionCheckDue(c.off, c.address, c.last, today), c.due) << c.address << c.last;
  // A last-check value that is not a number is never due.
  EXPECT_FALSE(VersionCheckDue(false, "https://x.example.com", std::nan(""), today));

  // Components compare as numbers, so 10 beats 9, and a missing component counts as 0.
  EXPECT_GT(CompareVersions("1.10.0", "1.9.9"), 0);
  EXPECT_EQ(CompareVersions("2.0", "2.0.0"), 0);
  EXPECT_LT(CompareVersions("0.1.0", "0.1.1"), 0);

  const char document[] =
      "<PRODUCTS><PRODUCT NAME='Other' VERSION='9.9.9' DOWNLOAD='https://o.example.com'/>"
      "<PRODUCT NAME='Corvanta MailServer' VERSION='1.2.3' DOWNLOAD='https://d.example.com/c'/>"
      "</PRODUCTS>";
  // The entry is chosen by product name, not position; a download link that is not a web address
  // makes the result empty.
  const auto release = ParseProductInformation(document, kProductName);
  ASSERT_TRUE(release);
  EXPECT_EQ(release->version, "1.2.3");
  EXPECT_EQ(release->download, "https://d.example.com/c");
  EXPECT_FALSE(ParseProductInformation(
      "<P><PRODUCT NAME='Corvanta MailServer' VERSION='2.0.0' DOWNLOAD='javascript:x'/></P>",
      kProductName));
}

TEST(BrandingInfoTest, EntriesAndLanguageFileNames) {
  // Element text is trimmed and its entities decoded, and an empty element gives empty text; an
  // installation folder that does not exist gives found = false.
  const BrandingInfo info = ParseBrandingInfo(
      "<INFO><SUPPORTURL> https://support.example.com/?a=1&amp;b=2 </SUPPORTURL>"
      "<PRODUCTSXML></PRODUCTSXML><LOADINTERFACE>extra.xml</LOADINTERFACE></INFO>");
  EXPECT_TRUE(info.found);
  EXPECT_EQ(info.SupportUrl, "https://support.example.com/?a=1&b=2");
  EXPECT_EQ(info.ProductsXml, "");
  EXPECT_EQ(info.LoadInterface, "extra.xml");
  EXPECT_FALSE(LoadBrandingInfo("C:\\no\\such\\installation\\").found);
  EXPECT_EQ(ResolveLanguageFile("C:\\Srv\\", "german.lng"), "C:\\Srv\\xml\\german.lng");
  EXPECT_EQ(ResolveLanguageFile("C:\\Srv\\", "D:\\l\\german.lng"), "D:\\l\\german.lng");
}

// The shipped navigation definition names every panel of the console, with
// the panel name as node ID, and nothing else as a panel.
TEST(ShippedDataTest, MenuDefinitionCoversEveryPanel) {
  TXMLObject document;
  ASSERT_TRUE(document.LoadFromFile(CORVANTA_DATA_XML "/menu.xml"));
  NavigationTree tree;
  tree.Build(document);
  // Every panel must be a node whose PanelName is its own name, every node naming a panel must
  // name a known panel, and every Node item in the three interface files must exist in the tree.
  for (const PanelInfo& panel : ConsolePanels()) {
    const NavigationNode* node = tree.Find(panel.name);
    ASSERT_NE(node, nullptr) << panel.name;
    EXPECT_EQ(node->PanelName, panel.name);
  }
  tree.ForEach([](NavigationNode& node) {
    if (!node.PanelName.empty()) {
      EXPECT_NE(FindConsolePanel(node.PanelName), nullptr) << node.ID;
    }
  });
  for (const char* name : {"basic.xml", "advanced.xml", "custom.xml"}) {
    TXMLObject interface_file;
    ASSERT_TRUE(interface_file.LoadFromFile(std::string(CORVANTA_DATA_XML "/interface/") + name));
    for (const InterfaceItem& item : ParseInterfaceFile(interface_file))
      if (item.type == InterfaceItemType::Node) {
        EXPECT_NE(tree.Find(item.id), nullptr) << item.id;
      }
  }
}

}  // namespace
}  // namespace corvanta
