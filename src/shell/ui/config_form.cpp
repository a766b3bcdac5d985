/*
 * Runs the console's main window: a navigation tree on the left, and on the right a title, stacked
 * pages and Apply. The constructor builds the widgets and reads the registry options. The first
 * showEvent queues RunFirstShow, which builds the tree, applies the language, reloads the
 * settings, restores the tree state and tool bar, and starts the housekeeping timer. Selecting a
 * node or clicking a tool bar button shows a panel, a URL page or a children list, or runs a
 * function. The options are written back to the registry once, on close. Names of the form
 * "Dialog.Control" reach the controls of registered dialogs.
 */
#include "shell/ui/config_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/day_date.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell/panel_catalogue.h"
#include "shell/strings/message_texts.h"
#include "shell/text_case.h"
#include "shell/ui/config_login_form.h"
#include "shell/ui/console_icons.h"
#include "shell/ui/console_tray.h"
#include "shell/ui/customize_toolbar_form.h"
#include "shell/ui/language_windows.h"
#include "shell/ui/navigation_pane.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/tool_panel.h"
#include "shell/version_check.h"
#include "store/settings/settings_record.h"

namespace corvanta {

namespace f = console_option_fields;
namespace s = settings_fields;

namespace {

// The timer is single-shot, so this interval applies to each start of the timer rather than a
// repeating tick.
constexpr int kHousekeepingMs = 1000;
// Used when the stored left panel width is zero or negative.
constexpr int kDefaultLeftPanelWidth = 240;

// The application title, also the base caption of the window.
const QString kApplicationTitle = QStringLiteral("Corvanta MailServer Administration");

// A panel whose view has not been built yet: its title and one plain line.
QWidget* MakePlaceholder(const PanelInfo& info, QWidget* parent) {
  // The object name is the panel name, so FindComponent and RegisterPanel find the placeholder by
  // it. The title label's name is that name plus "Title", so BuildTree can retitle it.
  auto* panel = new QWidget(parent);
  panel->setObjectName(
      QString::fromLatin1(info.name.data(), static_cast<qsizetype>(info.name.size())));
  auto* layout = new QVBoxLayout(panel);
  auto* title = new QLabel(FromAnsi(info.title), panel);
  title->setObjectName(panel->objectName() + QStringLiteral("Title"));
  QFont font = title->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.2);
  title->setFont(font);
  title->setTextFormat(Qt::PlainText);
  auto* line = new QLabel(QObject::tr("This page is not available yet."), panel);
  line->setObjectName(panel->objectName() + QStringLiteral("NotAvailable"));
  layout->addWidget(title);
  layout->addWidget(line);
  layout->addStretch();
  return panel;
}

}  // namespace

TConfigForm::TConfigForm(ConsoleEnvironment env, QWidget* parent)
    : QMainWindow(parent), env_(std::move(env)) {
  setObjectName(QStringLiteral("ConfigForm"));
  setWindowTitle(kApplicationTitle);
  setWindowIcon(ConsoleIcon(FixedIcon::Tray));
  setProperty("helpFile", FromAnsi(IncludeTrailingBackslash(env_.layout->Paths.ProgramDir) +
                                   "Help\\Manual.chm"));
  // The message texts first: anything below may have something to say.
  env_.strings->RegisterConsoleGroup();
  if (env_.accounts) accounts_.Add(*env_.accounts);
  if (env_.services) services_.Add(*env_.services);

  // BuildMenus must come first, because BuildToolPanel takes the Connect and Disconnect actions
  // from it. BuildCentre creates pages_ and splitter_, which BuildPlaceholders and LoadOptions
  // use.
  BuildMenus();
  BuildToolPanel();
  BuildCentre();
  BuildStatusBar();
  BuildPlaceholders();
  BuildSettingsPanels();

  login_form_ = new TConfigLoginForm(*env_.login, *env_.prompt, *env_.strings, this);
  customize_form_ = new TCustomizeToolbarForm(this);
  RegisterDialog(login_form_);
  RegisterDialog(customize_form_);
  language_ = new TLanguageWindows(this);

  // The tray must exist before LoadOptions, which calls SetTrayEnabled.
  tray_ = new TConsoleTray(this, kApplicationTitle,
                           [this] { Say(PromptKind::Error, "cShellIconError"); });

  // The timer is only configured here; RunFirstShow starts it once the first show has finished its
  // work.
  timer_.setSingleShot(true);
  timer_.setInterval(kHousekeepingMs);
  connect(&timer_, &QTimer::timeout, this, &TConfigForm::HousekeepingTick);

  // Creation steps: the anti-virus probe, the registry options, the
  // connection state and the commands that need a selection.
  if (!env_.command_line.no_antivirus && env_.antivirus)
    antivirus_present_ = env_.antivirus->EnginePresent();
  // Places the window geometry but does not show the window. ShowAsPlaced later uses
  // start_maximized_ to choose between a normal and a maximized show.
  LoadOptions();
  UpdateConnectionCommands();
  UpdateHelpCommands();
  UpdateStatusBar();
}

TConfigForm::~TConfigForm() {
  timer_.stop();
}

// ---------------------------------------------------------------------------
// Construction

void TConfigForm::BuildToolPanel() {
  // The icon callback captures this, so button pictures come from ButtonIcon and follow the same
  // image rules as the customize dialog.
  tool_panel_ =
      new TToolPanel(this, MenuItem("ConnectItem"), MenuItem("DisconnectItem"),
                     [this](const ToolbarButtonDef& button) { return ButtonIcon(button); });
  addToolBar(tool_panel_);
  connect(tool_panel_, &TToolPanel::buttonClicked, this, &TConfigForm::ToolbarButtonClick);
  connect(tool_panel_, &TToolPanel::helpClicked, this, &TConfigForm::OpenManual);
  connect(tool_panel_, &TToolPanel::customizeRequested, this, &TConfigForm::CustomizeToolbar);
}

void TConfigForm::BuildCentre() {
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName(QStringLiteral("Splitter"));

  navigation_ = new TNavigationPane(splitter_);
  connect(navigation_, &TNavigationPane::nodeChosen, this, &TConfigForm::SelectNode);

  auto* right = new QWidget(splitter_);
  right->setObjectName(QStringLiteral("RightPanel"));
  auto* right_layout = new QVBoxLayout(right);
  right_layout->setContentsMargins(0, 0, 0, 0);
  right_layout->setSpacing(0);

  auto* title_panel = new QWidget(right);
  title_panel->setObjectName(QStringLiteral("TitlePanel"));
  title_panel->setAutoFillBackground(true);
  QPalette white = title_panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, QColor(0x1f, 0x3a, 0x5f));
  title_panel->setPalette(white);
  auto* title_layout = new QHBoxLayout(title_panel);
  title_layout->setContentsMargins(10, 6, 10, 6);
  title_image_ = new QLabel(title_panel);
  title_image_->setObjectName(QStringLiteral("TitleImage"));
  title_image_->setFixedSize(32, 32);
  title_label_ = new QLabel(title_panel);
  title_label_->setObjectName(QStringLiteral("TitleLabel"));
  title_label_->setTextFormat(Qt::PlainText);
  QFont title_font = title_label_->font();
  title_font.setBold(true);
  title_font.setPointSizeF(title_font.pointSizeF() * 1.35);
  title_label_->setFont(title_font);
  title_layout->addWidget(title_image_);
  title_layout->addWidget(title_label_, 1);
  right_layout->addWidget(title_panel);

  auto* content = new QWidget(right);
  content->setObjectName(QStringLiteral("ContentPanel"));
  auto* content_layout = new QVBoxLayout(content);
  content_layout->setContentsMargins(6, 6, 6, 6);
  // Shown above the panels while the settings are not loaded: the values
  // they show are not the server's, and Apply is refused.
  reload_error_ = new QLabel(content);
  reload_error_->setObjectName(QStringLiteral("ReloadErrorLabel"));
  reload_error_->setTextFormat(Qt::PlainText);
  reload_error_->setWordWrap(true);
  reload_error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  reload_error_->setStyleSheet(
      QStringLiteral("QLabel { background: #fde8e8; color: #8a1010; padding: 6px; }"));
  reload_error_->hide();
  content_layout->addWidget(reload_error_);
  pages_ = new QStackedWidget(content);
  pages_->setObjectName(QStringLiteral("PageControl"));
  content_layout->addWidget(pages_);
  right_layout->addWidget(content, 1);

  children_nodes_ = new QListWidget(pages_);
  children_nodes_->setObjectName(QStringLiteral("ChildrenNodes"));
  children_nodes_->setViewMode(QListView::IconMode);
  children_nodes_->setIconSize(QSize(32, 32));
  children_nodes_->setGridSize(QSize(120, 72));
  children_nodes_->setResizeMode(QListView::Adjust);
  children_nodes_->setMovement(QListView::Static);
  children_nodes_->setWordWrap(true);
  pages_->addWidget(children_nodes_);
  connect(children_nodes_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // Reads back the node pointer that ShowChildren stored as quintptr. A null value is ignored.
    auto* node = reinterpret_cast<NavigationNode*>(item->data(Qt::UserRole).value<quintptr>());
    if (node) SelectNode(node);
  });

  url_panel_ = new QWidget(pages_);
  url_panel_->setObjectName(QString::fromLatin1(kUrlPanel.data(), kUrlPanel.size()));
  auto* url_layout = new QVBoxLayout(url_panel_);
  url_label_ = new QLabel(url_panel_);
  url_label_->setObjectName(QStringLiteral("URLLabel"));
  url_label_->setTextFormat(Qt::PlainText);
  url_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* open_url = new QPushButton(tr("Open in Browser"), url_panel_);
  open_url->setObjectName(QStringLiteral("OpenURLButton"));
  // The lambda reads shown_url_ when clicked, so the button opens the address shown at that
  // moment, not the one current when the button was built.
  connect(open_url, &QPushButton::clicked, this, [this] { OpenAddress(shown_url_); });
  url_layout->addWidget(url_label_);
  url_layout->addWidget(open_url, 0, Qt::AlignLeft);
  url_layout->addStretch();
  pages_->addWidget(url_panel_);

  auto* button_panel = new QWidget(right);
  button_panel->setObjectName(QStringLiteral("ButtonPanel"));
  auto* button_layout = new QHBoxLayout(button_panel);
  button_layout->setContentsMargins(6, 4, 10, 6);
  button_layout->addStretch();
  apply_button_ = new QPushButton(tr("Apply"), button_panel);
  apply_button_->setObjectName(QStringLiteral("ApplyButton"));
  // Apply starts disabled. Clicks are ignored while settings_busy() is true.
  apply_button_->setEnabled(false);
  apply_button_->setMinimumWidth(96);
  connect(apply_button_, &QPushButton::clicked, this, [this] {
    if (!settings_busy()) Apply();
  });
  button_layout->addWidget(apply_button_);
  right_layout->addWidget(button_panel);

  splitter_->addWidget(navigation_);
  splitter_->addWidget(right);
  // Extra width on resize goes to the right side, so the navigation keeps its width.
  splitter_->setStretchFactor(1, 1);
  setCentralWidget(splitter_);
}

void TConfigForm::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  // Each status panel has an optional icon and a plain-text label. A stretch of 1 lets a panel
  // take the spare width of the bar.
  auto add_panel = [&](const char* icon_name, const char* text_name, QLabel** icon, QLabel** text,
                       int stretch) {
    auto* panel = new QWidget(bar);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(2, 0, 8, 0);
    if (icon_name) {
      *icon = new QLabel(panel);
      (*icon)->setObjectName(QString::fromLatin1(icon_name));
      layout->addWidget(*icon);
    }
    *text = new QLabel(panel);
    (*text)->setObjectName(QString::fromLatin1(text_name));
    (*text)->setTextFormat(Qt::PlainText);
    layout->addWidget(*text, 1);
    bar->addWidget(panel, stretch);
  };
  add_panel("StatusServerIcon", "StatusServer", &status_server_icon_, &status_server_, 0);
  add_panel("StatusNodeIcon", "StatusNode", &status_node_icon_, &status_node_, 1);
  // No icon is created when icon_name is null; this pointer only satisfies the lambda's signature.
  QLabel* unused = nullptr;
  add_panel(nullptr, "StatusInterface", &unused, &status_interface_, 0);
  // What the last Apply did ("Configuration saved at 10:42:07").
  status_saved_ = new QLabel(bar);
  status_saved_->setObjectName(QStringLiteral("StatusSaved"));
  status_saved_->setTextFormat(Qt::PlainText);
  bar->addPermanentWidget(status_saved_);
  // The server icon is fixed. The node icon changes in UpdateStatusBar.
  status_server_icon_->setPixmap(ConsoleIcon(FixedIcon::Server).pixmap(16, 16));
}

void TConfigForm::BuildPlaceholders() {
  // Adds one placeholder per catalogue panel. RegisterPanel later swaps a placeholder for the real
  // panel with the same object name.
  for (const PanelInfo& info : ConsolePanels()) pages_->addWidget(MakePlaceholder(info, pages_));
}

void TConfigForm::LoadOptions() {
  TAdvancedRegistry& registry = *env_.registry;
  registry.SetKey(kConsoleRegistryArea, kConsoleRegistrySection);
  // The registry block is read into the prepared options, and ApplyConsoleOptionDefaults then runs
  // on whatever was read.
  PrepareConsoleOptions(options_);
  registry.ReadBinary(kRegSettings, options_.Span());
  ApplyConsoleOptionDefaults(options_);
  registry.ReadString(kRegMenuState, menu_state_text_);
  registry.ReadString(kRegToolbar, toolbar_text_);
  registry.ReadString(kRegPHPDir, php_dir_);
  registry.ReadString(kRegWizardDir, wizard_dir_);

  MenuItem("AutoRefreshItem")->setChecked(options_.Get(f::AutoRefreshStatistics));
  MenuItem("NoVersionCheckItem")->setChecked(options_.Get(f::NoVersionCheck));
  MenuItem("SystrayItem")->setChecked(!options_.Get(f::NoTrayIcon));
  SetTrayEnabled(MenuItem("SystrayItem")->isChecked());

  // With no primary screen, the area stays default-constructed and DecideWindowPlacement works
  // from that.
  ScreenArea available;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    available = {area.x(), area.y(), area.width(), area.height()};
  }
  const WindowPlacement placement = DecideWindowPlacement(options_, available);
  start_maximized_ = placement.maximized;
  // Only the geometry is set here. Maximizing waits until ShowAsPlaced.
  setGeometry(placement.left, placement.top, placement.width, placement.height);
  const int left_width = options_.Get(f::LeftPanelWidth);
  // The 800 is only a starting share. QSplitter scales the sizes to the space it actually has.
  splitter_->setSizes({left_width > 0 ? left_width : kDefaultLeftPanelWidth, 800});
}

// ---------------------------------------------------------------------------
// Helpers

std::string TConfigForm::Text(std::string_view id) const {
  return env_.strings->table().LookupString(id);
}

// Looks the text up by id in the string table before prompting.
PromptAnswer TConfigForm::Say(PromptKind kind, std::string_view id, PromptButtons buttons) {
  return env_.prompt->Message(kind, Text(id), buttons);
}

void TConfigForm::OpenAddress(const std::string& address) {
  // Addresses that IsWebAddress rejects are ignored without a message. The env_.open_url hook,
  // when set, replaces the desktop opener.
  if (!IsWebAddress(address)) return;
  if (env_.open_url) {
    env_.open_url(address);
  } else {
    QDesktopServices::openUrl(QUrl(FromAnsi(address)));
  }
}

void TConfigForm::OpenServerFolder(const std::string& folder) {
  // Opens folders only in local mode, since in remote mode the path would not refer to this
  // machine. Empty paths are ignored.
  if (connection().RemoteMode() || folder.empty()) return;
  const std::string native = NativePath(folder);
  const bool opened =
      env_.open_folder
          ? env_.open_folder(native)
          : QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(native)));
  // Without a file manager the user still learns where the folder is.
  if (!opened)
    env_.prompt->Message(PromptKind::Information,
                         FormatMessage(Text("cFolderNotOpened"), {native}));
}

ConnectionHooks& TConfigForm::connection() {
  // Falls back to default_connection_ when the environment supplies no connection hooks.
  return env_.connection ? *env_.connection : default_connection_;
}

double TConfigForm::Now() const {
  return env_.now ? env_.now() : LocalNowDayDate();
}

// terminated_ is set before close(), so closeEvent skips the busy and CloseQuery checks, and a
// pending RunFirstShow returns at once.
void TConfigForm::Terminate(int exit_code) {
  terminated_ = true;
  timer_.stop();
  emit terminateRequested(exit_code);
  close();
}

// ---------------------------------------------------------------------------
// Start and first show

void TConfigForm::ShowAsPlaced() {
  if (start_maximized_) {
    showMaximized();
  } else {
    show();
  }
}

void TConfigForm::SetSplash(QWidget* splash, bool shown) {
  splash_ = splash;
  MenuItem("ShowSplashItem")->setChecked(shown);
}

// The queued call lets the first show finish and the event loop turn before the slow start work
// runs. first_show_queued_ is never cleared, so this happens once.
void TConfigForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!first_show_queued_) {
    first_show_queued_ = true;
    QMetaObject::invokeMethod(this, &TConfigForm::RunFirstShow, Qt::QueuedConnection);
  }
}

void TConfigForm::RunFirstShow() {
  // Guards against running twice, or after Terminate. The queued flag is set too, in case this
  // runs before any showEvent.
  if (first_show_done_ || terminated_) return;
  first_show_done_ = true;
  first_show_queued_ = true;
  branding_ = LoadBrandingInfo(env_.layout->Paths.ProgramDir);
  UpdateHelpCommands();
  // The tree is built before the language is applied and the saved tree state is restored, since
  // both work on its nodes.
  BuildTree();
  tray_->SetIcon(ConsoleIcon(FixedIcon::Tray));
  language_load_file_ =
      ResolveLanguageFile(env_.layout->Paths.ProgramDir, branding_.LoadStringsFile);
  language_save_file_ =
      ResolveLanguageFile(env_.layout->Paths.ProgramDir, branding_.SaveStringsFile);
  // A language file chosen in the options overrides the one the branding names.
  if (const std::string chosen = options_.Get(f::LanguageFile); !chosen.empty())
    language_load_file_ = chosen;
  ApplyLanguage(false);
  // When exporting the language, the console exits with code 0 right after applying it, with no
  // reload and no timer.
  if (env_.command_line.export_language) {
    Terminate(0);
    return;
  }
  // A failed reload has said so and keeps Apply refused; the window still
  // comes up, so the user can reload again. A refused login ends the run.
  FullReload();
  // FullReload can end the run through a refused login, which calls Terminate.
  if (terminated_) return;
  housekeeping_.ResetCounters();
  UpdateConnectionCommands();
  RestoreTreeState(menu_state_text_, options_.Get(f::SelectedNodeID));
  // Set after ApplyLanguage, so a translated "DefaultToolbar" text is used when no definition is
  // stored.
  tool_panel_->SetDefinition(ToolbarDefinitionOrDefault(toolbar_text_, Text("DefaultToolbar")));
  if (env_.command_line.force_connect) connection().OpenConnectionManager();
  timer_.start();
  emit firstShowDone();
}

// ---------------------------------------------------------------------------
// Settings cycle

bool TConfigForm::ConsoleLogin() {
  // Asks for a login at most once per run, and only locally when the settings require
  // authentication. Cancelling terminates the console and returns false.
  if (console_login_done_ || connection().RemoteMode()) return true;
  if (!env_.settings->Record().Get(s::RequireAuthentication)) return true;
  login_form_->Prepare(windowTitle() + QStringLiteral(" ") + tr("Login"),
                       options_.Get(f::LastLoginName));
  if (login_form_->exec() != QDialog::Accepted) {
    Terminate(0);
    return false;
  }
  console_login_done_ = true;
  // The name is kept in the options, which SaveOptions writes on close.
  options_.Set(f::LastLoginName, login_form_->user_name());
  return true;
}

void TConfigForm::closeEvent(QCloseEvent* event) {
  // A running settings operation or a refused CloseQuery keeps the window open, unless Terminate
  // has already been called.
  if (!terminated_ && (settings_busy() || !CloseQuery())) {
    event->ignore();
    return;
  }
  timer_.stop();
  SaveOptions();
  tray_->HideIcon();
  if (splash_) splash_->close();
  event->accept();
}

void TConfigForm::SaveOptions() {
  if (options_saved_) return;
  options_saved_ = true;
  const bool maximized = isMaximized();
  // When maximized, the normal geometry is stored so the restored size survives the next start.
  const QRect bounds = maximized ? normalGeometry() : geometry();
  options_.Set(f::WindowLeft, bounds.x());
  options_.Set(f::WindowTop, bounds.y());
  options_.Set(f::WindowHeight, bounds.height());
  options_.Set(f::WindowWidth, bounds.width());
  options_.Set(f::WindowNotMaximized, !maximized);
  options_.Set(f::AutoRefreshStatistics, MenuItem("AutoRefreshItem")->isChecked());
  options_.Set(f::NoVersionCheck, MenuItem("NoVersionCheckItem")->isChecked());
  options_.Set(f::NoTrayIcon, !MenuItem("SystrayItem")->isChecked());
  const QList<int> sizes = splitter_->sizes();
  // A zero width, as for a collapsed left panel, is not stored, so the previous width is kept.
  if (!sizes.isEmpty() && sizes.first() > 0) options_.Set(f::LeftPanelWidth, sizes.first());
  // With no selection an empty ID is stored, which RestoreTreeState ignores.
  options_.Set(f::SelectedNodeID, selected_ ? selected_->ID : std::string());

  // Write errors are ignored: saving the options never keeps the console open.
  TAdvancedRegistry& registry = *env_.registry;
  registry.WriteBinary(kRegSettings, options_.Span());
  registry.WriteBool(kRegSplash, !MenuItem("ShowSplashItem")->isChecked());
  registry.WriteString(kRegMenuState, SaveTreeState());
  registry.WriteString(kRegToolbar, toolbar_text_);
}

// ---------------------------------------------------------------------------
// Navigation tree

const NavigationTree& TConfigForm::navigation() const {
  return navigation_->tree();
}

QIcon TConfigForm::NavigationImage(int index) const {
  return navigation_->Image(index);
}

void TConfigForm::BuildTree() {
  // A non-empty problem text is reported, but the tree that was built is still used.
  const std::string problem = navigation_->Build(env_.layout->Paths.ProgramDir);
  if (!problem.empty())
    env_.prompt->Message(PromptKind::Error, FormatMessage(Text("cNavigationFileError"), {problem}));
  // The old selection is dropped because the tree was rebuilt.
  selected_ = nullptr;
  // Placeholders take the title the navigation gives their panel.
  navigation_->tree().ForEach([this](NavigationNode& node) {
    if (node.PanelName.empty()) return;
    const QString name = FromAnsi(node.PanelName);
    if (auto* title = pages_->findChild<QLabel*>(name + QStringLiteral("Title")))
      title->setText(FromAnsi(node.Title));
  });
  // Clearing applied_interface_ makes ApplyInterfaceInForce apply the interface again to the new
  // nodes.
  applied_interface_.clear();
  ApplyInterfaceInForce();
}

// Updates the tree highlight, title, help context, image and status bar, but not the page. It
// dereferences node, so callers must pass a non-null node.
void TConfigForm::SelectNodeOnly(NavigationNode* node) {
  selected_ = node;
  navigation_->SetCurrent(node);
  // The title is plain text, so an "&" shows as itself.
  title_label_->setText(FromAnsi(node->Title));
  setProperty("helpContext", node->HelpID);
  title_image_->setPixmap(NavigationImage(node->LargeImage.index).pixmap(32, 32));
  UpdateStatusBar();
}

// The cases are chosen in order: panel, then URL, then children list, then function. So a node
// with both a panel and a URL shows its panel.
void TConfigForm::SelectNode(NavigationNode* node) {
  if (!node) return;
  SelectNodeOnly(node);
  if (!node->PanelName.empty()) {
    ShowPanel(node->PanelName);
  } else if (!node->URL.empty()) {
    ShowUrl(node->URL);
  } else if (!node->IsFunction()) {
    ShowChildren(node);
  } else {
    // The page under the title is the node's own (its children, usually
    // none) unless the function shows another.
    ShowChildren(node);
    RunFunction(node->ID);
  }
  UpdateStatusBar();
}

bool TConfigForm::SelectNodeById(std::string_view id) {
  NavigationNode* node = navigation_->tree().Find(id);
  if (!node) return false;
  SelectNode(node);
  return true;
}

void TConfigForm::ShowContent(QWidget* page) {
  // A page not yet in the stack is added before it is shown.
  if (pages_->indexOf(page) < 0) pages_->addWidget(page);  // moved into the content area
  pages_->setCurrentWidget(page);
  page->setVisible(true);
  menu_->SetCurrentPanel(page);
}

bool TConfigForm::ShowPanel(std::string_view name) {
  QWidget* panel = FindComponent(name);
  if (!panel || panel == this) return false;
  ShowContent(panel);
  shown_panel_ = panel;
  // The enter action runs each time the panel is shown this way. An empty action is skipped.
  auto action = enter_actions_.find(panel);
  if (action != enter_actions_.end() && action->second) action->second();
  // Keep the tree in step without showing the panel a second time, so the
  // enter action runs once per selection.
  NavigationNode* node = navigation_->tree().Find(name);
  if (node && node != selected_) SelectNodeOnly(node);
  return true;
}

void TConfigForm::ShowUrl(const std::string& address) {
  // The label is only rewritten when the address changes.
  if (address != shown_url_) {
    shown_url_ = address;
    url_label_->setText(FromAnsi(address));
  }
  ShowContent(url_panel_);
  shown_panel_ = url_panel_;
}

void TConfigForm::ShowChildren(NavigationNode* node) {
  // Hidden children are skipped. A null node gives an empty list.
  children_nodes_->clear();
  if (node) {
    for (const auto& child : node->children) {
      if (!child->Visible) continue;
      auto* item = new QListWidgetItem(NavigationImage(child->LargeImage.index),
                                       FromAnsi(child->Title), children_nodes_);
      item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(child.get())));
    }
  }
  ShowContent(children_nodes_);
  shown_panel_ = children_nodes_;
}

void TConfigForm::RunFunction(std::string_view value) {
  // Kind::None leaves handled true, so an unknown function does nothing silently. The message
  // appears only when the accounts hook returns false.
  const ConsoleFunction function = ParseConsoleFunction(value);
  bool handled = true;
  switch (function.kind) {
    case ConsoleFunction::Kind::NewDomain:
      handled = accounts().NewDomain();
      break;
    case ConsoleFunction::Kind::NewAccount:
      handled = accounts().NewAccount(function.account_kind);
      break;
    case ConsoleFunction::Kind::None:
      break;
  }
  // Until the accounts view joins, the commands say so instead of doing
  // nothing.
  if (!handled) Say(PromptKind::Information, "cNotAvailableYet");
}

// A direct child of pages_ with the same object name is replaced at its index. Example: a
// placeholder at index 5 is replaced by inserting the new panel at 5, which pushes the old one to
// 6, and then removing the old one. The shown state moves to the new panel, and the old panel's
// enter action is dropped.
void TConfigForm::RegisterPanel(QWidget* panel, std::function<void()> on_enter) {
  if (!panel) return;
  if (QWidget* old = pages_->findChild<QWidget*>(panel->objectName(), Qt::FindDirectChildrenOnly);
      old && old != panel) {
    const int index = pages_->indexOf(old);
    pages_->insertWidget(index, panel);
    if (shown_panel_ == old) {
      shown_panel_ = panel;
      menu_->SetCurrentPanel(panel);
    }
    enter_actions_.erase(old);
    pages_->removeWidget(old);
    // Detaching the old panel right away matters because deleteLater runs later, and until then
    // findChild could still return it.
    old->setParent(nullptr);  // no longer found by name
    old->deleteLater();
  } else if (pages_->indexOf(panel) < 0) {
    pages_->addWidget(panel);
  }
  // The action may be empty; ShowPanel checks for that before calling it.
  enter_actions_[panel] = std::move(on_enter);
}

void TConfigForm::RegisterDialog(QWidget* dialog) {
  // Dialogs are keyed by object name. A later dialog with the same name replaces the earlier
  // entry.
  if (dialog) dialogs_[ToAnsi(dialog->objectName())] = dialog;
}

std::pair<const QWidget*, std::string_view> TConfigForm::ResolveOwner(std::string_view name) const {
  // "Dialog.Control" names a control of a registered dialog; a plain name
  // one of the main window.
  const std::size_t dot = name.find('.');
  // Only the first dot splits the name. "A.B.C" gives the dialog "A" and the component "B.C". An
  // unregistered dialog yields a null owner.
  if (dot == std::string_view::npos) return {this, name};
  auto it = dialogs_.find(std::string(name.substr(0, dot)));
  if (it == dialogs_.end() || !it->second) return {nullptr, {}};
  return {it->second, name.substr(dot + 1)};
}

QWidget* TConfigForm::FindComponent(std::string_view name) const {
  const auto [owner, component] = ResolveOwner(name);
  if (!owner || component.empty()) return nullptr;
  // findChild searches recursively, so nested controls are found too. The first match by name is
  // returned.
  return owner->findChild<QWidget*>(FromAnsi(component));
}

QAction* TConfigForm::FindMenuItem(std::string_view name) const {
  const auto [owner, component] = ResolveOwner(name);
  if (!owner || component.empty()) return nullptr;
  if (QAction* action = owner->findChild<QAction*>(FromAnsi(component))) return action;
  // A submenu is addressed by the menu's own name.
  if (auto* menu = owner->findChild<QMenu*>(FromAnsi(component))) return menu->menuAction();
  return nullptr;
}

std::string TConfigForm::SaveTreeState() const {
  return navigation_->SaveState();
}

void TConfigForm::RestoreTreeState(std::string_view state, std::string_view selected_id) {
  NavigationTree& tree = navigation_->tree();
  // The first root is selected first, so a node is selected even when no state was saved.
  if (!tree.empty()) SelectNode(tree.roots().front().get());
  if (TrimAscii(state).empty()) return;
  navigation_->RestoreExpanded(state);
  // An empty or unknown selected id keeps the first root selected.
  if (NavigationNode* node = tree.Find(selected_id); node && !selected_id.empty()) {
    SelectNode(node);
    if (QTreeWidgetItem* item = navigation_->ItemOf(node)) navigation_->view()->scrollToItem(item);
  }
}

// ---------------------------------------------------------------------------
// Tool bar

QIcon TConfigForm::ButtonIcon(const ToolbarButtonDef& button) const {
  // Both image lists are indexed by the same number; menu_image decides which list is used.
  if (button.image < 0) return {};
  return button.menu_image ? NavigationImage(button.image) : ToolbarIcon(button.image);
}

const std::vector<ToolbarButtonDef>& TConfigForm::toolbar_definition() const {
  return tool_panel_->definition();
}

void TConfigForm::SetToolbarDefinition(std::vector<ToolbarButtonDef> buttons) {
  // toolbar_text_ is what SaveOptions writes to the registry.
  toolbar_text_ = FormatToolbarDefinition(buttons);
  tool_panel_->SetDefinition(std::move(buttons));
}

void TConfigForm::ToolbarButtonClick(std::size_t index) {
  const std::vector<ToolbarButtonDef>& buttons = tool_panel_->definition();
  if (index >= buttons.size()) return;
  const ToolbarButtonDef button = buttons[index];  // a function may rebuild the tool bar
  // Exact comparison works because parsing upper-cases the type. DIVIDER and unknown types only
  // update the status bar.
  if (button.type == "PANEL") {
    ShowPanel(button.value);
  } else if (button.type == "URL") {
    ShowUrl(button.value);
  } else if (button.type == "LIST") {
    // LIST selects the node and shows its children without running its panel or function. Unknown
    // IDs are ignored.
    if (NavigationNode* node = navigation_->tree().Find(button.value)) {
      SelectNodeOnly(node);
      ShowChildren(node);
    }
  } else if (button.type == "FUNCTION") {
    RunFunction(button.value);
  }
  UpdateStatusBar();
}

void TConfigForm::CustomizeToolbar() {
  customize_form_->Load(tool_panel_->definition(), navigation_->tree(),
                        FromAnsi(Text("ToolbarDivider")),
                        [this](const ToolbarButtonDef& button) { return ButtonIcon(button); });
  // The definition changes only on Accept. Cancel keeps the current tool bar.
  if (customize_form_->exec() == QDialog::Accepted) SetToolbarDefinition(customize_form_->Result());
}

// ---------------------------------------------------------------------------
// Status bar, commands, tray

void TConfigForm::UpdateStatusBar() {
  status_server_->setText(connection().RemoteMode() ? FromAnsi(connection().RemoteServerText())
                                                    : FromAnsi(Text("cLocalServer")));
  if (selected_) {
    status_node_->setText(FromAnsi(selected_->Title));
    status_node_icon_->setPixmap(NavigationImage(selected_->SmallImage.index).pixmap(16, 16));
  } else {
    status_node_->clear();
    status_node_icon_->clear();
  }
  // BasicMode wins when both are checked. When neither is checked, the advanced interface is
  // shown.
  const char* id = MenuItem("BasicMode")->isChecked()    ? "cBasicInterface"
                   : MenuItem("CustomMode")->isChecked() ? "cCustomInterface"
                                                         : "cAdvancedInterface";
  status_interface_->setText(FromAnsi(Text(id)));
}

void TConfigForm::UpdateConnectionCommands() {
  const bool connected = connection().Connected();
  MenuItem("ConnectItem")->setEnabled(!connected);
  MenuItem("DisconnectItem")->setEnabled(connected);
  // Keeps the tool panel's Connect and Disconnect buttons in step with the menu items.
  tool_panel_->SetConnected(connected);
}

void TConfigForm::SetTrayEnabled(bool enabled) {
  tray_->SetEnabled(enabled);
}

void TConfigForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Only a state change that ends minimized reaches the tray.
  if (event->type() == QEvent::WindowStateChange && isMinimized()) tray_->WindowMinimized();
}

void TConfigForm::RestoreFromTray() {
  tray_->RestoreWindow();
}

// Bringing the window to the front uses the same path as restoring it from the tray.
void TConfigForm::BringToFront() {
  RestoreFromTray();
}

}  // namespace corvanta
