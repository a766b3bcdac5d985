#pragma once
// The Volume Statistics panel: the storage of the whole server, of one
// domain and of one account, each with a pie of its used share.

#include <QWidget>
#include <array>

#include "services/monitor_operations.h"
#include "shell/console_hooks.h"
#include "shell/console_options.h"

class QComboBox;
class QLabel;
class QPieSeries;

namespace corvanta {

struct ConsoleEnvironment;
class ViewHost;

class TVolumeView : public QWidget, public AccountsViewHooks {
  Q_OBJECT
 public:
  enum Kind { kGlobal = 0, kDomain = 1, kAccount = 2 };
  TVolumeView(const ConsoleEnvironment& environment, ConsoleOptions& options, QWidget* parent);
  ~TVolumeView() override;

  // RefreshVolume(kind, clear only, picked from list).
  void RefreshVolume(Kind kind, bool clear_only, bool picked);
  // ResetStatisticsViews: blank the domain and account panels.
  void MarkNeedsReload() override;

 private:
  struct Pie {
    QPieSeries* series;
  };
  QComboBox* RecentBox(const char* name, std::size_t option_offset);
  void StoreRecent();
  void DrawPie(int index, std::int64_t part, std::int64_t whole);

  const ConsoleEnvironment& environment_;
  ConsoleOptions& options_;
  MonitorOperations monitor_;
  QComboBox* domain_edit_;
  QComboBox* user_edit_;
  std::array<QPieSeries*, 3> pies_{};
  QLabel *global_domains_, *global_users_, *global_messages_, *global_used_, *global_free_;
  QLabel *queue_messages_, *queue_size_;
  QLabel *domain_domain_, *domain_users_, *domain_messages_, *domain_used_;
  QLabel *user_email_, *user_messages_, *user_used_;
};

void AddVolumeView(ViewHost& host);

}  // namespace corvanta
