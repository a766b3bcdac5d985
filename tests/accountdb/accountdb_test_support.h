#pragma once
// A database for one test: SQLite's ODBC driver on a private file, or a
// private PostgreSQL server, each behind its own data source name, with the
// project's account database library loaded from the build.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "store/loaded_account_db_library.h"
#include "support/odbc_sources.h"
#include "support/postgres_server.h"
#include "support/temp_dir.h"

namespace corvanta::testing {

inline std::unique_ptr<LoadedAccountDbLibrary> BuiltAccountDbLibrary() {
  return std::make_unique<LoadedAccountDbLibrary>(std::vector<std::string>{CORVANTA_ACCOUNTDB_DIR});
}

// One data source with the project's tables; "sqlite" or "postgresql".
class TestDatabase {
 public:
  // Starts the peer and defines the data source; false with Error() set.
  bool Start(const std::string& kind) {
    const std::string dsn = "corvanta_" + kind;
    if (kind == "postgresql") {
      if (!server_.Start()) return Fail(server_.Error());
      if (!OdbcSources::Instance().AddPostgres(dsn, server_.Port(), PostgresServer::Database()))
        return Fail(OdbcSources::Instance().Error());
      connection_ = dsn + ";" + PostgresServer::User() + ";";
    } else {
      if (!OdbcSources::Instance().AddSqlite(dsn, dir_.Native() + "/accounts.db"))
        return Fail(OdbcSources::Instance().Error());
      connection_ = dsn + ";;";
    }
    return true;
  }
  const std::string& Connection() const { return connection_; }
  const std::string& Error() const { return error_; }
  const TempDir& Dir() const { return dir_; }

 private:
  bool Fail(std::string why) {
    error_ = std::move(why);
    return false;
  }
  TempDir dir_;
  PostgresServer server_;
  std::string connection_;
  std::string error_;
};

inline std::string BackendName(const ::testing::TestParamInfo<std::string>& info) {
  return info.param;
}

}  // namespace corvanta::testing
