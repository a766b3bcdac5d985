#pragma once
// The account database's set-up tasks: the connection test, creating and
// dropping the tables, and moving the domains and accounts between the
// files and the database (storage_conversion.h). corvanta-ctl runs them on
// its own installation with RunAccountDbTask; on a server it asks admind,
// as a pseudo path of CmdDownloadFile, and AccountDbEngine (link/server/)
// runs the same function on the server's installation:
//
//   "\x10*" task                   with the server's AccountDBConnection
//   "\x10*" task "=" connection    test, create or drop with this connection
//
// task is one letter (AccountDbTask). The conversions always use the
// server's own connection. The reply is text: the result digit
// (AccountDbResult) and a line feed, then the reason of a failure.
//
// The connection text holds a password: it travels only inside the
// enciphered request, is never logged, and a reason that repeats the
// password is sent with the password masked.

#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "store/storage/store.h"

namespace corvanta {

class Operations;

enum class AccountDbTask : char {
  Test = 'T',
  CreateTables = 'C',
  DropTables = 'D',
  ConvertToDatabase = 'B',
  ConvertToFiles = 'F',
};

struct AccountDbRequest {
  AccountDbTask task = AccountDbTask::Test;
  // Test, CreateTables and DropTables only; nothing: the installation's
  // AccountDBConnection.
  std::optional<std::string> connection;
  friend bool operator==(const AccountDbRequest&, const AccountDbRequest&) = default;
};

enum class AccountDbResult : char {
  Done = '0',
  // The task did not start: the library or the connection failed, or it
  // was refused; `reason` is the whole text.
  NotStarted = '1',
  // The task failed; `reason` is the driver's or the conversion's reason.
  Failed = '2',
  // A conversion into a database that already holds records.
  DatabaseNotEmpty = '3',
};

struct AccountDbOutcome {
  AccountDbResult result = AccountDbResult::Done;
  std::string reason;
  bool ok() const { return result == AccountDbResult::Done; }
  friend bool operator==(const AccountDbOutcome&, const AccountDbOutcome&) = default;
};

// The refusal of dropping the tables that hold the installation's accounts.
inline constexpr std::string_view kDatabaseInUse =
    "The domains and accounts of this installation are kept in this database. Convert them to "
    "the file system before dropping its tables.";

// Runs `request` on the installation of `store`. Create and drop connect
// with the request's connection and give the library back to the
// installation's own connection afterwards; the conversions save the
// settings' AccountStorage as storage_conversion.h says.
AccountDbOutcome RunAccountDbTask(Store& store, const AccountDbRequest& request);

// The encoded pseudo path (root "0" included); nothing when the connection
// text does not fit the request.
std::optional<std::string> AccountDbPath(const AccountDbRequest& request);
// The request of a pseudo path (without the root); nothing when it is not
// such a request.
std::optional<AccountDbRequest> AccountDbRequestOf(std::string_view pseudo_path);

Bytes EncodeAccountDbReply(const AccountDbOutcome& outcome);
// Nothing when `reply` is not such a reply.
std::optional<AccountDbOutcome> DecodeAccountDbReply(std::string_view reply);

// Has the server run `request` on its installation; nothing when the
// request failed (no link, refused, a reply that does not parse). A
// connection text too long for the request is not sent: its outcome says
// so. Remote mode only.
std::optional<AccountDbOutcome> RunRemoteAccountDbTask(Operations& operations,
                                                       const AccountDbRequest& request);

}  // namespace corvanta
