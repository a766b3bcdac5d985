// Every view of the console, one line each, grouped by subsystem. A view
// lives in src/<subsystem>/ui/ and offers `void AddXxxView(ViewHost&)`;
// adding it means its #include and one call below, nothing else.

#include "app/view_composition.h"

#include "accounts/ui/database_settings_form.h"
#include "accounts/ui/directory_sync_view.h"
#include "accounts/ui/frame_accounts.h"
#include "accounts/ui/list_file_view.h"
#include "accounts/ui/user_groups_form.h"
#include "other/ui/etrn_view.h"
#include "other/ui/ftp_service_view.h"
#include "other/ui/local_paths_view.h"
#include "other/ui/proxy_view.h"
#include "other/ui/shared_folders_view.h"
#include "other/ui/task_schedule_view.h"
#include "other/ui/watchdog_view.h"
#include "other/ui/web_service_view.h"
#include "policies/ui/antispam_view.h"
#include "policies/ui/antivirus_view.h"
#include "policies/ui/filtering_panel.h"
#include "services/ui/logs_view.h"
#include "services/ui/message_queue_view.h"
#include "services/ui/services_view.h"
#include "services/ui/sessions_view.h"
#include "services/ui/traffic_view.h"
#include "services/ui/user_statistics_view.h"
#include "services/ui/volume_view.h"
#include "shell/ui/list_form.h"

namespace corvanta {

void ComposeViews(ViewHost& host) {
  // The list files of the settings panels (src/shell/ui/).
  AddListForms(host);

  // Domains and accounts (src/accounts/ui/).
  AddAccountsView(host);
  AddListFileView(host);
  AddDatabaseSettingsView(host);
  AddDirectorySyncView(host);
  AddUserGroupsView(host);

  // Services and monitoring (src/services/ui/).
  AddServicesView(host);
  AddTrafficViews(host);
  AddVolumeView(host);
  AddMessageQueueView(host);
  AddLogsView(host);
  AddSessionsView(host);
  AddUserStatisticsView(host);

  // Message policies (src/policies/ui/).
  AddFilteringView(host);
  AddAntivirusView(host);
  AddAntispamView(host);

  // Other services (src/other/ui/).
  AddWebServiceView(host);
  AddProxyView(host);  // a sheet of the web service panel
  AddFTPServiceView(host);
  AddLocalPathsView(host);
  AddSharedFoldersView(host);
  AddRemoteServerWatchdogView(host);
  AddTaskScheduleView(host);
  AddEtrnView(host);
}

}  // namespace corvanta
