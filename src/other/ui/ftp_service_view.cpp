/*
 * Shows the sites of the FTP server's config file in a sortable list and keeps config_ in step
 * with that file. Load reads the file through a ServiceConfigFile kept for the current path and
 * replaces config_ unless the read reports Unchanged. Add, Edit and Delete each change config_,
 * redraw the list and then call Store. A failed read sets unread_, which blocks edits and saves
 * until a later read succeeds. A failed save sets pending_ and calls changed_, and SavePending
 * tries the save again. AddFTPServiceView connects Enter to the panel, and SavePending and Forget
 * to the embedded view.
 */
#include "other/ui/ftp_service_view.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>

#include "other/ui/ftp_forms.h"
#include "shell/console_environment.h"
#include "shell/delete_question.h"
#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/view_host.h"

namespace corvanta {

namespace {
// Each list item stores its site's index in config_ under this role, so Current still finds the
// right site after the user sorts by a column.
constexpr int kIndexRole = Qt::UserRole;
}

TFTPServiceView::TFTPServiceView(const ConsoleEnvironment& environment,
                                 std::function<void()> changed, QWidget* parent)
    : QWidget(parent), environment_(environment), changed_(std::move(changed)) {
  setObjectName(QStringLiteral("FTPServicePanel"));
  list_ = form::ListView(this, "SitesList", {tr("FTP Site"), tr("Description"), tr("Path")});
  list_->setSortingEnabled(true);
  list_->sortByColumn(-1, Qt::AscendingOrder);  // file order until a header is clicked
  auto* add = form::Button(this, "AddButton", tr("Add..."));
  auto* edit = form::Button(this, "EditButton", tr("Edit..."));
  auto* remove = form::Button(this, "DeleteButton", tr("Delete"));
  connect(add, &QPushButton::clicked, this, &TFTPServiceView::AddClick);
  connect(edit, &QPushButton::clicked, this, &TFTPServiceView::EditClick);
  connect(remove, &QPushButton::clicked, this, &TFTPServiceView::DeleteClick);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TFTPServiceView::EditClick);
  auto* row = new QHBoxLayout(this);
  row->addWidget(list_, 1);
  row->addLayout(form::ButtonColumn({add, edit, remove}));
}

std::string TFTPServiceView::FilePath() const {
  return environment_.layout->Paths.ConfigDir + "ftpserver.cfg";
}

void TFTPServiceView::Enter() {
  if (!loaded_) Load(false);
}

void TFTPServiceView::Forget() {
  file_.reset();
  loaded_ = false;
  pending_ = false;
}

void TFTPServiceView::Load(bool force) {
  if (!environment_.operations) return;
  // The file object is reused while the path stays the same; a new one is made only when ConfigDir
  // now gives a different path.
  if (!file_ || file_->Path() != FilePath()) file_.emplace(*environment_.operations, FilePath());
  const ConfigText read = file_->Load(force);
  loaded_ = true;
  // An Unchanged read leaves config_, pending_ and the list as they are.
  if (read.outcome == ConfigLoad::Unchanged) return;
  // A failed read leaves an empty config, and unread_ then stops Store from writing that empty
  // config over the file.
  config_ = read.outcome == ConfigLoad::Read ? ReadFtpConfig(read.text) : TFTPConfig{};
  unread_ = read.outcome == ConfigLoad::Failed;
  pending_ = false;
  Redraw(0);
}

bool TFTPServiceView::RefuseWhenUnread() {
  if (!unread_) return false;
  environment_.prompt->Message(
      PromptKind::Error,
      FormatMessage("\"%s\" could not be read. Nothing is saved until it has been read again.",
                    {FilePath()}));
  return true;
}

bool TFTPServiceView::Store() {
  if (!file_ || unread_) return false;
  // A successful save clears pending_. changed_ runs only when the save fails.
  pending_ = !file_->Save(WriteFtpConfig(config_));
  if (pending_ && changed_) changed_();
  return !pending_;
}

bool TFTPServiceView::SavePending() {
  // With nothing pending this counts as saved; otherwise the save is tried again and its result is
  // returned.
  return !pending_ || Store();
}

void TFTPServiceView::AddClick() {
  // Add can be clicked before Enter has loaded the file, so the file is loaded here first.
  if (!loaded_) Load(false);
  if (RefuseWhenUnread()) return;
  TFTPServiceItemForm form(TFTPService{}, *environment_.prompt, window());
  if (form.exec() != QDialog::Accepted) return;
  config_.Sites.push_back(form.Site());
  // The new site is last in config_, so index size-1 selects it.
  Redraw(static_cast<int>(config_.Sites.size()) - 1);
  Store();
}

void TFTPServiceView::EditClick() {
  const int current = Current();
  if (current < 0 || RefuseWhenUnread()) return;
  // The form gets its own copy of the site; this reference into config_ is overwritten only after
  // OK.
  TFTPService& site = config_.Sites[static_cast<std::size_t>(current)];
  TFTPServiceItemForm form(site, *environment_.prompt, window());
  if (form.exec() != QDialog::Accepted) return;
  site = form.Site();
  Redraw(current);
  Store();
}

void TFTPServiceView::DeleteClick() {
  const int current = Current();
  if (current < 0 || RefuseWhenUnread()) return;
  if (!ConfirmDelete(environment_)) return;
  config_.Sites.erase(config_.Sites.begin() + current);
  // Selects the site now at the deleted index, or the new last one. When the only site is removed,
  // this gives -1 and nothing is selected.
  Redraw(std::min(current, static_cast<int>(config_.Sites.size()) - 1));
  Store();
}

void TFTPServiceView::Redraw(int current) {
  list_->clear();
  QTreeWidgetItem* selected = nullptr;
  for (std::size_t i = 0; i < config_.Sites.size(); ++i) {
    const TFTPService& site = config_.Sites[i];
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, FromAnsi(site.Name));
    item->setText(1, FromAnsi(site.Description));
    item->setText(2, FromAnsi(site.Path));
    item->setData(0, kIndexRole, static_cast<int>(i));
    if (static_cast<int>(i) == current) selected = item;
  }
  if (selected) list_->setCurrentItem(selected);
}

int TFTPServiceView::Current() const {
  const QTreeWidgetItem* item = list_->currentItem();
  // Returns -1 when no row is selected.
  return item ? item->data(0, kIndexRole).toInt() : -1;
}

void AddFTPServiceView(ViewHost& host) {
  // Without operations the file could be neither read nor saved, so no panel is added.
  if (!host.environment().operations) return;
  auto* view = new TFTPServiceView(
      host.environment(), [&host] { host.ConfigChange(); }, host.window());
  host.RegisterPanel(view, [view] { view->Enter(); });
  host.RegisterEmbeddedView(EmbeddedView::FTPServices,
                            {[view] { return view->SavePending(); }, [view] { view->Forget(); }});
}

}  // namespace corvanta
