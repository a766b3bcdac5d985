// Every view of the console, one line each, grouped by subsystem. A view
// lives in src/<subsystem>/ui/ and offers `void AddXxxView(ViewHost&)`;
// adding it means its #include and one call below, nothing else.

#include "app/view_composition.h"

#include "accounts/ui/frame_accounts.h"
#include "accounts/ui/list_file_view.h"
#include "policies/ui/content_filter_form.h"
#include "services/ui/services_view.h"

namespace corvanta {

void ComposeViews(ViewHost& host) {
  // Domains and accounts (src/accounts/ui/).
  AddAccountsView(host);
  AddListFileView(host);

  // Services and monitoring (src/services/ui/).
  AddServicesView(host);

  // Message policies (src/policies/ui/).
  AddContentFilterView(host);

  // Other services (src/other/ui/).
}

}  // namespace corvanta
