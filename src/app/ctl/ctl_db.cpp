// db test [CONNECTION] | create-tables | drop-tables | convert-to-db | convert-to-files
//
// The account database of the installation: the connection test, the
// tables, and moving the domains and accounts between the files and the
// database (storage_conversion.h). The connection is the settings'
// AccountDBConnection ("DSN;username;password"), which "settings set" changes.
// Locally the tasks run with the installation's store; remotely the server
// runs them on its own installation (account_db_requests.h), and a
// conversion there switches the server's AccountStorage. Drop-tables is
// refused while the installation keeps its accounts in that database.

#include "app/ctl/ctl_commands.h"
#include "app/ctl/ctl_session.h"
#include "app/ctl/ctl_texts.h"
#include "link/account_db_requests.h"

namespace corvanta::ctl {
namespace {

// What the task's success prints, and the text a failure of the task
// itself starts with.
struct TaskTexts {
  std::string done;
  std::string failed;
};

TaskTexts TextsOf(AccountDbTask task) {
  switch (task) {
    case AccountDbTask::Test:
      return {Texts().cODBCTestOk, {}};
    case AccountDbTask::CreateTables:
      return {Texts().cODBCTablesOk, Texts().cODBCTablesErr};
    case AccountDbTask::DropTables:
      return {Texts().cODBCTablesROk, Texts().cODBCTablesRErr};
    case AccountDbTask::ConvertToDatabase:
      return {Texts().cConvertToDBOk, Texts().cConversionError};
    case AccountDbTask::ConvertToFiles:
      return {Texts().cConvertToQuormOk, Texts().cConversionError};
  }
  return {};
}

int Run(CtlSession& session, const AccountDbRequest& request) {
  CtlOutput& output = session.Output();
  std::optional<AccountDbOutcome> outcome;
  if (session.Remote()) {
    outcome = RunRemoteAccountDbTask(session.Ops(), request);
    if (!outcome) return output.Fail("The server did not run the database command.");
  } else {
    outcome = RunAccountDbTask(session.GetStore(), request);
  }
  const TaskTexts texts = TextsOf(request.task);
  const bool conversion = request.task == AccountDbTask::ConvertToDatabase ||
                          request.task == AccountDbTask::ConvertToFiles;
  switch (outcome->result) {
    case AccountDbResult::Done:
      output.Out() << texts.done << "\n";
      return kExitOk;
    case AccountDbResult::DatabaseNotEmpty:
      return output.Fail(Texts().cODBCAlreadyData);
    case AccountDbResult::NotStarted:
      // A conversion names every failure as one.
      if (!conversion) return output.Fail(outcome->reason);
      break;
    case AccountDbResult::Failed:
      break;
  }
  if (texts.failed.empty()) return output.Fail(outcome->reason);
  return output.Fail(texts.failed + " " + outcome->reason);
}

}  // namespace

int RunDb(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  if (args.empty())
    return output.Usage(
        "db needs test, create-tables, drop-tables, convert-to-db or convert-to-files");
  const std::string& verb = args.front();
  const Arguments rest = args.subspan(1);
  if (verb == "test" && rest.size() <= 1) {
    AccountDbRequest request{AccountDbTask::Test, std::nullopt};
    if (!rest.empty()) request.connection = rest.front();
    return Run(session, request);
  }
  if (!rest.empty()) return output.Usage("db " + verb + " takes no arguments");
  if (verb == "create-tables") return Run(session, {AccountDbTask::CreateTables, std::nullopt});
  if (verb == "drop-tables") return Run(session, {AccountDbTask::DropTables, std::nullopt});
  if (verb == "convert-to-db")
    return Run(session, {AccountDbTask::ConvertToDatabase, std::nullopt});
  if (verb == "convert-to-files")
    return Run(session, {AccountDbTask::ConvertToFiles, std::nullopt});
  return output.Usage("unknown db command \"" + verb + "\"");
}

}  // namespace corvanta::ctl
