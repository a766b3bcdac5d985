// db test [CONNECTION] | create-tables | drop-tables | convert-to-db | convert-to-files
//
// The account database of a local installation: the connection test, the
// tables, and moving the domains and accounts between the files and the
// database (storage_conversion.h). The connection is the settings'
// AccountDBConnection ("DSN;username;password"), which "settings set" changes.

#include "app/ctl/ctl_commands.h"
#include "app/ctl/ctl_session.h"
#include "app/ctl/ctl_texts.h"
#include "store/storage/storage_conversion.h"

namespace corvanta::ctl {
namespace {

int Tables(CtlSession& session, bool create) {
  CtlOutput& output = session.Output();
  Store& store = session.GetStore();
  if (Status connected = store.ConnectAccountDb(); !connected.ok())
    return output.Fail(connected.message());
  bool done = false;
  std::string why;
  store.WithAccountDb([&](AccountDbLibrary& db) {
    done = create ? db.CreateTables() : db.DropTables();
    if (!done) why = db.LastError();
  });
  if (!done)
    return output.Fail((create ? Texts().cODBCTablesErr : Texts().cODBCTablesRErr) + " " + why);
  output.Out() << (create ? Texts().cODBCTablesOk : Texts().cODBCTablesROk) << "\n";
  return kExitOk;
}

int Test(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  Store& store = session.GetStore();
  const std::string connection =
      args.empty() ? store.Settings().Record().Get(settings_fields::AccountDBConnection)
                   : args.front();
  if (Status loaded = store.LoadAccountDb(); !loaded.ok()) return output.Fail(loaded.message());
  bool works = false;
  std::string why;
  store.WithAccountDb([&](AccountDbLibrary& db) { works = db.CheckConnection(connection, why); });
  if (!works) return output.Fail(why);
  output.Out() << Texts().cODBCTestOk << "\n";
  return kExitOk;
}

int Convert(CtlSession& session, bool to_database) {
  CtlOutput& output = session.Output();
  Store& store = session.GetStore();
  const Status converted = to_database ? ConvertToDatabase(store) : ConvertToFiles(store);
  if (!converted.ok()) {
    if (to_database && converted.message() == kDatabaseNotEmpty)
      return output.Fail(Texts().cODBCAlreadyData);
    return output.Fail(Texts().cConversionError + " " + converted.message());
  }
  output.Out() << (to_database ? Texts().cConvertToDBOk : Texts().cConvertToQuormOk) << "\n";
  return kExitOk;
}

}  // namespace

int RunDb(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  if (session.Remote()) return output.Usage("db works on a local installation only");
  if (args.empty())
    return output.Usage(
        "db needs test, create-tables, drop-tables, convert-to-db or convert-to-files");
  const std::string& verb = args.front();
  const Arguments rest = args.subspan(1);
  if (verb == "test" && rest.size() <= 1) return Test(session, rest);
  if (!rest.empty()) return output.Usage("db " + verb + " takes no arguments");
  if (verb == "create-tables") return Tables(session, true);
  if (verb == "drop-tables") return Tables(session, false);
  if (verb == "convert-to-db") return Convert(session, true);
  if (verb == "convert-to-files") return Convert(session, false);
  return output.Usage("unknown db command \"" + verb + "\"");
}

}  // namespace corvanta::ctl
