#pragma once
// Many accounts' mirror outcomes folded into the one the store reports.

#include <string>
#include <utility>

#include "store/storage/directory_mirror.h"

namespace corvanta {

// The mirror outcome of many accounts' operations (a batch of deletions,
// a chunk of appends). Every failure counts: the first is reported with how
// many there were in all, so neither a later success nor a later failure
// hides it. Without a failure the last outcome stands.
class MirrorTally {
 public:
  void Add(MirrorOutcome outcome) {
    if (outcome.failed()) {
      if (failures_++ == 0) outcome_ = std::move(outcome);
    } else if (failures_ == 0) {
      outcome_ = std::move(outcome);
    }
  }
  MirrorOutcome Result() const {
    MirrorOutcome result = outcome_;
    if (failures_ > 1)
      result.message +=
          " " + std::to_string(failures_) + " directory entries in all were not updated.";
    return result;
  }

 private:
  MirrorOutcome outcome_;
  int failures_ = 0;
};

}  // namespace corvanta
