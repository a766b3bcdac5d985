/*
 * Stands in for DirectoryMirror in tests. Each MirrorAccount call appends the operation, the
 * domain and the record's Alias to `calls` and reports Written with empty texts, so tests compare
 * `calls` with the Calls they expect.
 */
#pragma once
// A directory mirror that records each call instead of writing a directory.

#include <string>
#include <string_view>
#include <vector>

#include "store/records/account_record.h"
#include "store/storage/directory_mirror.h"

namespace corvanta::testing {

class RecordingDirectoryMirror final : public DirectoryMirror {
 public:
  struct Call {
    MirrorOperation operation;
    std::string domain;
    std::string alias;
    // Defaulted equality compares all three fields, which lets tests compare whole vectors of
    // calls.
    friend bool operator==(const Call&, const Call&) = default;
  };
  MirrorOutcome MirrorAccount(const AccountRecord& record, std::string_view domain,
                              MirrorOperation operation, const AccountRecord*) override {
    calls.push_back({operation, std::string(domain), record.Get(account::common::Alias)});
    return {MirrorResult::Written, "", ""};
  }
  std::vector<Call> calls;
};

}  // namespace corvanta::testing
