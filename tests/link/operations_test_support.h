/*
 * Lets a test run an Operations object against the console installation, either locally or through
 * a LinkSession to a ScriptedPeer on loopback. The peer thread records every request under a mutex
 * and answers it either with a test's own function or with InstallationServer. InstallationServer
 * reads the command code and runs the matching store, resolver, channel or file routine on the
 * server installation. RecordedMessages stands in for the console's dialogs so that errors,
 * information and questions can be checked. A test calls Serve or ServeInstallation, then Remote,
 * then the operations, then Finish, and only after that reads Requests as complete.
 */
#pragma once
// Fixture of the operations tests: a console installation (local mode works
// on it), a server installation, and a scripted peer that answers the
// console's commands either from a script or from the server installation,
// the way a server runs the local routines on its own files. The same
// operation can so be run both ways on the same data and the results
// compared.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "link/account_commands.h"
#include "link/domain_commands.h"
#include "link/file_commands.h"
#include "link/operations.h"
#include "link/server_path.h"
#include "link/service_commands.h"
#include "link/settings_commands.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell/strings/message_texts.h"
#include "store/resolution/address_resolver.h"
#include "store/storage_test_support.h"
#include "support/scripted_peer.h"

namespace corvanta::testing {

// Messages as the console would show them, with the texts of its string
// table; every box is recorded, and questions get `answer`.
class RecordedMessages : public OperationMessages {
 public:
  // Each id is mapped to a field of texts, so a test that replaces those strings changes exactly
  // what the operations show.
  std::string Text(OperationText id) const override {
    switch (id) {
      case OperationText::FileIOError:
        return texts.cCommandErr;
      case OperationText::RemoteOperationError:
        return texts.cCommandTCPErr;
      case OperationText::RemoteBackupQuestion:
        return texts.cRemoteBackupQuestion;
      case OperationText::BackupSuccessful:
        return texts.cBackupOk;
      case OperationText::BackupFailure:
        return texts.cBackupError;
    }
    // Reached only for a value outside the named enumerators.
    return {};
  }
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  void ShowInformation(std::string_view text) override { information.emplace_back(text); }
  // Every question is recorded, and all of them get the same reply; answer defaults to yes.
  bool AskYesNo(std::string_view text) override {
    questions.emplace_back(text);
    return answer;
  }

  TMessageTexts texts;
  std::vector<std::string> errors;
  std::vector<std::string> information;
  std::vector<std::string> questions;
  bool answer = true;
};

// A buffer shorter than four bytes, or one whose code cannot be read, gives 0, which falls to the
// refusing default case in Answer.
inline std::int32_t CodeOf(std::string_view buffer) {
  return buffer.size() < 4 ? 0 : ResultCodeOf(buffer).value_or(0);
}

// Pads short buffers to four bytes, then overwrites those bytes with the little-endian result;
// WithResult({}, 0) + "BACKUP" is thus four zero bytes followed by the data.
inline Bytes WithResult(Bytes buffer, std::int32_t result) {
  if (buffer.size() < 4) buffer.resize(4, '\0');
  StoreLE<std::int32_t>(reinterpret_cast<std::uint8_t*>(buffer.data()), result);
  return buffer;
}

// Loads raw request bytes into a typed buffer, so a reply can be built by editing the request's
// own fields.
template <typename Buffer>
Buffer RequestAs(std::string_view request) {
  Buffer buffer;
  buffer.Assign(request);
  return buffer;
}

// The server's side of the commands the tests use, run on an installation
// with its store; anything else is refused.
class InstallationServer {
 public:
  // Holds a reference to the installation, which must outlive this server; the resolver works on
  // that installation's store.
  explicit InstallationServer(StoreInstallation& install)
      : install_(install), resolver_(install.store) {}

  Bytes Answer(std::string_view request) {
    Store& store = install_.store;
    const ServerPaths& paths = install_.layout.Paths;
    switch (CodeOf(request)) {
      // The request's content is ignored; the reply is the current record with result 0.
      case CmdGetSettings: {
        SettingsBuffer reply(0);
        reply.Set(cmd_settings::Settings, install_.Record().View());
        return Bytes(reply.View());
      }
      case CmdSaveSettings: {
        const auto buffer = RequestAs<SettingsBuffer>(request);
        // The record is replaced before saving, and the result code reports whether the save
        // succeeded.
        install_.Record().Assign(buffer.Get(cmd_settings::Settings));
        return Result(request, store.Settings().SaveSettings().ok());
      }
      case CmdOpenAccountList: {
        using namespace cmd_open_account_list;
        auto buffer = RequestAs<OpenAccountListBuffer>(request);
        // cursor_ persists across requests, so open, next and close must arrive in that order; a
        // failed open reports a count of 0.
        const bool opened =
            store.BeginAccounts(cursor_, buffer.Get(DomainName), buffer.Get(FilterMode),
                                buffer.Get(FilterText), buffer.Get(Skip));
        buffer.Set(AccountCount, static_cast<std::int32_t>(opened ? cursor_.Count() : 0));
        return Result(buffer.View(), opened);
      }
      case CmdNextAccount: {
        using namespace cmd_next_account;
        // The reply carries result 0 either way; only NoMore, or the record with its position,
        // tells the two cases apart.
        NextAccountBuffer buffer(0);
        if (store.NextAccount(cursor_)) {
          buffer.Set(NoMore, std::uint8_t{1});
        } else {
          buffer.Set(Account, cursor_.Record().View());
          buffer.Set(Position, static_cast<std::int32_t>(cursor_.Index()));
        }
        return Bytes(buffer.View());
      }
      case CmdCloseAccountList:
        store.EndAccounts(cursor_);
        return Result(request, true);
      case CmdCountUserAccounts: {
        auto buffer = RequestAs<CountUserAccountsBuffer>(request);
        buffer.Set(cmd_count_user_accounts::Count,
                   static_cast<std::int32_t>(
                       store.CountUserAccounts(buffer.Get(cmd_count_user_accounts::DomainName))));
        return Result(buffer.View(), true);
      }
      case CmdRegisterDomainName: {
        const auto buffer = RequestAs<RegisterDomainNameBuffer>(request);
        return Result(request,
                      store.CheckNewDomain(buffer.Get(cmd_register_domain_name::DomainName)));
      }
      case CmdSaveAccountByAddress: {
        using namespace cmd_save_account_by_address;
        const auto buffer = RequestAs<SaveAccountByAddressBuffer>(request);
        const RecordSave saved = store.SaveAccountByAddress(
            buffer.Get(Address), AccountRecord::FromBytes(buffer.Get(Account)));
        return Result(request, saved.ok());
      }
      case CmdResolveAddress: {
        using namespace cmd_resolve_address;
        auto buffer = RequestAs<ResolveAddressBuffer>(request);
        // An unknown address is not a failure: the result stays 0, and Account is filled only when
        // Found is 1.
        const auto found = resolver_.LookupAccount(buffer.Get(Address), false);
        buffer.Set(Found, static_cast<std::uint8_t>(found ? 1 : 0));
        if (found) buffer.Set(Account, found->record.View());
        return Result(buffer.View(), true);
      }
      case CmdCheckAliasFree: {
        using namespace cmd_check_alias_free;
        auto buffer = RequestAs<CheckAliasFreeBuffer>(request);
        // The answer travels in the AliasFree byte; the result is always 0.
        const bool free = resolver_.CheckAliasFree(buffer.Get(DomainName), buffer.Get(Alias));
        buffer.Set(AliasFree, static_cast<std::uint8_t>(free ? 1 : 0));
        return Result(buffer.View(), true);
      }
      case CmdCheckLoginConflict: {
        using namespace cmd_check_login_conflict;
        auto buffer = RequestAs<CheckLoginConflictBuffer>(request);
        const bool conflict = resolver_.CheckMailboxConflict(
            buffer.Get(Mailbox), buffer.Get(Password), buffer.Get(Alias), buffer.Get(DomainIndex));
        buffer.Set(Conflict, static_cast<std::uint8_t>(conflict ? 1 : 0));
        return Result(buffer.View(), true);
      }
      case CmdPostServiceMessage: {
        using namespace cmd_post_service_message;
        const auto buffer = RequestAs<PostServiceMessageBuffer>(request);
        const bool delivered = install_.channel.SendServiceMessage(
            static_cast<ServiceKind>(buffer.Get(Service)), buffer.Get(Message),
            buffer.Get(FirstParameter), buffer.Get(SecondParameter));
        return Result(request, delivered);
      }
      case CmdDownloadFile: {
        const auto buffer = RequestAs<DownloadFileBuffer>(request);
        // The path is decoded against the server's layout; a file that cannot be read gives result
        // 1 with no data, otherwise the data follows the four result bytes.
        const std::string path = DecodeServerPath(buffer.Get(cmd_download_file::ServerPath), paths);
        const FileContent file = ReadFileBytes(path);
        if (file.outcome != ReadOutcome::Read) return Result({}, false);
        return Result({}, true) + file.data;
      }
      case CmdUploadFile: {
        // The file bytes follow a fixed-length header; the delete flag fails on a missing file,
        // and otherwise the folder is created before the atomic write.
        const auto header = RequestAs<CommandBuffer<cmd_upload_file::kHeaderLength>>(request);
        const std::string path = DecodeServerPath(header.Get(cmd_upload_file::ServerPath), paths);
        if (header.Get(cmd_upload_file::DeleteFile))
          return Result({}, FileExists(path) && RemoveFile(path));
        EnsureFolder(ExtractFilePath(path));
        return Result({},
                      WriteFileAtomic(path, request.substr(cmd_upload_file::kHeaderLength)).ok());
      }
      case CmdFindFreeFileName: {
        using namespace cmd_find_free_file_name;
        auto buffer = RequestAs<FindFreeFileNameBuffer>(request);
        const std::string folder = DecodeServerPath(buffer.Get(Folder), paths);
        const auto numbered =
            ServerLayout::MakeNumberedFileName(folder, buffer.Get(Suffix), buffer.Get(FirstNumber));
        if (!numbered) return Result(buffer.View(), false);
        // The chosen name is encoded back into server-path form, together with the number it used.
        buffer.Set(ChosenName, EncodeServerPath(JoinPath(folder, numbered->name), paths));
        buffer.Set(NumberUsed, static_cast<std::int32_t>(numbered->number));
        return Result(buffer.View(), true);
      }
      default:
        // An unknown code is echoed back with result 1.
        return Result(request, false);
    }
  }

 private:
  // The buffer with ResultCode 0 or 1.
  static Bytes Result(std::string_view buffer, bool ok) {
    return WithResult(Bytes(buffer), ok ? 0 : 1);
  }

  StoreInstallation& install_;
  AddressResolver resolver_;
  AccountCursor cursor_;
};

class OperationsFixture : public ::testing::Test {
 protected:
  using Answer = std::function<Bytes(const Bytes& request)>;

  // The temp folder exists only because a placeholder file is written into it before the link is
  // pointed there.
  OperationsFixture() {
    using namespace std::chrono_literals;
    link_.Limits.io = 5s;
    link_.SetReplyWaitPolls(5000);
    console_.Write("temp/.keep", "");
    link_.SetTempFolder(console_.Folder("temp/"));
  }

  // Also called between cases in looping tests, so every connection is closed and its peer joined.
  void TearDown() override { Finish(); }

  // Connects to a peer that answers every request with `answer(request)`,
  // and after `limit` requests (when not negative) closes the connection
  // instead of answering. Requests() starts empty again.
  void Serve(Answer answer, int limit = -1) {
    {
      // Cleared under the lock because the peer thread appends to the list.
      std::lock_guard<std::mutex> lock(requests_lock_);
      requests_.clear();
    }
    // served counts from 0, so with limit 4 four requests are answered and the fifth is recorded
    // but unanswered before the connection closes; with -1 the count never matches.
    peer_.Serve([this, answer, limit](PeerConnection& peer) {
      for (int served = 0;; ++served) {
        const auto request = peer.ReadRequest();
        // A missing request means the console closed the connection, which ends the thread.
        if (!request) return;
        {
          std::lock_guard<std::mutex> lock(requests_lock_);
          requests_.push_back(*request);
        }
        if (served == limit) return;
        peer.SendReply(answer(*request));
      }
    });
    // Lets Finish join only a peer that was actually started.
    serving_ = true;
    ASSERT_TRUE(link_.ConnectToServer("127.0.0.1", peer_.Port(), false, "", 0));
  }

  // Connects to a peer that runs the commands on the server installation.
  void ServeInstallation(int limit = -1) {
    Serve([this](const Bytes& request) { return server_api_.Answer(request); }, limit);
  }

  // Only the mode changes; any connection stays open, and local mode ignores it.
  void Remote() { operations_.SetRemoteMode(true); }
  void Local() { operations_.SetRemoteMode(false); }

  // Ends the connection and waits for the peer; the requests are complete.
  void Finish() {
    // Closing first ends the peer's pending read, so Join can return.
    link_.CloseConnection();
    if (serving_) peer_.Join();
    serving_ = false;
  }

  // Returns a copy taken under the lock.
  std::vector<Bytes> Requests() {
    std::lock_guard<std::mutex> lock(requests_lock_);
    return requests_;
  }
  std::vector<std::int32_t> RequestCodes() {
    std::vector<std::int32_t> codes;
    for (const Bytes& request : Requests()) codes.push_back(CodeOf(request));
    return codes;
  }

  // Members are initialized in declaration order, so each one stays below the members it
  // references: server_api_ after server_, link_ after console_, and operations_ last of all.
  StoreInstallation console_;
  StoreInstallation server_;
  // Answers requests against server_ for ServeInstallation.
  InstallationServer server_api_{server_};
  ScriptedPeer peer_;
  LinkSession link_{console_.locks};
  RecordedMessages messages_;
  AddressResolver console_resolver_{console_.store};
  Operations operations_{link_, console_.store, console_.channel, messages_, &console_resolver_};

 private:
  // Guards requests_, which the peer thread writes and the test thread reads.
  std::mutex requests_lock_;
  std::vector<Bytes> requests_;
  bool serving_ = false;
};

}  // namespace corvanta::testing
