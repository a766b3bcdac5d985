#pragma once
// The list-file view: ListFileViewClick and the controls that send it.
//
// AddListFileView claims every settings-panel button and menu item of the
// tag table (list_file_tags.h) and the global schedule button; other views
// (the account and domain editors, the filter editors) reach the
// dispatcher as the window's child "ListFileView" and call Click with the
// tag their control carries.

#include <QObject>
#include <string_view>

#include "accounts/list_file_tags.h"
#include "accounts/ui/text_editor.h"

namespace corvanta {

class ViewHost;
struct ConsoleEnvironment;

class TListFileView : public QObject {
  Q_OBJECT
 public:
  TListFileView(const ConsoleEnvironment& environment, QWidget* window);

  // ListFileViewClick: opens the file of `tag`. The account defaults open
  // in their dialog (TAccountDefaultsForm, modal); files whose own dialog
  // is not part of the console yet open in the text editor. Returns the
  // editor window, or nothing when the tag is unknown, names no file or
  // opened a dialog.
  TEditForm* Click(int tag, const ListFileFields& fields = {});
  // The global collection schedule ("schedule.cfg").
  void EditGlobalSchedule();

  EditorMemory& Memory() { return memory_; }

 private:
  const ConsoleEnvironment& environment_;
  QWidget* window_;
  EditorMemory memory_;
};

void AddListFileView(ViewHost& host);

}  // namespace corvanta
