/*
 * Refused raises an address's count and pushes back its next slot, TakeTurn hands out successive
 * slots spaced by the delay for that count, and Accepted drops the address; each locks the one
 * mutex.
 */
#include "link/server/login_throttle.h"

#include <algorithm>

namespace corvanta {

LoginThrottle::Milliseconds LoginThrottle::DelayAfter(int refusals) const {
  if (refusals <= 0) return Milliseconds(0);
  Milliseconds delay = base_;
  // Doubles once per refusal after the first, stopping at the cap: a base of 100 ms with three
  // refusals gives 400 ms.
  for (int i = 1; i < refusals && delay < max_; ++i) delay *= 2;
  return std::min(delay, max_);
}

void LoginThrottle::Forget(Clock::time_point now) {
  for (auto it = sources_.begin(); it != sources_.end();) {
    // An entry is kept while its last slot lies ahead, so forgetting never cancels a pending wait.
    if (now - it->second.last_seen > forget_ && now >= it->second.next_turn) {
      it = sources_.erase(it);
    } else {
      ++it;
    }
  }
}

LoginThrottle::Milliseconds LoginThrottle::TakeTurn(const std::string& address) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = Clock::now();
  Forget(now);
  const auto found = sources_.find(address);
  // An address with no refusals waits not at all and takes no slot.
  if (found == sources_.end() || found->second.refusals == 0) return Milliseconds(0);
  Source& source = found->second;
  const Clock::time_point turn = std::max(now, source.next_turn);
  source.next_turn = turn + DelayAfter(source.refusals);
  source.last_seen = now;
  return std::chrono::duration_cast<Milliseconds>(turn - now);
}

int LoginThrottle::Refused(const std::string& address) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = Clock::now();
  Source& source = sources_[address];
  ++source.refusals;
  source.last_seen = now;
  source.next_turn = std::max(source.next_turn, now + DelayAfter(source.refusals));
  return source.refusals;
}

void LoginThrottle::Accepted(const std::string& address) {
  std::lock_guard lock(mutex_);
  sources_.erase(address);
}

}  // namespace corvanta
