/*
 * Keeps the test program's ODBC configuration in one temporary folder: the constructor writes both
 * ini files and points ODBCSYSINI and ODBCINI at them. Each Add call stores a section in a
 * process-wide map and rewrites both files from scratch. Driver paths come from build-time macros,
 * and a missing macro yields "", which makes the matching Add fail.
 */
#include "support/odbc_sources.h"

#include <stdlib.h>

#include <map>

namespace corvanta::testing {
namespace {

// Data source name -> its section of odbc.ini.
std::map<std::string, std::string>& Sections() {
  // Keyed by source name, so adding a name again replaces its section; iteration is in name order,
  // so odbc.ini lists the sources alphabetically.
  static std::map<std::string, std::string> sections;
  return sections;
}

}  // namespace

OdbcSources& OdbcSources::Instance() {
  // Built on first use, so the files and environment variables appear at the first Instance()
  // call.
  static OdbcSources sources;
  return sources;
}

std::string OdbcSources::SqliteDriver() {
#ifdef CORVANTA_SQLITE_ODBC_DRIVER
  return CORVANTA_SQLITE_ODBC_DRIVER;
#else
  return {};
#endif
}

std::string OdbcSources::PostgresDriver() {
#ifdef CORVANTA_POSTGRES_ODBC_DRIVER
  return CORVANTA_POSTGRES_ODBC_DRIVER;
#else
  return {};
#endif
}

OdbcSources::OdbcSources() {
  // The files exist before the environment variables point at them.
  WriteFiles();
  ::setenv("ODBCSYSINI", dir_.Native().c_str(), 1);
  ::setenv("ODBCINI", (dir_.Native() + "/odbc.ini").c_str(), 1);
}

void OdbcSources::WriteFiles() {
  std::string drivers;
  // Only drivers the build found get a section, so odbcinst.ini may be empty.
  if (!SqliteDriver().empty()) drivers += "[CorvantaSQLite3]\nDriver=" + SqliteDriver() + "\n\n";
  if (!PostgresDriver().empty())
    drivers += "[CorvantaPostgreSQL]\nDriver=" + PostgresDriver() + "\n\n";
  dir_.Write("odbcinst.ini", drivers);
  std::string sources;
  // Each section text ends in "\n", so the extra "\n" leaves a blank line between sections.
  for (const auto& [name, section] : Sections()) sources += "[" + name + "]\n" + section + "\n";
  dir_.Write("odbc.ini", sources);
}

bool OdbcSources::AddSqlite(std::string_view name, std::string_view database_file) {
  if (SqliteDriver().empty()) {
    error_ = "SQLite's ODBC driver (libsqliteodbc) was not found when the tests were built.";
    return false;
  }
  // A writer waits up to 10 s for another's lock instead of failing at once.
  Sections()[std::string(name)] = "Driver=CorvantaSQLite3\nDatabase=" + std::string(database_file) +
                                  "\nTimeout=10000\nJournalMode=WAL\nSyncPragma=NORMAL\n";
  // Both files are rewritten, so a connection opened afterwards sees the new source.
  WriteFiles();
  return true;
}

bool OdbcSources::AddPostgres(std::string_view name, int port, std::string_view database) {
  if (PostgresDriver().empty()) {
    error_ = "PostgreSQL's ODBC driver (odbc-postgresql) was not found when the tests were built.";
    return false;
  }
  // The host is always loopback; only the port and the database name come from the caller.
  Sections()[std::string(name)] =
      "Driver=CorvantaPostgreSQL\nServername=127.0.0.1\nPort=" + std::to_string(port) +
      "\nDatabase=" + std::string(database) + "\n";
  WriteFiles();
  return true;
}

}  // namespace corvanta::testing
