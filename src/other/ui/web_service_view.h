#pragma once
// The web service page (WebServicePanel): the sites of "webserver.cfg" in
// HostsList ("Web Site", "Description", "Path", "Default Settings"), with
// AddButton, EditButton, DeleteButton and SettingsFileButton.
//
// The file is read when the page is first shown (again after the full
// reload). Every add, edit and delete writes the whole file at once; a
// write that failed stays pending for Apply. A file that could not be read
// (or a failed download) blocks every change, so a list that merely failed
// to load never replaces the server's file. A missing file starts with a
// fresh default site.

#include <QWidget>
#include <functional>
#include <optional>

#include "accounts/ui/text_editor.h"
#include "other/service_config_file.h"
#include "other/web_config.h"

class QPushButton;
class QTreeWidget;

namespace corvanta {

class ViewHost;
struct ConsoleEnvironment;

class TWebServiceView : public QWidget {
  Q_OBJECT
 public:
  TWebServiceView(const ConsoleEnvironment& environment, std::function<void()> changed,
                  QWidget* parent);

  void Enter();
  // Apply: writes a pending change; false when it could not be written.
  bool SavePending();
  // The full reload: the next Enter reads the file again, whatever its time.
  void Forget();

  void AddClick();
  void EditClick();
  void DeleteClick();
  void SettingsFileClick();

  const TWebConfig& Config() const { return config_; }
  bool Loaded() const { return loaded_; }

 private:
  void Load(bool force);
  bool Store();
  bool RefuseWhenUnread();
  // Opens the site dialog on `host`; true with `host` replaced on OK.
  bool EditHost(TWebHost& host, int index);
  void Redraw(int current);
  int Current() const;
  std::string FilePath() const;

  const ConsoleEnvironment& environment_;
  std::function<void()> changed_;
  std::optional<ServiceConfigFile> file_;
  TWebConfig config_;
  EditorMemory memory_;
  bool loaded_ = false;
  bool unread_ = false;  // the file could not be read: nothing may be saved
  bool pending_ = false;
  QTreeWidget* list_;
  QPushButton* edit_;
  QPushButton* delete_;
};

void AddWebServiceView(ViewHost& host);

}  // namespace corvanta
