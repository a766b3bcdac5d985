// The executable (ExecutableControl), notification (SMSControl), static
// route (StaticRouteControl) and catalog (CatalogControl) editors' pages.

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "accounts/ui/account_pages.h"
#include "accounts/ui/account_rows.h"
#include "platform/ansi_text.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"
#include "store/records/account_conversions.h"

namespace corvanta {
namespace {

namespace common = account::common;
namespace exec = account::executable;
namespace notify = account::notification;
namespace route = account::static_route;
namespace catalog = account::catalog;
using namespace pages;

// Radio buttons made here share the page as parent, so Qt makes them auto-exclusive among all
// radio buttons on that page.
void RadioRow(QFormLayout* layout, std::string_view name, const QString& caption) {
  layout->addRow(form::Named(new QRadioButton(caption, layout->parentWidget()), name));
}

// The Black & White page is the same for four kinds; its one check box is bound through
// BlackWhiteActive in each kind's table.
void AddBlackWhitePage(QTabWidget* control, std::string_view sheet, std::string_view check) {
  QFormLayout* l = AddPage(control, sheet, QObject::tr("Black & White"));
  CheckRow(l, check, QObject::tr("Active"));
}

// A second copy of the mailing list originators, used here only by the catalog combo; the
// anonymous namespace keeps the two apart.
const QStringList kOriginators = {QObject::tr("Blank"), QObject::tr("Sender"),
                                  QObject::tr("Owner")};

}  // namespace

AccountPages BuildExecutablePages(QWidget* parent) {
  using namespace rows;
  AccountPages p;
  // As with the other kinds, the tab widget's name identifies the page set, and every control
  // below is found under it by object name.
  p.control = form::Named(new QTabWidget(parent), "ExecutableControl");
  QFormLayout* l = AddPage(p.control, "ExecutableSheet", QObject::tr("Executable"));
  EditRow(l, "AliasExecEdit", QObject::tr("Alias:"));
  EditRow(l, "DescExecEdit", QObject::tr("Description:"));
  EditRow(l, "CopyForwardEdit", QObject::tr("Forward to:"));
  EditRow(l, "ApplicationEdit", QObject::tr("Application:"));
  EditRow(l, "ParameterEdit", QObject::tr("Parameters:"));
  // ParamButton: the message variables, each appended to the parameters.
  auto* variables = form::Button(l->parentWidget(), "ParamButton", QObject::tr("Variables"), false);
  // The menu is a named child of the button; setMenu makes a click on the button open it.
  auto* menu = form::Named(new QMenu(variables), "ParamMenu");
  for (const char* variable :
       {"%%From%%", "%%To%%", "%%Subject%%", "%%Date%%", "%%Message-Id%%", "%%MessageFile%%"})
    menu->addAction(QString::fromLatin1(variable));
  variables->setMenu(menu);
  l->addRow(variables);
  // The button is the connection's context, so the connection ends when the button is destroyed;
  // the page layout `l` is captured and outlives the lambda together with the page.
  QObject::connect(menu, &QMenu::triggered, variables, [l](QAction* action) {
    // The edit is looked up by name on the page at trigger time rather than captured, and the text
    // is converted to ANSI and back around the append.
    auto* edit = l->parentWidget()->findChild<QLineEdit*>(QStringLiteral("ParameterEdit"));
    edit->setText(
        FromAnsi(records::AppendMessageVariable(ToAnsi(edit->text()), ToAnsi(action->text()))));
  });
  EditRow(l, "ExecPass", QObject::tr("Password:"), true);
  ComboRow(l, "ExecType", QObject::tr("Type:"),
           {QObject::tr("Executable"), QObject::tr("StdCall DLL"), QObject::tr("Cdecl DLL")});
  CheckRow(l, "ExecutableAVScanning", QObject::tr("Antivirus scanning"));
  AddBlackWhitePage(p.control, "BWExecSheet", "ExecBW");
  p.rows = {
      Text("AliasExecEdit", common::Alias),
      Name("DescExecEdit"),
      Text("CopyForwardEdit", exec::CopyForward),
      Text("ApplicationEdit", exec::Application),
      Text("ParameterEdit", exec::Parameters),
      Text("ExecPass", exec::ExecPassword),
      Choice("ExecType", exec::ExecType, 3),
      Check("ExecutableAVScanning", common::AVScanning),
      BlackWhiteActive("ExecBW"),
  };
  p.rules = [](const TAccountBinder& b, QWidget* root) {
    // Parameters and the variables menu apply only to item 0, "Executable"; either DLL type, or no
    // selection, disables them.
    Enable(root, {"ParameterEdit", "ParamButton"}, b.Index("ExecType") == 0);
  };
  p.alias_control = "AliasExecEdit";
  return p;
}

AccountPages BuildNotificationPages(QWidget* parent) {
  using namespace rows;
  AccountPages p;
  p.control = form::Named(new QTabWidget(parent), "SMSControl");
  QFormLayout* l = AddPage(p.control, "NotificationSheet", QObject::tr("Notification"));
  EditRow(l, "SMSAliasEdit", QObject::tr("Alias:"));
  EditRow(l, "SMSDescEdit", QObject::tr("Description:"));
  EditRow(l, "SMSToEdit", QObject::tr("Notify to:"));
  // Bound with Number, so the text must parse as a number to be stored.
  EditRow(l, "SMSSizeEdit", QObject::tr("Max. size (bytes):"));
  // Bound below with its own setter, which accepts 0 to 255 only.
  EditRow(l, "SMSCountEdit", QObject::tr("Split to max. messages:"));
  // These three radios store FilterMode 0, 1 and 2, in the order they appear.
  RadioRow(l, "SMSAllRadio", QObject::tr("All"));
  RadioRow(l, "SMSNoneRadio", QObject::tr("None"));
  RadioRow(l, "SMSFilterRadio", QObject::tr("Filter"));
  CheckRow(l, "SMSSendBox", QObject::tr("Send"));
  // TAccountEditor::EditOwnFilter handles this button, editing the account's own condition file.
  ButtonsRow(l, {{"SMSFilterButton", QObject::tr("Filters...")}});
  CheckRow(l, "NotifyIM", QObject::tr("Instant messaging notification"));
  l = AddPage(p.control, "NotificationOtherSheet", QObject::tr("Other"));
  CheckRow(l, "SMSIntoSubject", QObject::tr("Insert into subject"));
  CheckRow(l, "SMSDateTime", QObject::tr("Date/Time"));
  CheckRow(l, "SMSBody", QObject::tr("Body"));
  CheckRow(l, "SMSSubject", QObject::tr("Subject"));
  CheckRow(l, "SMSFrom", QObject::tr("From"));
  CheckRow(l, "SMSTo", QObject::tr("To"));
  EditRow(l, "SubjectNEdit", QObject::tr("Subject:"));
  EditRow(l, "BodyNEdit", QObject::tr("Body:"));
  EditRow(l, "TextFileNEdit", QObject::tr("Text file:"));
  ButtonsRow(l, {{"TextFileEditShowButton", QObject::tr("Text File...")}});
  EditRow(l, "SMSFromEdit", QObject::tr("From:"));
  ComboRow(l, "SMSFromComboBox", QObject::tr("Originator:"),
           {QObject::tr("Blank"), QObject::tr("Sender"), QObject::tr("From")});
  EditRow(l, "SMSForward", QObject::tr("Forward to:"));
  CheckRow(l, "NotifyAVScanning", QObject::tr("Antivirus scanning"));
  AddBlackWhitePage(p.control, "BWNotifySheet", "NotifyBW");
  p.rows = {
      Text("SMSAliasEdit", common::Alias),
      Name("SMSDescEdit"),
      Text("SMSToEdit", notify::NotifyTo),
      Number("SMSSizeEdit", notify::MaxSize),
      Custom(
          "SMSCountEdit",
          [](const AccountRecord& r) -> BoundValue {
            // The stored count is shown through SplitCountShown rather than as its raw value.
            return std::to_string(records::SplitCountShown(r.Get(notify::SplitCount)));
          },
          [](AccountRecord& r, const BoundValue& v) {
            // Text outside 0..255 or not a number is refused with the control's name, leaving
            // SplitCount unchanged; "12" is stored as 12, "300" is refused.
            const auto n = ParseNumber(TextOf(v), 0, 255);
            if (!n) return NumberRefused("SMSCountEdit");
            r.Set(notify::SplitCount, static_cast<std::uint8_t>(*n));
            return Status::Ok();
          }),
      Radio("SMSAllRadio", notify::FilterMode, 0),
      Radio("SMSNoneRadio", notify::FilterMode, 1),
      Radio("SMSFilterRadio", notify::FilterMode, 2),
      Check("SMSSendBox", notify::SendOnFilter),
      Check("NotifyIM", notify::NotifyIM),
      Check("SMSIntoSubject", notify::IntoSubject),
      Check("SMSDateTime", notify::IncludeDateTime),
      Check("SMSBody", notify::IncludeBody),
      Check("SMSSubject", notify::IncludeSubject),
      Check("SMSFrom", notify::IncludeFrom),
      Check("SMSTo", notify::IncludeTo),
      Text("SubjectNEdit", notify::NotifySubject),
      Text("BodyNEdit", notify::NotifyBody),
      Text("TextFileNEdit", notify::NotifyTextFile),
      Text("SMSFromEdit", notify::NotifyFrom),
      Choice("SMSFromComboBox", notify::Originator, 3),
      Text("SMSForward", notify::NotifyForward),
      Check("NotifyAVScanning", common::AVScanning),
      BlackWhiteActive("NotifyBW"),
  };
  p.rules = [](const TAccountBinder& b, QWidget* root) {
    // The Send box and the Filters button only matter for the Filter mode, so they are enabled
    // only while that radio is checked.
    Enable(root, {"SMSSendBox", "SMSFilterButton"}, b.Checked("SMSFilterRadio"));
  };
  p.alias_control = "SMSAliasEdit";
  // The button opens the text file named in TextFileNEdit, up to its first ";".
  p.file_views = {{"TextFileEditShowButton", "TextFileNEdit"}};
  return p;
}

AccountPages BuildStaticRoutePages(QWidget* parent) {
  using namespace rows;
  AccountPages p;
  p.control = form::Named(new QTabWidget(parent), "StaticRouteControl");
  QFormLayout* l = AddPage(p.control, "StaticRouteSheet", QObject::tr("Static Route"));
  EditRow(l, "SRAliasEdit", QObject::tr("Alias:"));
  EditRow(l, "SRDescEdit", QObject::tr("Description:"));
  // The item order here is the one paired with the value list of the SRActiveBox row below, so
  // reordering items needs the list reordered too.
  ComboRow(l, "SRActiveBox", QObject::tr("Action:"),
           {QObject::tr("Forward to address"), QObject::tr("Forward to domain"),
            QObject::tr("Forward to host"), QObject::tr("Deliver to this domain"),
            QObject::tr("Delete")});
  EditRow(l, "SRValueEdit", QObject::tr("Value:"));
  CheckRow(l, "ExternalDomain", QObject::tr("Forward"));
  EditRow(l, "SRSaveTo", QObject::tr("Forward to:"));
  RadioRow(l, "DefaultFilterRadio", QObject::tr("Filter"));
  RadioRow(l, "ExternalFilterRadio", QObject::tr("External"));
  RadioRow(l, "RouteAll", QObject::tr("All"));
  // Also handled by TAccountEditor::EditOwnFilter, and enabled only while DefaultFilterRadio is
  // checked.
  ButtonsRow(l, {{"FiltersShowButton", QObject::tr("Filters...")}});
  EditRow(l, "ExternalFilterEdit", QObject::tr("External filter:"));
  ComboRow(l, "StaticExecType", QObject::tr("Type:"),
           {QObject::tr("Executable"), QObject::tr("StdCall DLL"), QObject::tr("Cdecl DLL")});
  CheckRow(l, "StaticRouteAVScanning", QObject::tr("Antivirus scanning"));
  AddBlackWhitePage(p.control, "BWStaticSheet", "StaticBW");
  // Choice takes a value list instead of a count here, one entry per combo item by position:
  // "Deliver to this domain" goes with 4 and "Delete" with 3; StaticExecType likewise pairs
  // "Executable" with 2.
  p.rows = {
      Text("SRAliasEdit", common::Alias),
      Name("SRDescEdit"),
      Choice("SRActiveBox", route::RouteAction, {0, 1, 2, 4, 3}),
      Text("SRValueEdit", route::RouteValue),
      Check("ExternalDomain", route::ExternalForward),
      Text("SRSaveTo", route::RouteForwardTo),
      Radio("DefaultFilterRadio", route::FilterType, 0),
      Radio("ExternalFilterRadio", route::FilterType, 1),
      Radio("RouteAll", route::FilterType, 2),
      Text("ExternalFilterEdit", route::ExternalFilter),
      Choice("StaticExecType", route::ExternalType, {2, 0, 1}),
      Check("StaticRouteAVScanning", common::AVScanning),
      BlackWhiteActive("StaticBW"),
  };
  p.rules = [](const TAccountBinder& b, QWidget* root) {
    // This is the combo item index, not the stored RouteAction value, so 3 means "Deliver to this
    // domain" and 4 means "Delete".
    const int action = b.Index("SRActiveBox");
    // Forward applies only to the two forwarding-to-address-or-domain actions, items 0 and 1.
    Enable(root, {"ExternalDomain"}, action == 0 || action == 1);
    // The value edit is enabled for items 0 to 2; "Deliver to this domain", "Delete" and no
    // selection (-1) disable it.
    Enable(root, {"SRValueEdit"}, action >= 0 && action <= 2);
    const bool external = b.Checked("ExternalFilterRadio");
    // The external filter's command and type apply only while the External radio is checked.
    Enable(root, {"ExternalFilterEdit", "StaticExecType"}, external);
    Enable(root, {"FiltersShowButton"}, b.Checked("DefaultFilterRadio"));
  };
  p.alias_control = "SRAliasEdit";
  return p;
}

AccountPages BuildCatalogPages(QWidget* parent) {
  using namespace rows;
  AccountPages p;
  p.control = form::Named(new QTabWidget(parent), "CatalogControl");
  QFormLayout* l = AddPage(p.control, "CatalogSheet", QObject::tr("Catalog"));
  EditRow(l, "CatalogAlias", QObject::tr("Alias:"));
  EditRow(l, "CatalogDescription", QObject::tr("Description:"));
  CheckRow(l, "CatalogCommand", QObject::tr("Command in subject"));
  EditRow(l, "CatalogPass", QObject::tr("Password:"), true);
  // CatalogFile has no control: the editor keeps it (TAccountEditor::EditCatalogs).
  l->addRow(form::ButtonRow(
      {form::Button(l->parentWidget(), "CatalogsButton", QObject::tr("Catalogs..."), false)}, {}));
  l = AddPage(p.control, "CatalogOtherSheet", QObject::tr("Other"));
  CheckRow(l, "CatalogGet", QObject::tr("Get"));
  CheckRow(l, "CatalogDir", QObject::tr("Dir"));
  CheckRow(l, "CatalogSendTo", QObject::tr("SendTo"));
  ComboRow(l, "CatalogOriginator", QObject::tr("Originator:"), kOriginators);
  CheckRow(l, "CatalogAVScan", QObject::tr("Antivirus scanning"));
  AddBlackWhitePage(p.control, "BWCatalogSheet", "CatalogBW");
  p.rows = {
      Text("CatalogAlias", common::Alias),
      Name("CatalogDescription"),
      Check("CatalogCommand", catalog::CommandInSubject),
      Text("CatalogPass", catalog::CatalogPassword),
      Check("CatalogGet", catalog::AllowGet),
      Check("CatalogDir", catalog::AllowDir),
      Check("CatalogSendTo", catalog::AllowSendTo),
      Choice("CatalogOriginator", catalog::Originator, 3),
      Check("CatalogAVScan", common::AVScanning),
      BlackWhiteActive("CatalogBW"),
  };
  // A do-nothing rule keeps the std::function from being empty, since no catalog control depends
  // on another.
  p.rules = [](const TAccountBinder&, QWidget*) {};
  p.alias_control = "CatalogAlias";
  return p;
}

}  // namespace corvanta
