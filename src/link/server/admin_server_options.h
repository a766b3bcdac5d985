#pragma once
// How admind listens, speaks and guards its sessions. The program keeps the
// defaults unless its command line says otherwise; tests shorten the waits.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace corvanta {

inline constexpr std::string_view kDefaultListenAddress = "127.0.0.1:32000";
inline constexpr std::string_view kDefaultServerVersion = "8.0.0";

// Receives one line per session event and per command; lines never hold a
// password or a record's content.
using ServerLogSink = std::function<void(std::string_view line)>;

struct AdminServerOptions {
  // "host:port", "[ipv6]:port"; port 0 picks a free port (AdminServer::Port).
  std::string listen_address{kDefaultListenAddress};
  // Both set: the link is wrapped in TLS (1.2 or later) with this
  // certificate chain and key, PEM files.
  std::string tls_certificate_file;
  std::string tls_key_file;
  // The version CmdGetServerVersion reports; from 7.9.1 on the console sends the
  // password's MD5 digest instead of the password.
  std::string version{kDefaultServerVersion};
  // The pause before the reply to a refused login, and the refusals after
  // which the session is closed.
  std::chrono::milliseconds failed_login_delay{3000};
  int max_failed_logins = 3;
  // Silence after which a session is closed; 0 takes SessionTimeout of the
  // settings.
  std::chrono::milliseconds idle_timeout{0};
  // A session must log on within this time from its start; until then it
  // holds one of the max_sessions places for no one.
  std::chrono::milliseconds login_timeout{30000};
  std::chrono::milliseconds tls_handshake_timeout{30000};
  // Sessions served at once; a connection beyond it is closed at once.
  int max_sessions = 64;
  // Sessions not logged in yet, as sshd's MaxStartups and
  // PerSourceMaxStartups: at most prelogin_per_source from one address and
  // prelogin_full in all; from prelogin_start on, a new connection is
  // closed at once with a chance of prelogin_rate percent, growing to 100
  // at prelogin_full. Logged-in sessions count against none of these.
  int prelogin_per_source = 10;
  int prelogin_start = 10;
  int prelogin_rate = 30;
  int prelogin_full = 32;
  // Refused logins per address: the next attempt from it waits
  // failed_login_delay, doubled at each further refusal up to
  // max_login_delay; an address quiet for forget_refusals_after starts over.
  std::chrono::milliseconds max_login_delay{60000};
  // The memory all sessions together may hold for the commands in flight
  // (frames, their inflated buffers and replies); a session waits for its
  // share, and a frame that could never fit closes its session.
  std::size_t max_command_memory = std::size_t{1} << 30;
  std::chrono::milliseconds forget_refusals_after{600000};
  ServerLogSink log;
};

}  // namespace corvanta
