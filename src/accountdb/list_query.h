#pragma once
// A query tried on a data source of its own (store/account_db_query.h): a
// mailing list's member query, run from the list's editor so the
// administrator sees what the list would get.

#include <string>
#include <string_view>

namespace corvanta::accountdb {

// Connects with `connection` ("DSN;username;password"), runs `sql` in a
// transaction that is rolled back whatever the statement did, and puts at
// most `limit` rows into `text`: one line per row ended by CR LF, the
// columns joined by ";", NULL as nothing. False with the driver's message
// in `error` when the connection or the statement fails.
bool RunQueryText(std::string_view connection, std::string_view sql, int limit, std::string& text,
                  std::string& error);

}  // namespace corvanta::accountdb
