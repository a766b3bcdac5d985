#pragma once
// ServicesOverview: what the services page shows and does, without
// widgets. Seven rows (SMTP, POP3, IMAP, Instant Messaging, GroupWare,
// Web / Control, LDAP), each with its kind and last known running flag; the
// six status records; the once-a-second refresh; start, stop and the
// restart loops. Everything goes through Operations, so it works the same
// on the local installation and on a server over the link.
//
// Other views build on it: the traffic view takes the records (and is
// handed the previous ones before each fetch), the sessions, anti-virus and
// watchdog views send their service messages through Operations and read
// the running flags here.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/operations.h"
#include "platform/service_kinds.h"
#include "platform/service_status_record.h"
#include "services/service_texts.h"

namespace corvanta {

struct ServiceRow {
  ServiceKind kind;
  std::string caption;
  bool running = false;
};

// What RestartServices does (the tags of the restart buttons and items).
enum class RestartAction { RestartAll = 0, StopAll = 1, StartAll = 2, RestartSelected = 3 };

class ServicesOverview {
 public:
  static constexpr std::size_t kRowCount = 7;
  // `ldap_active` tells whether the settings field LDAPActive is set.
  ServicesOverview(Operations& operations, std::function<bool()> ldap_active);

  const std::vector<ServiceRow>& rows() const { return rows_; }
  // The row of `kind`; nothing for kinds without a row.
  std::optional<std::size_t> RowOf(ServiceKind kind) const;
  // The status record a row shows; nothing for the LDAP row.
  const ServiceStatusRecord* RecordOf(ServiceKind kind) const;
  const ServiceStatusRecords& records() const { return records_; }
  // Whether the service of `kind` runs, as last refreshed.
  bool Running(ServiceKind kind) const;

  // The configuration was (re)loaded from a server: the remembered states
  // are reset to stopped and read from the server again (CmdServiceStates).
  // Locally nothing is remembered.
  void ServerStatesReloaded();
  // The first half of the refresh: the running flags. Locally from the
  // service manager; remotely the states last reported by the server, with
  // Control always running. IMAP shows POP3; LDAP shows LDAPActive and
  // Control running. True when a flag changed.
  bool RefreshServiceStates();
  // The second half: the records, fetched on the first call, then every
  // fifth, and at once with `force`. Remotely the states are asked again
  // with the records, so a service that stopped on the server shows it.
  // True when a fetch was made.
  bool RefreshServiceStatus(bool force);
  // Runs before every fetch with the records held until then (the traffic
  // view draws them).
  void AddBeforeFetch(std::function<void(const ServiceStatusRecords&)> listener) {
    before_fetch_.push_back(std::move(listener));
  }

  // Starts or stops the service of `kind` (IMAP: POP3); failures are
  // swallowed and the states last reported are kept.
  void ChangeServiceState(ServiceKind kind, bool running, bool wait);
  // Start or stop pressed for a row (not LDAP): the change without waiting,
  // then the row's flag turns at once (the next refresh corrects it).
  void StartStopRow(std::size_t row, bool start);
  // The restart loops: SMTP, POP3, Instant Messaging, GroupWare, Control
  // (not remotely: the link runs through it), each stopped with waiting and
  // started without before the next one; RestartSelected visits only the
  // service of `selected` (nothing without one, or for LDAP).
  void RestartServices(RestartAction action, std::optional<std::size_t> selected = std::nullopt);

  // The texts of a row's columns at `now`.
  std::string StateText(std::size_t row) const { return ServiceStateText(rows_[row].running); }
  ServiceRowTexts RowTexts(std::size_t row, double now) const;

  // The LDAP row after its Start or Stop switched LDAPActive: the states are
  // read again and the row shows `active`.
  void LdapSwitched(bool active);

  // Which buttons a selection allows. The LDAP row starts only while
  // `ldap_switchable` (its settings page shows the LDAP check box).
  struct Buttons {
    bool start = false, stop = false, restart = false;
  };
  Buttons ButtonsFor(std::optional<std::size_t> selected, bool ldap_switchable = false) const;

 private:
  void Adopt(const ServiceStates& states);
  bool SetRow(ServiceKind kind, bool running);

  Operations& operations_;
  std::function<bool()> ldap_active_;
  std::vector<ServiceRow> rows_;
  ServiceStatusRecords records_;
  ServiceStates remote_states_;
  int status_ticks_ = 0;
  std::vector<std::function<void(const ServiceStatusRecords&)>> before_fetch_;
};

}  // namespace corvanta
