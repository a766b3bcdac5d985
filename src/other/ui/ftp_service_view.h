#pragma once
// The FTP service page (FTPServicePanel): the sites of "ftpserver.cfg" in
// SitesList ("FTP Site", "Description", "Path"; sortable), with AddButton,
// EditButton and DeleteButton. Loading, saving and the refusal to save a
// file that could not be read work as on the web service page.

#include <QWidget>
#include <functional>
#include <optional>

#include "other/ftp_config.h"
#include "other/service_config_file.h"

class QPushButton;
class QTreeWidget;

namespace corvanta {

class ViewHost;
struct ConsoleEnvironment;

class TFTPServiceView : public QWidget {
  Q_OBJECT
 public:
  TFTPServiceView(const ConsoleEnvironment& environment, std::function<void()> changed,
                  QWidget* parent);

  void Enter();
  bool SavePending();
  void Forget();

  void AddClick();
  void EditClick();
  void DeleteClick();

  const TFTPConfig& Config() const { return config_; }

 private:
  void Load(bool force);
  bool Store();
  bool RefuseWhenUnread();
  void Redraw(int current);
  int Current() const;  // the site's index in the file
  std::string FilePath() const;

  const ConsoleEnvironment& environment_;
  std::function<void()> changed_;
  std::optional<ServiceConfigFile> file_;
  TFTPConfig config_;
  bool loaded_ = false;
  bool unread_ = false;
  bool pending_ = false;
  QTreeWidget* list_;
};

void AddFTPServiceView(ViewHost& host);

}  // namespace corvanta
