/*
 * Shows the sites of the web server file in a list and edits them through TWebHostForm. Load reads
 * the file through ServiceConfigFile into config_, and Redraw rebuilds the list from config_. Add,
 * Edit and Delete change config_, redraw and call Store, which writes the whole file; a failed
 * write sets pending_ and calls the changed callback so that Apply can retry through SavePending.
 * After a failed read, unread_ makes RefuseWhenUnread stop every change. AddWebServiceView creates
 * the page only when operations exist and hooks Enter, SavePending and Forget into the host.
 */
#include "other/ui/web_service_view.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "link/operations.h"
#include "other/ui/web_host_form.h"
#include "shell/console_environment.h"
#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/view_host.h"

namespace corvanta {

TWebServiceView::TWebServiceView(const ConsoleEnvironment& environment,
                                 std::function<void()> changed, QWidget* parent)
    : QWidget(parent), environment_(environment), changed_(std::move(changed)) {
  setObjectName(QStringLiteral("WebServicePanel"));
  list_ = form::ListView(this, "HostsList",
                         {tr("Web Site"), tr("Description"), tr("Path"), tr("Default Settings")});
  auto* add = form::Button(this, "AddButton", tr("Add..."));
  edit_ = form::Button(this, "EditButton", tr("Edit..."));
  delete_ = form::Button(this, "DeleteButton", tr("Delete"));
  auto* file = form::Button(this, "SettingsFileButton", tr("Settings File..."));
  connect(add, &QPushButton::clicked, this, &TWebServiceView::AddClick);
  connect(edit_, &QPushButton::clicked, this, &TWebServiceView::EditClick);
  connect(delete_, &QPushButton::clicked, this, &TWebServiceView::DeleteClick);
  connect(file, &QPushButton::clicked, this, &TWebServiceView::SettingsFileClick);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TWebServiceView::EditClick);
  // The proxy page joins these sheets (AddProxyView).
  auto* pages = form::Named(new QTabWidget(this), "WebServicePages");
  auto* sheet = form::Named(new QWidget(pages), "WebServicesSheet");
  pages->addTab(sheet, tr("Web Services"));
  auto* row = new QHBoxLayout(sheet);
  row->addWidget(list_, 1);
  row->addLayout(form::ButtonColumn({add, edit_, delete_, file}));
  auto* column = new QVBoxLayout(this);
  column->addWidget(pages);
}

std::string TWebServiceView::FilePath() const {
  return environment_.layout->Paths.ConfigDir + "webserver.cfg";
}

void TWebServiceView::Enter() {
  if (!loaded_) Load(false);
}

void TWebServiceView::Forget() {
  file_.reset();
  loaded_ = false;
  pending_ = false;
}

void TWebServiceView::Load(bool force) {
  if (!environment_.operations) return;
  // The file object is rebuilt when there is none or when the config directory changed, so it
  // always tracks the current path.
  if (!file_ || file_->Path() != FilePath()) file_.emplace(*environment_.operations, FilePath());
  // Unchanged returns before pending_ is reset, so config_, the list and a pending write stay as
  // they were.
  const ConfigText read = file_->Load(force);
  loaded_ = true;
  switch (read.outcome) {
    case ConfigLoad::Unchanged:
      return;
    case ConfigLoad::Read:
      config_ = ReadWebConfig(read.text);
      unread_ = false;
      break;
    case ConfigLoad::Absent:
      config_.Clear();
      config_.EnsureDefaultSite();
      unread_ = false;
      break;
    // A failed read empties config_ and the list, and unread_ then blocks every save until a later
    // read succeeds.
    case ConfigLoad::Failed:
      config_.Clear();
      unread_ = true;
      break;
  }
  // Any read that replaced config_ drops a pending write, since the page now shows the file's
  // data.
  pending_ = false;
  Redraw(0);
}

bool TWebServiceView::RefuseWhenUnread() {
  if (!unread_) return false;
  environment_.prompt->Message(
      PromptKind::Error,
      FormatMessage("\"%s\" could not be read. Nothing is saved until it has been read again.",
                    {FilePath()}));
  return true;
}

bool TWebServiceView::Store() {
  // Nothing is written without a file or after a failed read; pending_ keeps its value then.
  if (!file_ || unread_) return false;
  // Store returns true only when Save succeeded.
  pending_ = !file_->Save(WriteWebConfig(config_));
  if (pending_ && changed_) changed_();  // Apply tries again
  return !pending_;
}

bool TWebServiceView::SavePending() {
  if (!pending_) return true;
  return Store();
}

bool TWebServiceView::EditHost(TWebHost& host, int index) {
  TWebHostForm form(host, index == 0, *environment_.prompt, window());
  // After a name clash the same dialog is shown again, so the user's edits are kept.
  for (;;) {
    if (form.exec() != QDialog::Accepted) return false;
    TWebHost edited = form.Host();
    const int found = config_.FindHost(edited.Name);
    // found == index is the site itself, and a found value of 0 is never a clash. A new site is
    // passed index -1, so any found above 0 rejects it; edits of the default site (index 0) are
    // never checked.
    if (index != 0 && found > 0 && found != index) {
      environment_.prompt->Message(
          PromptKind::Error, FormatMessage("The web site \"%s\" already exists.", {edited.Name}));
      continue;
    }
    host = std::move(edited);
    return true;
  }
}

void TWebServiceView::AddClick() {
  if (!loaded_) Load(false);
  if (RefuseWhenUnread()) return;
  // Index 0 must exist before it is copied as the template.
  config_.EnsureDefaultSite();
  // A new site starts as a copy of the default site's settings.
  TWebHost host = config_.Host(0);
  host.Name.clear();
  host.Description.clear();
  host.DefaultPath.clear();
  host.VirtualDirs.clear();
  host.Kept.clear();
  host.UseGlobal = true;
  if (!EditHost(host, -1)) return;
  // Add returns the new site's position, which the redrawn list then selects.
  const std::size_t index = config_.Add(std::move(host));
  Redraw(static_cast<int>(index));
  Store();
}

void TWebServiceView::EditClick() {
  const int current = Current();
  // Current is -1 when no row is selected.
  if (current < 0 || RefuseWhenUnread()) return;
  TWebHost host = config_.Host(static_cast<std::size_t>(current));
  if (!EditHost(host, current)) return;
  config_.Replace(static_cast<std::size_t>(current), std::move(host));
  Redraw(current);
  Store();
}

void TWebServiceView::DeleteClick() {
  const int current = Current();
  // The default site is never removed, and nobody is asked about it.
  if (current <= 0 || RefuseWhenUnread()) return;
  if (environment_.prompt->Message(PromptKind::Question, "Are you sure to remove this item?",
                                   PromptButtons::YesNo) != PromptAnswer::Yes)
    return;
  config_.Remove(static_cast<std::size_t>(current));
  // The selection stays on the same row or moves to the new last one: deleting index 3 of four
  // sites leaves three, and min(3, 2) selects index 2.
  Redraw(std::min(current, static_cast<int>(config_.Hosts().size()) - 1));
  Store();
}

void TWebServiceView::SettingsFileClick() {
  // A pending write is made first so the editor opens the file holding the page's data; if it
  // still fails the editor is not opened.
  if (pending_ && !Store()) return;
  TEditForm* editor =
      OpenFileEditor(environment_, memory_, window(), FilePath(), {}, false, false, false);
  if (!editor) return;
  // Whatever the modification time says (a remote file has none here), the
  // file is read again when the editor is done with it.
  connect(editor, &QObject::destroyed, this, [this] { Load(true); });
}

void TWebServiceView::Redraw(int current) {
  list_->clear();
  for (std::size_t i = 0; i < config_.Hosts().size(); ++i) {
    const TWebHost& host = config_.Host(i);
    auto* item = new QTreeWidgetItem(list_);
    // The first column takes WebHostCaption rather than the raw name, so the default site's empty
    // name still gets a caption.
    item->setText(0, FromAnsi(WebHostCaption(config_, i)));
    item->setText(1, FromAnsi(host.Description));
    item->setText(2, FromAnsi(host.DefaultPath));
    item->setText(3, host.UseGlobal ? QStringLiteral("Y") : QStringLiteral("N"));
  }
  // A position outside the list leaves no row selected.
  if (current >= 0 && current < list_->topLevelItemCount())
    list_->setCurrentItem(list_->topLevelItem(current));
}

int TWebServiceView::Current() const {
  return list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
}

void AddWebServiceView(ViewHost& host) {
  if (!host.environment().operations) return;
  auto* view = new TWebServiceView(
      host.environment(), [&host] { host.ConfigChange(); }, host.window());
  host.RegisterPanel(view, [view] { view->Enter(); });
  host.RegisterEmbeddedView(EmbeddedView::WebService,
                            {[view] { return view->SavePending(); }, [view] { view->Forget(); }});
}

}  // namespace corvanta
