/*
 * Keeps the services page's rows and status records up to date through Operations and turns button
 * presses into service state changes. A fixed table gives each row its kind, caption and, except
 * for LDAP, the status record slot it shows. Callers refresh in two halves: RefreshServiceStates
 * sets the running flags, and RefreshServiceStatus fetches the records on a five-call cycle.
 * remote_states_ holds the states the server last reported, written by Adopt after a reload, a
 * status fetch or a state change, and it only feeds the flags in remote mode, since a local
 * refresh overwrites its copy.
 */
#include "services/services_overview.h"

namespace corvanta {
namespace {

struct RowInfo {
  ServiceKind kind;
  const char* caption;
  std::optional<StatusSlot> slot;
};
constexpr RowInfo kRows[ServicesOverview::kRowCount] = {
    {ServiceKind::SMTP, "SMTP", StatusSlot::SMTP},
    {ServiceKind::POP3, "POP3", StatusSlot::POP3},
    {ServiceKind::IMAP, "IMAP", StatusSlot::IMAP},
    {ServiceKind::InstantMessaging, "Instant Messaging", StatusSlot::InstantMessaging},
    {ServiceKind::GroupWare, "GroupWare", StatusSlot::GroupWare},
    {ServiceKind::Control, "Web / Control", StatusSlot::Control},
    {ServiceKind::LDAP, "LDAP", std::nullopt},
};

// The restart loops' order.
constexpr ServiceKind kRestartOrder[] = {ServiceKind::SMTP, ServiceKind::POP3,
                                         ServiceKind::InstantMessaging, ServiceKind::GroupWare,
                                         ServiceKind::Control};

// The status fetch runs on the first tick and then on every fifth.
constexpr int kStatusEvery = 5;

}  // namespace

ServicesOverview::ServicesOverview(Operations& operations, std::function<bool()> ldap_active)
    : operations_(operations), ldap_active_(std::move(ldap_active)) {
  // Rows are built in table order, so an index into kRows is also an index into rows_; every row
  // starts stopped until the first RefreshServiceStates.
  for (const RowInfo& row : kRows) rows_.push_back({row.kind, row.caption, false});
}

// A linear search over the table; kinds not in it give nothing.
std::optional<std::size_t> ServicesOverview::RowOf(ServiceKind kind) const {
  for (std::size_t i = 0; i < kRowCount; ++i)
    if (kRows[i].kind == kind) return i;
  return std::nullopt;
}

const ServiceStatusRecord* ServicesOverview::RecordOf(ServiceKind kind) const {
  const std::optional<std::size_t> row = RowOf(kind);
  // The LDAP row has no slot, so it gets no record.
  if (!row || !kRows[*row].slot) return nullptr;
  return &records_[static_cast<std::size_t>(*kRows[*row].slot)];
}

bool ServicesOverview::Running(ServiceKind kind) const {
  const std::optional<std::size_t> row = RowOf(kind);
  return row && rows_[*row].running;
}

bool ServicesOverview::SetRow(ServiceKind kind, bool running) {
  // The kind must have a row, since the optional is dereferenced unchecked; the table kinds passed
  // below all do.
  ServiceRow& row = rows_[*RowOf(kind)];
  // Returning whether the flag moved lets RefreshServiceStates OR the results into one changed
  // flag.
  if (row.running == running) return false;
  row.running = running;
  return true;
}

void ServicesOverview::Adopt(const ServiceStates& states) {
  remote_states_ = states;
}

void ServicesOverview::ServerStatesReloaded() {
  if (!operations_.RemoteMode()) return;
  // Clearing first means a failed read leaves every row stopped at the next refresh rather than
  // showing the previous server's states.
  remote_states_ = {};
  if (std::optional<ServiceStates> states = operations_.ReadServiceStates()) Adopt(*states);
}

bool ServicesOverview::RefreshServiceStates() {
  // Remotely the remembered states are used as they stand and Control counts as running; the local
  // branch replaces both.
  ServiceStates states = remote_states_;
  bool control = true;
  if (!operations_.RemoteMode()) {
    // A failed read leaves every flag as it was.
    std::optional<ServiceStates> local = operations_.ReadServiceStates();
    // Returns before any SetRow, so no row changes on a failed local read.
    if (!local) return false;
    states = *local;
    control = operations_.ControlServiceRunning();
  }
  bool changed = false;
  changed |= SetRow(ServiceKind::SMTP, states.smtp != 0);
  changed |= SetRow(ServiceKind::POP3, states.pop3 != 0);
  changed |= SetRow(ServiceKind::IMAP, states.pop3 != 0);
  changed |= SetRow(ServiceKind::InstantMessaging, states.instant_messaging != 0);
  changed |= SetRow(ServiceKind::GroupWare, states.groupware != 0);
  changed |= SetRow(ServiceKind::Control, control);
  // LDAP shows running only when a callback was given, it returns true, and Control runs; an empty
  // callback yields false.
  changed |= SetRow(ServiceKind::LDAP, ldap_active_ && ldap_active_() && control);
  return changed;
}

bool ServicesOverview::RefreshServiceStatus(bool force) {
  // After a fetch the counter ends at 2, then climbs 3, 4, 5, 6 over the next four calls; on the
  // sixth call 6 > 5 resets it to 0, so fetches land on calls 1, 6, 11 and so on.
  if (force || status_ticks_ > kStatusEvery) status_ticks_ = 0;
  bool fetched = false;
  if (status_ticks_ == 0) {
    // Listeners get the records before RefreshServiceCounters overwrites records_ in place.
    for (const auto& listener : before_fetch_) listener(records_);
    if (operations_.RemoteMode()) {
      if (std::optional<ServiceStates> states = operations_.ReadServiceStates()) Adopt(*states);
    }
    (void)operations_.RefreshServiceCounters(records_);
    status_ticks_ = 1;
    fetched = true;
  }
  ++status_ticks_;
  return fetched;
}

void ServicesOverview::ChangeServiceState(ServiceKind kind, bool running, bool wait) {
  // Only kinds that ServingKind accepts are sent on.
  if (!ServingKind(kind)) return;
  std::optional<ServiceStates> states =
      operations_.ChangeServiceState(static_cast<std::uint8_t>(kind), running, wait);
  // Locally the reply is not kept; the next RefreshServiceStates reads the service manager
  // instead.
  if (states && operations_.RemoteMode()) Adopt(*states);
}

void ServicesOverview::StartStopRow(std::size_t row, bool start) {
  if (row >= kRowCount || rows_[row].kind == ServiceKind::LDAP) return;
  ChangeServiceState(rows_[row].kind, start, false);
  // The flag is flipped rather than set to `start`, whatever the change did; the next refresh puts
  // it right.
  rows_[row].running = !rows_[row].running;
}

void ServicesOverview::RestartServices(RestartAction action, std::optional<std::size_t> selected) {
  // RestartAll and RestartSelected both stop and start, StopAll only stops, StartAll only starts.
  const bool stop = action != RestartAction::StartAll;
  const bool start = action != RestartAction::StopAll;
  std::vector<ServiceKind> visit;
  if (action == RestartAction::RestartSelected) {
    if (!selected || *selected >= kRowCount) return;
    // ServingKind turns the row's kind into the service to visit; a row it does not accept (LDAP)
    // ends the call.
    const std::optional<ServiceKind> serving = ServingKind(rows_[*selected].kind);
    if (!serving) return;
    visit.push_back(*serving);
  } else {
    visit.assign(std::begin(kRestartOrder), std::end(kRestartOrder));
  }
  for (ServiceKind kind : visit) {
    // Control is never stopped or started remotely.
    if (kind == ServiceKind::Control && operations_.RemoteMode()) continue;
    // Stopping waits, so each service has stopped before it is started and before the next one is
    // touched.
    if (stop) ChangeServiceState(kind, false, true);
    if (start) ChangeServiceState(kind, true, false);
  }
}

ServiceRowTexts ServicesOverview::RowTexts(std::size_t row, double now) const {
  const ServiceStatusRecord* record = RecordOf(rows_[row].kind);
  // Rows without a record (LDAP) get four empty texts.
  return record ? RowTextsOf(*record, now) : ServiceRowTexts{};
}

void ServicesOverview::LdapSwitched(bool active) {
  RefreshServiceStates();
  // The LDAP flag from the refresh is overridden by `active`.
  rows_[*RowOf(ServiceKind::LDAP)].running = active;
}

ServicesOverview::Buttons ServicesOverview::ButtonsFor(std::optional<std::size_t> selected,
                                                       bool ldap_switchable) const {
  // No selection, or one past the rows, allows no button.
  if (!selected || *selected >= kRowCount) return {};
  const ServiceRow& row = rows_[*selected];
  Buttons buttons;
  // LDAP runs inside Control while LDAPActive is set; Start sets it through
  // its check box, so only while that box is on show.
  const bool ldap = row.kind == ServiceKind::LDAP;
  buttons.start = !row.running && (!ldap || ldap_switchable);
  // Control offers no Stop remotely, as with the restart loops.
  buttons.stop = row.running && !(row.kind == ServiceKind::Control && operations_.RemoteMode());
  buttons.restart = true;
  return buttons;
}

}  // namespace corvanta
