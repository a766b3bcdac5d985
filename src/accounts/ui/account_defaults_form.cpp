/*
 * Edits a defaults file as two option lists, "Option" and "Value". Open reads the file into a
 * DefaultsDocument, either locally or through the server operations. It then reads the option
 * catalogue from the program's xml folder, and Fill builds one Row per option, remembering the
 * value shown at opening. On OK, accept asks ChangedValue about each row on a shown page and sets
 * only the changed options in the document. Write then stores the document's text, or deletes the
 * file when that text is empty. rows_ and document_ are shared by these steps, so Open must run
 * before accept.
 */
#include "accounts/ui/account_defaults_form.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "link/operations.h"
#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell/prompt.h"
#include "shell/strings/console_strings.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {
namespace {

// A catalogue or defaults file larger than this is not read.
constexpr std::size_t kMaxFileSize = 1 << 20;

// Builds a named page holding an "Option"/"Value" list and hands the list back through `list`. The
// constructor keeps both: the page for adding tabs and the list for Fill.
QWidget* Sheet(QWidget* parent, std::string_view name, QTreeWidget*& list,
               std::string_view list_name) {
  auto* sheet = form::Named(new QWidget(parent), name);
  list = form::ListView(sheet, list_name, {QObject::tr("Option"), QObject::tr("Value")});
  auto* layout = new QVBoxLayout(sheet);
  layout->addWidget(list);
  return sheet;
}

// Any outcome other than Read (absent, too large, failed) gives an empty text, which the document
// and catalogue parsers receive as no content.
std::string ReadLocal(const std::string& path) {
  const FileContent content = ReadFileBytes(path, kMaxFileSize);
  return content.outcome == ReadOutcome::Read ? content.data : std::string();
}

}  // namespace

TAccountDefaultsForm::TAccountDefaultsForm(const ConsoleEnvironment& environment, QWidget* parent)
    : QDialog(parent), env_(environment) {
  setObjectName(QStringLiteral("AccountDefaultsForm"));
  setWindowTitle(tr("Options"));
  pages_ = form::Named(new QTabWidget(this), "PageControl");
  domains_sheet_ = Sheet(pages_, "DomainsSheet", domains_, "DomainsEditor");
  accounts_sheet_ = Sheet(pages_, "AccountsSheet", accounts_, "AccountsEditor");
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TAccountDefaultsForm::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addLayout(form::ButtonRow({}, {ok, cancel}));
  resize(520, 460);
}

// Splits the looked-up string at each CRLF. "A\r\nB" gives "A" and "B". Because the loop runs
// while start <= size, "A\r\n" gives "A" and a last empty choice, and an empty string gives one
// empty choice.
std::vector<std::string> TAccountDefaultsForm::Choices(const std::string& labels) const {
  std::vector<std::string> choices;
  const std::string text = env_.strings->table().LookupString(labels);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    choices.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return choices;
}

void TAccountDefaultsForm::Fill(QTreeWidget* list, const std::vector<DefaultsOption>& options) {
  list->clear();
  for (const DefaultsOption& option : options) {
    // The row's index is the item count taken before the item is created, so it equals the new
    // item's position and ChangedValue's topLevelItem(row.index) finds this item.
    Row row{option, list, list->topLevelItemCount(), {}, {}};
    const std::string value = document_.Get(option.name).value_or(std::string());
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, FromAnsi(env_.strings->table().LookupString(option.label)));
    if (option.HasChoices()) {
      row.choices = Choices(option.labels);
      auto* combo = form::Named(new QComboBox(list), option.name);
      // Choice k of row.choices sits at combo index k + 1, because index 0 is this empty entry.
      combo->addItem(QString());  // no value: the option is not written
      for (const std::string& choice : row.choices) combo->addItem(FromAnsi(choice));
      row.shown_index = 0;
      if (!value.empty()) {
        // A stored value that ChoiceIndex maps to choice k is shown at combo index k + 1.
        // ChangedValue reverses this by writing index - 1.
        const std::optional<std::size_t> index = ChoiceIndex(value, row.choices.size());
        if (index) {
          row.shown_index = static_cast<int>(*index) + 1;
        } else {
          // This extra entry's index is past the last choice, so ChangedValue reports no change
          // for it and the stored value survives OK.
          combo->addItem(FromAnsi(value));  // a value outside the list, as it is
          row.shown_index = combo->count() - 1;
        }
      }
      combo->setCurrentIndex(row.shown_index);
      list->setItemWidget(item, 1, combo);
    } else {
      // The text at opening, which ChangedValue compares against to decide whether the cell was
      // edited.
      row.shown = value;
      item->setText(1, FromAnsi(value));
      item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    rows_.push_back(std::move(row));
  }
}

// For a pick list: the index shown at opening gives no change; index 0 (or -1 with no current
// item) gives "", which removes the option; an index within the choices gives the zero-based
// choice number, so index 3 writes "2"; the extra entry for an outside value gives no change. For
// a cell, the trimmed ANSI text is compared with the text shown.
std::optional<std::string> TAccountDefaultsForm::ChangedValue(const Row& row) const {
  QTreeWidgetItem* item = row.list->topLevelItem(row.index);
  if (auto* combo = qobject_cast<QComboBox*>(row.list->itemWidget(item, 1))) {
    const int index = combo->currentIndex();
    if (index == row.shown_index) return std::nullopt;
    if (index <= 0) return std::string();
    if (static_cast<std::size_t>(index) <= row.choices.size()) return std::to_string(index - 1);
    return std::nullopt;  // the stored value outside the list, as it was
  }
  const std::string text = Trim(ToAnsi(item->text(1)));
  if (text == row.shown) return std::nullopt;
  return text;
}

// `pages` is a bit set of kDefaultsDomainsPage and kDefaultsUsersPage. Both lists are always
// filled, and accept skips the rows of a page that has no tab.
bool TAccountDefaultsForm::Open(const std::string& path, int pages, bool local_only) {
  path_ = path;
  local_only_ = local_only;
  rows_.clear();
  std::string text;
  if (local_only || !env_.operations) {
    text = ReadLocal(path);
  } else {
    const FileRead read = env_.operations->ReadServerFile(path);
    // A file that is there but could not be fetched (the operation showed
    // why) is not edited: OK would write the options over its other lines.
    if (read.outcome == FileReadOutcome::Failed) return false;
    // An outcome that is neither Failed nor ok leaves the text empty, so editing starts from an
    // empty document.
    if (read.ok()) text = read.data;
  }
  document_ = DefaultsDocument(text);
  const std::string catalogue_path = IncludeTrailingBackslash(env_.layout->Paths.ProgramDir) +
                                     "xml\\" + std::string(kAccountDefaultsCatalogue);
  // The catalogue is always read from this machine's program folder, even when the defaults file
  // itself is on the server.
  const DefaultsCatalogue catalogue = ParseDefaultsCatalogue(ReadLocal(catalogue_path));
  // "Users" first, as the file is written.
  Fill(accounts_, catalogue.user);
  Fill(domains_, catalogue.domain);
  // Tabs are rebuilt on each Open so they match `pages`; accept depends on indexOf finding only
  // these sheets.
  pages_->clear();
  if (pages & kDefaultsDomainsPage) pages_->addTab(domains_sheet_, tr("Domains"));
  if (pages & kDefaultsUsersPage) pages_->addTab(accounts_sheet_, tr("Users"));
  pages_->setCurrentIndex(0);
  return exec() == QDialog::Accepted;
}

void TAccountDefaultsForm::accept() {
  for (const Row& row : rows_) {
    // A list's parent is its sheet. A sheet that is not a tab now belongs to a page the caller did
    // not ask for, so its options keep their lines.
    if (pages_->indexOf(row.list->parentWidget()) < 0) continue;
    // An unchanged option keeps its line as it was.
    if (const std::optional<std::string> value = ChangedValue(row))
      document_.Set(row.option.name, *value);
  }
  // When Write fails the dialog stays open with the edits intact.
  if (Write(document_.Text())) QDialog::accept();
}

// Locally, an empty text removes the file without checking the result; otherwise the file is
// written atomically and a failure is shown. Through the operations, an empty text deletes the
// server file, and the write's own result is returned.
bool TAccountDefaultsForm::Write(const std::string& text) {
  if (local_only_ || !env_.operations) {
    if (text.empty()) {
      (void)std::remove(NativePath(path_).c_str());
      return true;
    }
    const Status written = WriteFileAtomic(path_, text);
    if (!written.ok() && env_.prompt) env_.prompt->Message(PromptKind::Error, written.message());
    return written.ok();
  }
  if (text.empty()) {
    (void)env_.operations->DeleteServerFile(path_);
    return true;
  }
  return env_.operations->WriteServerFile(path_, text);
}

CORVANTA_LANGUAGE_DIALOG(TAccountDefaultsForm, new TAccountDefaultsForm(environment, parent));

}  // namespace corvanta
