#pragma once
// The Filtering panel ("FilteringPanel"): three pages, the content filters
// (content_filter_form.h), the global black and white list (`BWPanelArea`,
// which hosts the one TBWForm of the window, bw_list_form.h) and the
// external filters (external_filters_form.h).

namespace corvanta {

class ViewHost;

void AddFilteringView(ViewHost& host);

}  // namespace corvanta
