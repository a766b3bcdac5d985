#pragma once
// The content filter tests' installation: a store on a private folder
// reached through the console's Operations, locally or (after Remote())
// through an admind serving another folder, so every operation runs the
// same way in both modes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "admind/admind_test_support.h"
#include "link/operations.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "policies/content_filter_vocabulary.h"
#include "policies/content_filters.h"
#include "policies/operations_filter_files.h"
#include "store/server_layout.h"

namespace corvanta::testing {

class QuietFilterMessages final : public OperationMessages {
 public:
  std::string Text(OperationText) const override { return "error"; }
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  void ShowInformation(std::string_view) override {}
  bool AskYesNo(std::string_view) override { return false; }
  std::vector<std::string> errors;
};

class FilterFixture : public ::testing::Test {
 protected:
  FilterFixture()
      : installation_(dir_.Folder()),
        link_(installation_.locks),
        local_(link_, installation_.store, no_services_, messages_),
        files_(std::make_unique<OperationsFilterFiles>(local_)),
        store_(std::make_unique<ContentFilterStore>(*files_)) {}

  // From here on the store works on an admind's installation.
  void Remote() {
    server_ = std::make_unique<AdmindServer>();
    console_ = std::make_unique<ConsoleSide>();
    ASSERT_TRUE(console_->LogOn(server_->Port()));
    remote_ = std::make_unique<Operations>(console_->link, console_->installation->store,
                                           no_services_, messages_);
    remote_->SetRemoteMode(true);
    files_ = std::make_unique<OperationsFilterFiles>(*remote_);
    store_ = std::make_unique<ContentFilterStore>(*files_);
  }
  bool IsRemote() const { return server_ != nullptr; }

  // The folder the files really are in (the server's when remote).
  std::string Config() {
    return server_ ? server_->Installation().layout.Paths.ConfigDir
                   : installation_.layout.Paths.ConfigDir;
  }
  std::string FileBytes(const std::string& name) {
    const FileContent content = ReadFileBytes(Config() + name);
    return content.outcome == ReadOutcome::Read ? content.data : std::string("(absent)");
  }
  bool Exists(const std::string& name) { return FileBytes(name) != "(absent)"; }
  void PutFile(const std::string& name, std::string_view data) {
    ASSERT_TRUE(EnsureFolder(Config()));
    ASSERT_TRUE(WriteFileAtomic(Config() + name, data).ok());
  }

  ContentFilterStore& Store() { return *store_; }

  TempDir dir_;
  FolderInstallation installation_;
  LinkSession link_;
  NoServiceChannel no_services_;
  QuietFilterMessages messages_;
  Operations local_;
  std::unique_ptr<AdmindServer> server_;
  std::unique_ptr<ConsoleSide> console_;
  std::unique_ptr<Operations> remote_;
  std::unique_ptr<OperationsFilterFiles> files_;
  std::unique_ptr<ContentFilterStore> store_;
};

// The parameter names of the tests that run in both modes.
inline std::string ModeName(const ::testing::TestParamInfo<bool>& param) {
  return param.param ? "Remote" : "Local";
}

// A filter record whose every byte is set (reserved ranges included), so a
// change to another record that touched it would show.
inline ContentFilterRecord PatternFilter(std::uint8_t seed, std::string_view title) {
  ContentFilterRecord record;
  for (std::size_t i = 0; i < record.bytes.size(); ++i)
    record.bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  record.Set(content_filter::Title, title);
  record.Set(content_filter::ConditionFileName, "");
  record.Set(content_filter::ActionFileName, "");
  record.Set(content_filter::HasActionFile, false);
  return record;
}

}  // namespace corvanta::testing
