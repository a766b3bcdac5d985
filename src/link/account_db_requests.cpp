/*
 * Runs the account database's set-up tasks on an installation and carries them to a server as a
 * pseudo path of a file download. RunAccountDbTask picks the connection (the request's, or the
 * settings' AccountDBConnection) and hands the work to Test, Tables or Convert. Before returning,
 * it masks the connection text and its password in the reason. On the sending side,
 * RunRemoteAccountDbTask encodes the request with AccountDbPath, downloads that path and parses
 * the text reply with DecodeAccountDbReply. The receiving side parses with AccountDbRequestOf and
 * answers with EncodeAccountDbReply.
 */
#include "link/account_db_requests.h"

#include "link/file_commands.h"
#include "link/operations.h"
#include "store/storage/storage_conversion.h"

namespace corvanta {
namespace {

namespace f = settings_fields;

// Marks a pseudo path as an account database request. AccountDbPath writes it after the root and
// AccountDbRequestOf requires it, so both sides must agree on it.
constexpr std::string_view kPrefix = "\x10*";
// A reason longer than this is cut, so the reply stays far below a frame.
constexpr std::size_t kMaxReasonLength = 4000;
// A password shorter than this is not masked in a reason: masking it would
// garble the words around it and hide nothing worth hiding.
constexpr std::size_t kMinMaskedPassword = 3;

// Only these three tasks accept an explicit connection. A connection given for a conversion is
// refused both when encoding the path and when parsing it.
bool TakesConnection(AccountDbTask task) {
  return task == AccountDbTask::Test || task == AccountDbTask::CreateTables ||
         task == AccountDbTask::DropTables;
}

// Tries each enumerator in turn, so an unknown letter gives nothing rather than an out-of-range
// AccountDbTask.
std::optional<AccountDbTask> TaskOf(char letter) {
  for (const AccountDbTask task :
       {AccountDbTask::Test, AccountDbTask::CreateTables, AccountDbTask::DropTables,
        AccountDbTask::ConvertToDatabase, AccountDbTask::ConvertToFiles})
    if (static_cast<char>(task) == letter) return task;
  return std::nullopt;
}

// Same search for the result digit, so a reply whose first character is no known result is
// rejected.
std::optional<AccountDbResult> ResultOf(char digit) {
  for (const AccountDbResult result : {AccountDbResult::Done, AccountDbResult::NotStarted,
                                       AccountDbResult::Failed, AccountDbResult::DatabaseNotEmpty})
    if (static_cast<char>(result) == digit) return result;
  return std::nullopt;
}

// `reason` with the password of `connection` ("DSN;username;password")
// and the whole text masked wherever they appear.
std::string Masked(std::string reason, std::string_view connection) {
  // The search resumes three past each match (the length of "***"), so a replacement is never
  // searched again. A secret shorter than kMinMaskedPassword is left untouched.
  const auto mask = [&reason](std::string_view secret) {
    if (secret.size() < kMinMaskedPassword) return;
    for (std::size_t at = reason.find(secret); at != std::string::npos;
         at = reason.find(secret, at + 3))
      reason.replace(at, secret.size(), "***");
  };
  // The whole text is masked first, then the password. With "dsn;sa;secret", a reason quoting all
  // of it becomes "***", and "secret" alone becomes "***". The password is everything after the
  // second ';'; with fewer than two ';' only the whole text is masked.
  mask(connection);
  const std::size_t first = connection.find(';');
  const std::size_t second =
      first == std::string_view::npos ? first : connection.find(';', first + 1);
  if (second != std::string_view::npos) mask(connection.substr(second + 1));
  return reason;
}

AccountDbOutcome Tables(Store& store, AccountDbTask task, const std::string& connection) {
  const std::string in_use = store.Settings().Record().Get(f::AccountDBConnection);
  // Dropping is refused before the library is even loaded when the installation keeps its accounts
  // in the database and the request names exactly that connection text.
  if (task == AccountDbTask::DropTables && store.UsesDatabase() && connection == in_use)
    return {AccountDbResult::NotStarted, std::string(kDatabaseInUse)};
  if (Status loaded = store.LoadAccountDb(); !loaded.ok())
    return {AccountDbResult::NotStarted, loaded.message()};
  AccountDbOutcome outcome;
  // outcome stays Done with an empty reason unless the connect or the task fails. The library is
  // the store's, so it is reconnected to in_use afterwards when the installation uses the
  // database; that reconnect's result is ignored.
  store.WithAccountDb([&](AccountDbLibrary& db) {
    if (!db.Connect(connection)) {
      outcome = {AccountDbResult::NotStarted, db.LastError()};
    } else {
      const bool done = task == AccountDbTask::CreateTables ? db.CreateTables() : db.DropTables();
      if (!done) outcome = {AccountDbResult::Failed, db.LastError()};
    }
    // The installation's own connection comes back for its next operation.
    if (store.UsesDatabase() && connection != in_use) (void)db.Connect(in_use);
  });
  return outcome;
}

// A library that fails to load is NotStarted; a failed check is Failed, with the reason
// CheckConnection wrote into why.
AccountDbOutcome Test(Store& store, const std::string& connection) {
  if (Status loaded = store.LoadAccountDb(); !loaded.ok())
    return {AccountDbResult::NotStarted, loaded.message()};
  bool works = false;
  std::string why;
  store.WithAccountDb([&](AccountDbLibrary& db) { works = db.CheckConnection(connection, why); });
  if (!works) return {AccountDbResult::Failed, why};
  return {};
}

// Conversions take no connection. A to-database failure whose message equals kDatabaseNotEmpty
// becomes DatabaseNotEmpty so the caller can tell it apart; every other failure is Failed.
AccountDbOutcome Convert(Store& store, bool to_database) {
  const Status converted = to_database ? ConvertToDatabase(store) : ConvertToFiles(store);
  if (converted.ok()) return {};
  if (to_database && converted.message() == kDatabaseNotEmpty)
    return {AccountDbResult::DatabaseNotEmpty, converted.message()};
  return {AccountDbResult::Failed, converted.message()};
}

}  // namespace

AccountDbOutcome RunAccountDbTask(Store& store, const AccountDbRequest& request) {
  // For the conversions this value is used only for masking the reason.
  const std::string connection =
      request.connection.value_or(store.Settings().Record().Get(f::AccountDBConnection));
  AccountDbOutcome outcome;
  switch (request.task) {
    case AccountDbTask::Test:
      outcome = Test(store, connection);
      break;
    case AccountDbTask::CreateTables:
    case AccountDbTask::DropTables:
      outcome = Tables(store, request.task, connection);
      break;
    case AccountDbTask::ConvertToDatabase:
    case AccountDbTask::ConvertToFiles:
      outcome = Convert(store, request.task == AccountDbTask::ConvertToDatabase);
      break;
  }
  // Every outcome is masked here, the conversions' included, before its reason is returned or
  // encoded into a reply.
  outcome.reason = Masked(std::move(outcome.reason), connection);
  return outcome;
}

std::optional<std::string> AccountDbPath(const AccountDbRequest& request) {
  // For example, CreateTables with connection "dsn;u;pw" gives "0", the prefix, then "C=dsn;u;pw".
  std::string path = "0" + std::string(kPrefix) + static_cast<char>(request.task);
  if (request.connection) {
    if (!TakesConnection(request.task)) return std::nullopt;
    path += "=" + *request.connection;
  }
  // The whole path, root included, must fit CmdDownloadFile's ServerPath. Otherwise nothing is
  // returned, which RunRemoteAccountDbTask turns into a NotStarted outcome.
  if (path.size() > cmd_download_file::ServerPath.Capacity()) return std::nullopt;
  return path;
}

std::optional<AccountDbRequest> AccountDbRequestOf(std::string_view pseudo_path) {
  // Needs the prefix and at least the task letter after it.
  if (!pseudo_path.starts_with(kPrefix) || pseudo_path.size() < kPrefix.size() + 1)
    return std::nullopt;
  pseudo_path.remove_prefix(kPrefix.size());
  const auto task = TaskOf(pseudo_path.front());
  if (!task) return std::nullopt;
  AccountDbRequest request{*task, std::nullopt};
  pseudo_path.remove_prefix(1);
  if (pseudo_path.empty()) return request;
  // Anything after the letter must start with '=' and belong to a task that takes a connection.
  // "C=" yields an empty connection string, not nothing.
  if (pseudo_path.front() != '=' || !TakesConnection(*task)) return std::nullopt;
  request.connection = std::string(pseudo_path.substr(1));
  return request;
}

Bytes EncodeAccountDbReply(const AccountDbOutcome& outcome) {
  // The cut keeps every encoded reply within the length DecodeAccountDbReply accepts. For example,
  // Failed with "timeout" gives "2\ntimeout".
  return std::string(1, static_cast<char>(outcome.result)) + "\n" +
         outcome.reason.substr(0, kMaxReasonLength);
}

std::optional<AccountDbOutcome> DecodeAccountDbReply(std::string_view reply) {
  // Rejects a reply without the digit and line feed, or one whose reason exceeds kMaxReasonLength.
  if (reply.size() < 2 || reply[1] != '\n' || reply.size() - 2 > kMaxReasonLength)
    return std::nullopt;
  AccountDbOutcome outcome;
  const auto result = ResultOf(reply[0]);
  if (!result) return std::nullopt;
  outcome.result = *result;
  outcome.reason = std::string(reply.substr(2));
  // A success carries no reason.
  if (outcome.ok() && !outcome.reason.empty()) return std::nullopt;
  return outcome;
}

std::optional<AccountDbOutcome> RunRemoteAccountDbTask(Operations& operations,
                                                       const AccountDbRequest& request) {
  // Outside remote mode, nothing is returned and no request is made.
  if (!operations.RemoteMode()) return std::nullopt;
  const std::optional<std::string> path = AccountDbPath(request);
  if (!path)
    return AccountDbOutcome{AccountDbResult::NotStarted,
                            "The connection text is too long to send to the server."};
  // A failed download and an unparseable reply both give nothing, so the caller cannot tell them
  // apart.
  const auto reply = operations.DownloadPseudoPath(*path);
  if (!reply) return std::nullopt;
  return DecodeAccountDbReply(*reply);
}

}  // namespace corvanta
