#pragma once
// Refused logins counted per client address, across all its sessions.
//
// Each refusal from an address makes the next attempt from it wait longer:
// the base delay, doubled at each further refusal up to the maximum. The
// attempts of one address take turns: each waits for the slot after the
// previous one, so parallel connections guess no faster than one. A
// successful login clears the address; an address quiet for the forget
// time is forgotten. Safe from any thread.

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace corvanta {

class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  using Milliseconds = std::chrono::milliseconds;

  LoginThrottle(Milliseconds base_delay, Milliseconds max_delay, Milliseconds forget_after)
      : base_(base_delay), max_(max_delay), forget_(forget_after) {}

  // How long a login attempt from `address` must wait before it is
  // checked; the attempt takes that slot.
  Milliseconds TakeTurn(const std::string& address);
  // A refused attempt: the refusals counted so far from `address`.
  int Refused(const std::string& address);
  void Accepted(const std::string& address);
  // The delay that follows `refusals` refusals.
  Milliseconds DelayAfter(int refusals) const;

 private:
  struct Source {
    int refusals = 0;
    Clock::time_point next_turn{};
    Clock::time_point last_seen{};
  };
  void Forget(Clock::time_point now);

  const Milliseconds base_, max_, forget_;
  std::mutex mutex_;
  std::map<std::string, Source> sources_;
};

}  // namespace corvanta
