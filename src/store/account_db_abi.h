#pragma once
// The C interface of the account database library (libcorvanta-accountdb.so),
// shared by the library and the store's loader. Every function is exported
// under its own name with C linkage; the loader finds each with dlsym.
//
// Texts are NUL-terminated Windows-ANSI bytes. Records travel unscrambled:
// a domain record is kAccountDbDomainRecordSize bytes, an account record
// kAccountDbAccountRecordSize bytes, a domain table entry
// kAccountDbDomainEntrySize bytes (name, then the IPv4 bind address in
// network byte order). Results: 1 success (or "found"), 0 a clean "no" (not
// found, not free, the end of a walk), -1 a failure whose text
// DBGetErrorString gives. A failure is never reported as "not found".
//
// One handle is one connection; its calls must not run concurrently (the
// store's loader serialises them). The connection text
// is "DSN;username;password"; the library never logs it nor puts it into an
// error text.

#include <cstdint>

extern "C" {

inline constexpr int kAccountDbDomainRecordSize = 913;
inline constexpr int kAccountDbAccountRecordSize = 2848;
inline constexpr int kAccountDbDomainEntrySize = 96;

// DBGetUsersIndex: no account answers to the name.
inline constexpr std::int64_t kAccountDbNoIndex = -1;
// DBGetUsersIndex: the lookup failed.
inline constexpr std::int64_t kAccountDbIndexError = -2;

// The login question of DBGetMailBoxUser.
struct AccountDbLoginArgs {
  std::int32_t method;         // 0 plain text, 1 APOP, 2 CRAM-MD5, 5 SHA-1, others as the server's
  const char* login_name;      // trimmed; "%" and "/" already converted when asked
  const char* response;        // password or response
  const char* challenge;       // the challenge the response answers
  const char* client_address;  // may be empty
  std::int32_t email_form;     // non-zero: the name must be an address
};

// Connections.
typedef void* (*DBSetConnectionFn)(const char* connection);
typedef int (*DBReloadConfigFn)(void* handle);
typedef int (*DBCheckConnectionFn)(const char* connection, char* error, int error_size);
typedef int (*DBGetErrorStringFn)(void* handle, char* buffer, int size);
typedef void (*DBDoneConnectionFn)(void* handle);

// Schema.
typedef int (*DBCreateTablesFn)(void* handle, void* window);
typedef int (*DBDropTablesFn)(void* handle, void* window);
// Number of domains plus accounts in the database; -1 on failure.
typedef std::int64_t (*DBCountRecordsFn)(void* handle);
// A batch: the calls between DBBeginBatch and DBEndBatch run in one
// transaction, committed (commit != 0) or rolled back by DBEndBatch.
typedef int (*DBBeginBatchFn)(void* handle);
typedef int (*DBEndBatchFn)(void* handle, int commit);

// Domains.
typedef int (*DBGetDomainCountFn)(void* handle);
typedef int (*DBGetDomainsFn)(void* handle, unsigned char* table, int count);
typedef int (*DBGetDomainFn)(void* handle, const char* domain, unsigned char* record);
typedef int (*DBSetDomainFn)(void* handle, const char* domain, const unsigned char* record);
typedef int (*DBAddDomainFn)(void* handle, const char* domain);
typedef int (*DBRenameDomainFn)(void* handle, const char* old_name, const char* new_name);
typedef int (*DBDeleteDomainFn)(void* handle, const char* domain);
typedef int (*DBMakeDomainPrimaryFn)(void* handle, const char* domain);
typedef int (*DBSetDomainIPFn)(void* handle, const char* domain, const char* address, char* stored,
                               int stored_size);

// Accounts. A walk is its own handle, ended by DBDoneUsers.
typedef int (*DBInitUsersFn)(void* handle, const char* domain, std::int64_t start, void** walk,
                             std::int64_t* count);
typedef int (*DBNextUserFn)(void* walk, unsigned char* record, std::int64_t* index);
typedef void (*DBDoneUsersFn)(void* walk);
typedef std::int64_t (*DBGetUsersIndexFn)(void* handle, const char* domain, const char* name);
typedef int (*DBSaveUsersFn)(void* handle, const char* domain, const unsigned char* record,
                             std::int64_t index);
typedef int (*DBGetUsersFn)(void* handle, const char* domain, unsigned char* record,
                            std::int64_t index);
typedef int (*DBDeleteUsersFn)(void* handle, const char* domain, std::int64_t index);

// Address resolution.
typedef int (*DBGetLocalUserFn)(void* handle, const char* address, unsigned char* record);
typedef int (*DBGetMailBoxUserFn)(void* handle, const AccountDbLoginArgs* args,
                                  unsigned char* record, char* domain, int domain_size);
typedef int (*DBCheckNewAliasFn)(void* handle, const char* domain, const char* aliases);
typedef int (*DBCheckForMailboxFn)(void* handle, const char* mailbox, const char* password,
                                   const char* aliases, const char* domain);
}
