/*
 * Shows the saved connections of ConnectionMemory in a three-column list and adds, edits, deletes
 * and connects them through the shared TConnectForm. Each add, edit, delete or certificate change
 * is written back with SaveList at once. Every handler finds its row through SelectedIndex, which
 * maps the selected item to an index into memory_.List(), so the rows must stay in the order of
 * the entries; RebuildList keeps that order by refilling the list from the entries. After each use
 * of the connect form, CloseIfLoggedOn closes the manager if a login succeeded.
 */
#include "shell/ui/conn_mgr_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ansi_text.h"
#include "shell/ui/connect_form.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

TConnMgrForm::TConnMgrForm(ConnectionMemory& memory, TConnectForm& connect_form, Prompt& prompt,
                           const TConsoleStrings& strings, QWidget* parent)
    : QDialog(parent),
      memory_(memory),
      connect_form_(connect_form),
      prompt_(prompt),
      strings_(strings) {
  setObjectName(QStringLiteral("ConnMgrForm"));
  setWindowTitle(tr("Connection Manager"));
  setModal(true);

  conn_list_ = form::ListView(this, "ConnList", {tr("Server"), tr("Description"), tr("Username")});
  conn_list_->setColumnWidth(0, 160);
  conn_list_->setColumnWidth(1, 180);
  form::RestoreColumnWidths(conn_list_, memory_.ListLayout());

  add_button_ = form::Button(this, "AddButton", tr("Add..."), false);
  change_button_ = form::Button(this, "ChangeButton", tr("Edit..."), false);
  delete_button_ = form::Button(this, "DeleteButton", tr("Delete"), false);
  connect_button_ = form::Button(this, "ConnectButton", tr("Connect"), false);
  quick_connect_ = form::Button(this, "QuickConnect", tr("Quick Connect..."), false);
  ok_button_ = form::Button(this, "OKButton", tr("Close"), false);

  auto* top = new QHBoxLayout;
  top->addWidget(conn_list_, 1);
  top->addLayout(form::ButtonColumn({add_button_, change_button_, delete_button_}));
  QHBoxLayout* bottom = form::ButtonRow({quick_connect_}, {connect_button_, ok_button_});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(bottom);
  resize(560, 320);

  connect(add_button_, &QPushButton::clicked, this, &TConnMgrForm::AddButtonClick);
  connect(change_button_, &QPushButton::clicked, this, &TConnMgrForm::ChangeButtonClick);
  connect(delete_button_, &QPushButton::clicked, this, &TConnMgrForm::DeleteButtonClick);
  connect(connect_button_, &QPushButton::clicked, this, &TConnMgrForm::ConnectButtonClick);
  connect(quick_connect_, &QPushButton::clicked, this, &TConnMgrForm::QuickConnectClick);
  connect(ok_button_, &QPushButton::clicked, this, &QDialog::accept);
  // A selection change updates the enabled state of Edit, Delete and Connect. A double click on a
  // row connects, as the Connect button does.
  connect(conn_list_, &QTreeWidget::itemSelectionChanged, this, &TConnMgrForm::UpdateEnabled);
  connect(conn_list_, &QTreeWidget::itemDoubleClicked, this, &TConnMgrForm::ConnectButtonClick);
}

// Every way the dialog closes passes through done, so the column widths are saved on each close.
// That includes Close, Escape and the accept in CloseIfLoggedOn.
void TConnMgrForm::done(int result) {
  memory_.SaveListLayout(form::ColumnWidths(conn_list_));
  QDialog::done(result);
}

void TConnMgrForm::Open() {
  RebuildList();
  exec();
}

void TConnMgrForm::RebuildList() {
  // The selected position is read before clear() destroys the items, then restored by position
  // afterwards. If that position no longer lies within the rebuilt list, nothing is selected.
  const int selected = SelectedIndex();
  conn_list_->clear();
  for (const TConnObject& entry : memory_.List()) {
    auto* item = new QTreeWidgetItem(conn_list_);
    item->setText(0, FromAnsi(entry.host));
    item->setText(1, FromAnsi(entry.description));
    item->setText(2, FromAnsi(entry.administrator));
  }
  if (selected >= 0 && selected < conn_list_->topLevelItemCount())
    conn_list_->setCurrentItem(conn_list_->topLevelItem(selected));
  // Called directly so the buttons match the rebuilt list even when no selection signal fires.
  UpdateEnabled();
}

int TConnMgrForm::SelectedIndex() const {
  const QList<QTreeWidgetItem*> selected = conn_list_->selectedItems();
  if (selected.isEmpty()) return -1;
  const int index = conn_list_->indexOfTopLevelItem(selected.front());
  // A row without a matching entry counts as no selection, so no handler indexes memory_.List()
  // out of range. The -1 from indexOfTopLevelItem passes through unchanged.
  return index < static_cast<int>(memory_.List().size()) ? index : -1;
}

void TConnMgrForm::UpdateEnabled() {
  const bool selected = SelectedIndex() >= 0;
  connect_button_->setEnabled(selected);
  change_button_->setEnabled(selected);
  delete_button_->setEnabled(selected);
}

// Runs after the modal connect form returns. A successful login closes the manager; otherwise the
// manager is brought back to the front and given focus.
void TConnMgrForm::CloseIfLoggedOn() {
  if (connect_form_.logged_on_now()) {
    accept();
  } else {
    raise();
    activateWindow();
  }
}

void TConnMgrForm::AddButtonClick() {
  connect_form_.Clear("32000");
  // Sets an empty host, port 0 and an empty certificate, so a new entry starts with no known
  // certificate. Its certificate is then only what a login during the edit saw.
  connect_form_.SetKnownCertificate({}, 0, {});
  if (connect_form_.OpenEdit()) {
    memory_.List().push_back(connect_form_.Entry());
    memory_.SaveList();
    RebuildList();
    // RebuildList restores the old position, so the new entry, appended last, has to be selected
    // here.
    conn_list_->setCurrentItem(conn_list_->topLevelItem(conn_list_->topLevelItemCount() - 1));
  }
  CloseIfLoggedOn();
}

void TConnMgrForm::ChangeButtonClick() {
  const int index = SelectedIndex();
  if (index < 0) return;
  // Fill also makes the entry's host, port and saved certificate the known certificate, so a login
  // from the edit dialog is checked against it.
  connect_form_.Fill(memory_.List()[index]);
  if (connect_form_.OpenEdit()) {
    // The edited entry replaces the old one in place. It carries Entry's password rule and the
    // certificate from TrustedCertificate.
    memory_.List()[index] = connect_form_.Entry();
    memory_.SaveList();
    RebuildList();
  }
  CloseIfLoggedOn();
}

void TConnMgrForm::DeleteButtonClick() {
  const int index = SelectedIndex();
  if (index < 0) return;
  if (prompt_.Message(PromptKind::Question, strings_.table().LookupString("cDelete"),
                      PromptButtons::YesNo) != PromptAnswer::Yes)
    return;
  auto& list = memory_.List();
  list.erase(list.begin() + index);
  memory_.SaveList();
  RebuildList();
}

void TConnMgrForm::ConnectButtonClick() {
  const int index = SelectedIndex();
  if (index < 0) return;
  connect_form_.Fill(memory_.List()[index]);
  // true starts the login as soon as the connect form is on screen.
  connect_form_.OpenConnect(true);
  if (connect_form_.logged_on_now()) {
    // Trust on first use: the certificate the login saw (and the user
    // trusted, when it had changed) is the entry's from now on.
    const std::string certificate = connect_form_.TrustedCertificate();
    auto& list = memory_.List();
    // The index is checked against the current list size before writing. The list is saved only
    // when the certificate differs from the stored one.
    if (index < static_cast<int>(list.size()) && list[index].certificate_sha256 != certificate) {
      list[index].certificate_sha256 = certificate;
      memory_.SaveList();
    }
  }
  CloseIfLoggedOn();
}

void TConnMgrForm::QuickConnectClick() {
  const LastConnection last = memory_.Last();
  connect_form_.Fill(last);
  // Fill for a LastConnection leaves the known certificate alone, so it is set here from the last
  // host, port and certificate. PortNumber turns the stored port text into the number compared
  // later.
  connect_form_.SetKnownCertificate(last.host, PortNumber(last.port_text),
                                    memory_.LastCertificate());
  connect_form_.OpenConnect(false);
  if (connect_form_.logged_on_now())
    memory_.StoreLast(connect_form_.AsLastConnection(), connect_form_.TrustedCertificate());
  CloseIfLoggedOn();
}

}  // namespace corvanta
