/*
 * Builds the Filtering tab widget and hands it to the view host. It has a content filter page, a
 * page whose BWPanelArea stays empty until the black and white list form is opened into it, and an
 * external filters page. The forms are created once. The callback given to RegisterPanel re-enters
 * all three each time the panel is shown, reopening the global list into the area. The two editors
 * are registered as dialogs. The two embedded views get reset callbacks that forget the list or
 * reset the external form.
 */
#include "policies/ui/filtering_panel.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "policies/bwlist/bw_list_file.h"
#include "policies/ui/bw_item_form.h"
#include "policies/ui/bw_list_form.h"
#include "policies/ui/content_filter_form.h"
#include "policies/ui/external_filters_form.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/view_host.h"

namespace corvanta {
namespace {

// The list-file tag of the global black and white list's bypass list.
constexpr int kGlobalBypassTag = 24;

}  // namespace

void AddFilteringView(ViewHost& host) {
  // The pages work through the operations; a window without them has none.
  if (!host.environment().operations) return;
  QWidget* window = host.window();
  auto* panel = form::Named(new QTabWidget(window), "FilteringPanel");
  TContentFilterForm* content = MakeContentFilterPage(host);
  panel->addTab(content, QObject::tr("Content Filter"));

  auto* bw_page = form::Named(new QWidget(panel), "BWPage");
  auto* area = form::Named(new QWidget(bw_page), "BWPanelArea");
  // Left empty here; OpenBWList receives `area` on every entry and fills it.
  new QVBoxLayout(area);
  // May be null when the window has no such box; then no button refresh is wired, and the
  // predicate passed at entry reports false.
  auto* active = window->findChild<QCheckBox*>(QStringLiteral("GlobalAntiSpamBox"));
  auto* bw_layout = new QVBoxLayout(bw_page);
  bw_layout->addWidget(area);
  panel->addTab(bw_page, QObject::tr("Black & White Lists"));
  auto* bw = new TBWForm(host.environment(), window);
  if (active) QObject::connect(active, &QCheckBox::toggled, bw, [bw] { bw->UpdateBWButtons(); });

  auto* external =
      new TExternalFiltersForm(host.environment(), window, [&host] { host.ConfigChange(); });
  panel->addTab(external, QObject::tr("External Filters"));

  const ConsoleEnvironment& environment = host.environment();
  host.RegisterPanel(panel, [&environment, content, bw, area, active, external] {
    content->Enter();
    // Rebuilt on every entry from the operations, whose presence was checked once when the view
    // was added.
    OperationsFilterFiles files(*environment.operations);
    bw->OpenBWList(bwlist::GlobalListPath(files.ConfigDir()), kGlobalBypassTag, area,
                   [active] { return active && active->isChecked(); });
    external->Enter();
  });
  host.RegisterDialog(bw->Editor());
  host.RegisterDialog(external->Editor());
  // Both embedded views always report themselves available; only their reset callbacks differ.
  host.RegisterEmbeddedView(EmbeddedView::BlackWhiteLists,
                            {[] { return true; }, [bw] { bw->ForgetBWList(); }});
  host.RegisterEmbeddedView(EmbeddedView::ExternalFilters,
                            {[] { return true; }, [external] { external->Reset(); }});
}

}  // namespace corvanta
