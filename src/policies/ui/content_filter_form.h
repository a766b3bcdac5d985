#pragma once
// TContentFilterForm ("Content Filter"): the content filter page. The list
// of filters (checked when active) with Add, Edit, Delete, Up, Down, Export,
// Import and "B" (the bypass list). Every change goes to "content.dat" at
// once through ContentFilterStore, locally or on the server.
//
// TContentExportImportForm ("Export/Import"): the check list of filters
// to export or import.

#include <QDialog>
#include <QWidget>
#include <memory>

#include "policies/content_filter_xml.h"
#include "policies/operations_filter_files.h"

class QCheckBox;
class QListWidget;
class QPushButton;

namespace corvanta {

class ViewHost;
struct ConsoleEnvironment;
class TContentFilterItemForm;

class TContentExportImportForm : public QDialog {
  Q_OBJECT
 public:
  explicit TContentExportImportForm(QWidget* parent);
  // Fills the list with `titles` (checked as `checked` says) and runs the
  // dialog for export or import; the rows checked on OK, in order, or
  // nothing when cancelled. `before_close` runs on OK and may keep the
  // dialog open by returning false.
  std::optional<std::vector<std::size_t>> Run(
      bool export_mode, const QStringList& titles, const std::vector<bool>& checked,
      std::function<bool(const std::vector<std::size_t>&)> before_close = {});
  void accept() override;

 private:
  std::vector<std::size_t> CheckedRows() const;

  QListWidget* filters_;
  QCheckBox* select_all_;
  QPushButton* ok_;
  std::function<bool(const std::vector<std::size_t>&)> before_close_;
};

class TContentFilterForm : public QWidget {
  Q_OBJECT
 public:
  // `active_switch`: the settings panel's "ContentFilterActive" box (or
  // null: the settings record decides).
  TContentFilterForm(const ConsoleEnvironment& environment, QWidget* window,
                     QCheckBox* active_switch = nullptr);
  ~TContentFilterForm() override;

  // Showing the page: the list is read again.
  void Enter();
  void Reload(int select);
  TContentFilterItemForm* Editor() { return editor_; }
  ContentFilterStore& Store() { return store_; }

  void AddButtonClick();
  void EditButtonClick();
  void DeleteButtonClick();
  void MoveButtonClick(int by);
  void ExportButtonClick();
  void ImportButtonClick();
  void CFBypassButClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UpdateButtons();
  bool FiltersActive() const;
  void ShowFileError();
  // Writes the edited filter's files; false (with the error shown) when not.
  bool WriteContent(ContentFilterRecord& record, FilterContent& content);

  const ConsoleEnvironment& environment_;
  QWidget* window_;
  QCheckBox* active_switch_;
  OperationsFilterFiles files_;
  ContentFilterStore store_;
  std::vector<ContentFilterRecord> records_;
  bool updating_ = false;

  QListWidget* filters_;
  QPushButton* add_;
  QPushButton* edit_;
  QPushButton* delete_;
  QPushButton* export_;
  QPushButton* import_;
  QPushButton* up_;
  QPushButton* down_;
  QPushButton* bypass_;
  TContentFilterItemForm* editor_;
  TContentExportImportForm* exchange_;
};

// The content filter page of the Filtering panel (filtering_panel.h), with
// its editor registered as a dialog of the window.
TContentFilterForm* MakeContentFilterPage(ViewHost& host);

}  // namespace corvanta
