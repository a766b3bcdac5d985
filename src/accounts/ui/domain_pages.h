#pragma once
// The domain editor's pages (DomainPageControl) over a DomainRecord: the
// page control with its named controls, the binding table and the
// enabling rules. The domain name, the bind address and the Info page are
// no record fields; the editor (domain_editor.h) handles them.

#include <vector>

#include "accounts/ui/account_binder.h"

class QTabWidget;
class QWidget;

namespace corvanta {

struct DomainPages {
  QTabWidget* control = nullptr;
  std::vector<DomainBinding> rows;
};

// What the enabling rules depend on besides the controls.
struct DomainRuleInputs {
  bool primary = false;        // domain number 0
  bool expiration = false;     // UseDomainExpiration
  bool disk_quota = false;     // DomainDiskQuota
  bool user_limits = false;    // DomainUserLimits
  bool header_footer = false;  // HeaderFooterActive
  bool stored = false;         // the domain has a stored name ("tags.dat" has a folder)
};

DomainPages BuildDomainPages(QWidget* parent);
void ApplyDomainRules(const TAccountBinder& binder, QWidget* root, const DomainRuleInputs& inputs);

}  // namespace corvanta
