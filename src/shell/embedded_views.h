#pragma once
// The views of the main window that keep their data in files of their own
// (lists, the web and FTP service settings, the anti-virus and anti-spam
// settings, ...). Each view joins once, under its slot; the window then
// saves the pending changes of every view during Apply and resets every
// view at the full reload, each in the fixed order below, whatever order
// the views joined in.

#include <array>
#include <functional>
#include <map>

namespace corvanta {

enum class EmbeddedView {
  GroupWare,
  Proxy,
  Backup,
  RemoteServerWatchdog,
  AntiVirus,
  AntiSpam,
  WebService,
  FTPServices,
  SpecialPaths,
  SubDomains,
  Redirect,
  RelayIPs,
  Tarpit,
  ContentFilters,
  BlackWhiteLists,
  ExternalFilters,
  ETRNATRN,
  TaskSchedule,
  NetworkTimeServers,
  SSLTunnels,
  SharedFolders,
  Patterns,
  IPCertificates,
  UserGroups,
  InstantMessagingHosts,
};

// The order in which Apply saves the views with pending changes. The
// groupware settings come first (their save does nothing unless they were
// loaded since the last full reload).
inline constexpr std::array kEmbeddedSaveOrder = {
    EmbeddedView::GroupWare,    EmbeddedView::Proxy,
    EmbeddedView::Backup,       EmbeddedView::RemoteServerWatchdog,
    EmbeddedView::AntiVirus,    EmbeddedView::AntiSpam,
    EmbeddedView::WebService,   EmbeddedView::FTPServices,
    EmbeddedView::SpecialPaths,
};

// The order in which the full reload resets the views.
inline constexpr std::array kEmbeddedResetOrder = {
    EmbeddedView::GroupWare,
    EmbeddedView::WebService,
    EmbeddedView::Proxy,
    EmbeddedView::FTPServices,
    EmbeddedView::SpecialPaths,
    EmbeddedView::Backup,
    EmbeddedView::SubDomains,
    EmbeddedView::Redirect,
    EmbeddedView::RelayIPs,
    EmbeddedView::Tarpit,
    EmbeddedView::ContentFilters,
    EmbeddedView::BlackWhiteLists,
    EmbeddedView::ExternalFilters,
    EmbeddedView::ETRNATRN,
    EmbeddedView::RemoteServerWatchdog,
    EmbeddedView::TaskSchedule,
    EmbeddedView::NetworkTimeServers,
    EmbeddedView::SSLTunnels,
    EmbeddedView::SharedFolders,
    EmbeddedView::Patterns,
    EmbeddedView::IPCertificates,
    EmbeddedView::UserGroups,
    EmbeddedView::AntiVirus,
    EmbeddedView::AntiSpam,
    EmbeddedView::InstantMessagingHosts,
};

struct EmbeddedViewHooks {
  // Stores the view's pending changes (nothing when there are none); false
  // when storing failed (the view has shown why).
  std::function<bool()> save;
  // Forgets the loaded data, so the view reads it again when next shown.
  std::function<void()> reset;
};

class EmbeddedViews {
 public:
  // A second registration under the same slot replaces the first.
  void Register(EmbeddedView view, EmbeddedViewHooks hooks) { views_[view] = std::move(hooks); }
  // Saves every registered view in save order, also after a failure; false
  // when any failed.
  bool SaveAll() const;
  void ResetAll() const;

 private:
  std::map<EmbeddedView, EmbeddedViewHooks> views_;
};

}  // namespace corvanta
