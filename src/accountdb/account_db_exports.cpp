// The exported C functions of libcorvanta-accountdb.so (store/account_db_abi.h).
// Each checks its pointers, turns the handle back into its AccountDatabase
// and keeps every exception inside the library.

#include <cstring>
#include <memory>
#include <string>

#include "accountdb/account_database.h"
#include "store/account_db_abi.h"

// C linkage keeps each exported name unmangled, and default visibility keeps it in the shared
// library's dynamic symbol table.
#define CORVANTA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using corvanta::accountdb::AccountDatabase;
using corvanta::accountdb::AccountWalk;

// Turns a handle from DBSetConnection back into its object; each caller below checks the handle
// for null first.
AccountDatabase* Db(void* handle) {
  return static_cast<AccountDatabase*>(handle);
}

// Copies `text` into a buffer of `size` bytes, always NUL-terminated.
int CopyOut(const std::string& text, char* buffer, int size) {
  // With no buffer or a non-positive size nothing is written and the whole text length is
  // returned, the NUL not counted.
  if (!buffer || size <= 0) return static_cast<int>(text.size());
  // One byte is kept for the NUL: a 10-character text into a buffer of size 4 copies 3 characters,
  // ends them with NUL and returns 3.
  const std::size_t length = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

// A null pointer becomes the empty string, because constructing std::string from a null pointer is
// undefined.
std::string Text(const char* text) {
  return text ? std::string(text) : std::string();
}

// Runs `call` when the handle and pointers are there; -1 when not, or when
// it throws (memory exhausted).
template <typename Call>
auto Guard(bool usable, decltype(std::declval<Call>()()) failure, Call call) {
  // The pointer checks are evaluated by the caller before Guard runs, so a null is never
  // dereferenced; the failure value's type is the call's result type, so int and int64 calls share
  // this guard.
  if (!usable) return failure;
  try {
    // Any exception becomes the failure value, so none crosses the extern "C" boundary into the C
    // caller.
    return call();
  } catch (...) {
    return failure;
  }
}

}  // namespace

CORVANTA_EXPORT void* DBSetConnection(const char* connection) {
  try {
    // A null connection string becomes "", and a constructor that throws gives a null handle; no
    // error text can be read then, since there is no handle to ask.
    return new AccountDatabase(Text(connection));
  } catch (...) {
    return nullptr;
  }
}

CORVANTA_EXPORT int DBReloadConfig(void* handle) {
  // Reloading is connecting again: 1 on success, -1 on failure with the reason from
  // DBGetErrorString.
  return Guard(handle != nullptr, -1, [&] { return Db(handle)->Connect() ? 1 : -1; });
}

CORVANTA_EXPORT int DBCheckConnection(const char* connection, char* error, int error_size) {
  try {
    // The trial database lives only on the stack, so its connection ends when the function
    // returns.
    AccountDatabase db(Text(connection));
    if (db.Connect()) {
      // On success the caller's error buffer is emptied; an exception returns -1 and leaves that
      // buffer untouched.
      CopyOut("", error, error_size);
      return 1;
    }
    CopyOut(db.Error(), error, error_size);
    return -1;
  } catch (...) {
    return -1;
  }
}

CORVANTA_EXPORT int DBGetErrorString(void* handle, char* buffer, int size) {
  // The failure value here is 0, not -1: a null handle reads as an empty error. Error() first
  // waits for background work, so a failed group write can be what it reports.
  return Guard(handle != nullptr, 0, [&] { return CopyOut(Db(handle)->Error(), buffer, size); });
}

CORVANTA_EXPORT void DBDoneConnection(void* handle) {
  // Deleting a null handle does nothing. Every walk opened on this handle must be closed first,
  // since AccountWalk holds a reference to the database.
  delete Db(handle);
}

// The second argument is part of the interface and is ignored.
CORVANTA_EXPORT int DBCreateTables(void* handle, void*) {
  return Guard(handle != nullptr, -1, [&] { return Db(handle)->CreateTables(); });
}

CORVANTA_EXPORT int DBDropTables(void* handle, void*) {
  return Guard(handle != nullptr, -1, [&] { return Db(handle)->DropTables(); });
}

CORVANTA_EXPORT std::int64_t DBCountRecords(void* handle) {
  // The failure value is written as std::int64_t{-1} so that it has the same type as CountRecords'
  // result.
  return Guard(handle != nullptr, std::int64_t{-1}, [&] { return Db(handle)->CountRecords(); });
}

CORVANTA_EXPORT int DBBeginBatch(void* handle) {
  return Guard(handle != nullptr, -1, [&] { return Db(handle)->BeginBatch(); });
}

CORVANTA_EXPORT int DBEndBatch(void* handle, int commit) {
  // Any non-zero commit commits the batch; zero ends it without committing.
  return Guard(handle != nullptr, -1, [&] { return Db(handle)->EndBatch(commit != 0); });
}

CORVANTA_EXPORT int DBGetDomainCount(void* handle) {
  return Guard(handle != nullptr, -1, [&] { return Db(handle)->DomainCount(); });
}

CORVANTA_EXPORT int DBGetDomains(void* handle, unsigned char* table, int count) {
  // A count of 0 passes the check; a negative count is refused before the database is reached.
  return Guard(handle && table && count >= 0, -1,
               [&] { return Db(handle)->Domains(table, count); });
}

CORVANTA_EXPORT int DBGetDomain(void* handle, const char* domain, unsigned char* record) {
  return Guard(handle && domain && record, -1,
               [&] { return Db(handle)->GetDomain(domain, record); });
}

CORVANTA_EXPORT int DBSetDomain(void* handle, const char* domain, const unsigned char* record) {
  return Guard(handle && domain && record, -1,
               [&] { return Db(handle)->SetDomain(domain, record); });
}

CORVANTA_EXPORT int DBAddDomain(void* handle, const char* domain) {
  return Guard(handle && domain, -1, [&] { return Db(handle)->AddDomain(domain); });
}

CORVANTA_EXPORT int DBRenameDomain(void* handle, const char* old_name, const char* new_name) {
  return Guard(handle && old_name && new_name, -1,
               [&] { return Db(handle)->RenameDomain(old_name, new_name); });
}

CORVANTA_EXPORT int DBDeleteDomain(void* handle, const char* domain) {
  return Guard(handle && domain, -1, [&] { return Db(handle)->DeleteDomain(domain); });
}

CORVANTA_EXPORT int DBMakeDomainPrimary(void* handle, const char* domain) {
  return Guard(handle && domain, -1, [&] { return Db(handle)->MakeDomainPrimary(domain); });
}

CORVANTA_EXPORT int DBSetDomainIP(void* handle, const char* domain, const char* address,
                                  char* stored, int stored_size) {
  return Guard(handle && domain && address, -1, [&] {
    std::string value;
    const int result = Db(handle)->SetDomainIP(domain, address, value);
    // The stored value is copied out only when the result is positive; on 0 or -1 the buffer is
    // left as it was.
    if (result > 0) CopyOut(value, stored, stored_size);
    return result;
  });
}

CORVANTA_EXPORT int DBInitUsers(void* handle, const char* domain, std::int64_t start, void** walk,
                                std::int64_t* count) {
  return Guard(handle && domain && walk, -1, [&] {
    // The walk stays owned by the unique_ptr until success, then passes to the caller, who frees
    // it with DBDoneUsers; count may be null.
    std::unique_ptr<AccountWalk> opened = Db(handle)->InitUsers(domain, start);
    if (!opened) return -1;
    if (count) *count = opened->Count();
    *walk = opened.release();
    return 1;
  });
}

CORVANTA_EXPORT int DBNextUser(void* walk, unsigned char* record, std::int64_t* index) {
  return Guard(walk && record && index, -1,
               [&] { return static_cast<AccountWalk*>(walk)->Next(record, *index); });
}

CORVANTA_EXPORT void DBDoneUsers(void* walk) {
  delete static_cast<AccountWalk*>(walk);
}

CORVANTA_EXPORT std::int64_t DBGetUsersIndex(void* handle, const char* domain, const char* name) {
  // A failure here returns kAccountDbIndexError rather than -1.
  return Guard(handle && domain && name, kAccountDbIndexError,
               [&] { return Db(handle)->UsersIndex(domain, name); });
}

CORVANTA_EXPORT int DBSaveUsers(void* handle, const char* domain, const unsigned char* record,
                                std::int64_t index) {
  return Guard(handle && domain && record, -1,
               [&] { return Db(handle)->SaveUser(domain, record, index); });
}

CORVANTA_EXPORT int DBGetUsers(void* handle, const char* domain, unsigned char* record,
                               std::int64_t index) {
  return Guard(handle && domain && record, -1,
               [&] { return Db(handle)->GetUser(domain, record, index); });
}

CORVANTA_EXPORT int DBDeleteUsers(void* handle, const char* domain, std::int64_t index) {
  return Guard(handle && domain, -1, [&] { return Db(handle)->DeleteUser(domain, index); });
}

CORVANTA_EXPORT int DBGetLocalUser(void* handle, const char* address, unsigned char* record) {
  return Guard(handle && address && record, -1,
               [&] { return Db(handle)->LocalUser(address, record); });
}

CORVANTA_EXPORT int DBGetMailBoxUser(void* handle, const AccountDbLoginArgs* args,
                                     unsigned char* record, char* domain, int domain_size) {
  return Guard(handle && args && record, -1, [&] {
    std::string found;
    const int result = Db(handle)->MailBoxUser(*args, record, found);
    // The domain is copied out only on a positive result; a null domain buffer is allowed and
    // receives nothing.
    if (result > 0) CopyOut(found, domain, domain_size);
    return result;
  });
}

CORVANTA_EXPORT int DBCheckNewAlias(void* handle, const char* domain, const char* aliases) {
  return Guard(handle && domain && aliases, -1,
               [&] { return Db(handle)->CheckNewAlias(domain, aliases); });
}

CORVANTA_EXPORT int DBCheckForMailbox(void* handle, const char* mailbox, const char* password,
                                      const char* aliases, const char* domain) {
  // All five strings must be present, or the call fails with -1.
  return Guard(handle && mailbox && password && aliases && domain, -1,
               [&] { return Db(handle)->CheckForMailbox(mailbox, password, aliases, domain); });
}
