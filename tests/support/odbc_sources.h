#pragma once
// Private ODBC data sources for the tests: an odbcinst.ini naming the
// drivers by their full paths and an odbc.ini with the data sources, in a
// temporary folder that ODBCSYSINI and ODBCINI point to for the rest of the
// test program, so the machine's /etc/odbc*.ini are neither read nor
// touched.

#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace corvanta::testing {

class OdbcSources {
 public:
  // The one set of data sources of the test program.
  static OdbcSources& Instance();

  // The drivers' files as the build found them; "" when not found.
  static std::string SqliteDriver();
  static std::string PostgresDriver();

  // Adds (or replaces) a data source; false with Error() set when the
  // driver is missing.
  bool AddSqlite(std::string_view name, std::string_view database_file);
  bool AddPostgres(std::string_view name, int port, std::string_view database);
  const std::string& Error() const { return error_; }

 private:
  OdbcSources();
  void WriteFiles();

  TempDir dir_;
  std::string sources_;
  std::string error_;
};

}  // namespace corvanta::testing
