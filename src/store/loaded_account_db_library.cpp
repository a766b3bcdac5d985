/*
 * Wraps the account database shared library behind the AccountDbLibrary interface. Load searches
 * the given folders for the library file and resolves every export into Api, keeping the first
 * folder where all of them resolve. Connect then stores the connection text, and Handle opens one
 * handle from it that later calls reuse. Each public call takes the recursive mutex, gets the
 * handle, passes fixed-size record bytes straight to the export, and maps its int result to a
 * bool, an optional or -1. User walks come back as LoadedWalk objects, which lock the same mutex
 * on every step and release the library's walk when destroyed.
 */
#include "store/loaded_account_db_library.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace corvanta {
namespace {

// Records are copied to and from the library byte for byte through RawBytes, so each store size
// must equal the size the library's ABI declares. A mismatch stops the build instead of
// overrunning a buffer at run time.
static_assert(kAccountDbAccountRecordSize == kAccountRecordSize);
static_assert(kAccountDbDomainRecordSize == kDomainRecordSize);
static_assert(kAccountDbDomainEntrySize == kDomainEntrySize);

using Lock = std::lock_guard<std::recursive_mutex>;

// Copies the view into a std::string so that c_str gives the null-terminated text the C exports
// need, which a string_view does not promise.
std::string Text(std::string_view text) {
  return std::string(text);
}

// The record's byte storage as the raw pointer the exports read from; this const overload serves
// calls that only send a record.
const unsigned char* RawBytes(const auto& record) {
  return reinterpret_cast<const unsigned char*>(record.bytes.data());
}

// Writable byte storage for exports that fill a record in place.
unsigned char* RawBytes(auto& record) {
  return reinterpret_cast<unsigned char*>(record.bytes.data());
}

// A walk over one domain's user records, backed by a walk pointer from DBInitUsers. It keeps
// references to the library's Api and mutex, so it must not outlive the LoadedAccountDbLibrary
// that made it.
class LoadedWalk final : public AccountDbWalk {
 public:
  LoadedWalk(const LoadedAccountDbLibrary::Api& api, std::recursive_mutex& mutex, void* walk,
             std::int64_t count)
      : api_(api), mutex_(mutex), walk_(walk), count_(count) {}
  // Releases the library's walk while holding the shared mutex, so ending a walk never overlaps
  // another call on the connection.
  ~LoadedWalk() override {
    Lock lock(mutex_);
    api_.done_users(walk_);
  }
  // The export returns a positive value when it filled `record` and set `index`, zero at the end
  // and a negative value on error. Only an error sets Failed, so after Next returns false a caller
  // checks Failed to tell a finished walk from a broken one.
  bool Next(AccountRecord& record, std::int64_t& index) override {
    Lock lock(mutex_);
    const int result = api_.next_user(walk_, RawBytes(record), &index);
    if (result < 0) failed_ = true;
    return result > 0;
  }
  // The count DBInitUsers reported when the walk began; reading records does not change it.
  std::int64_t Count() const override { return count_; }
  bool Failed() const override { return failed_; }

 private:
  const LoadedAccountDbLibrary::Api& api_;
  std::recursive_mutex& mutex_;
  // Opaque walk state owned by the library, released only through done_users.
  void* walk_;
  std::int64_t count_;
  bool failed_ = false;
};

}  // namespace

// Nothing is loaded here; the folders are searched only when Load runs.
LoadedAccountDbLibrary::LoadedAccountDbLibrary(std::vector<std::string> folders)
    : folders_(std::move(folders)) {}

// Closes the connection only when one was made. done_connection is null when Load never succeeded,
// so it is checked as well.
LoadedAccountDbLibrary::~LoadedAccountDbLibrary() {
  if (handle_ && api_.done_connection) api_.done_connection(handle_);
}

// Looks up every export even after one is missing, so load_error_ ends up naming the last missing
// export. Returns true only when all thirty resolve; on false the caller throws the partly filled
// Api away.
bool LoadedAccountDbLibrary::Resolve() {
  bool all = true;
  // Casts the untyped symbol address to the slot's own function-pointer type, taken from decltype,
  // so each slot gets its matching signature.
  const auto take = [&](auto& slot, const char* name) {
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library_.Symbol(name));
    if (!slot) {
      load_error_ = std::string("The account database library lacks ") + name + ".";
      all = false;
    }
  };
  take(api_.set_connection, "DBSetConnection");
  take(api_.reload_config, "DBReloadConfig");
  take(api_.check_connection, "DBCheckConnection");
  take(api_.get_error_string, "DBGetErrorString");
  take(api_.done_connection, "DBDoneConnection");
  take(api_.create_tables, "DBCreateTables");
  take(api_.drop_tables, "DBDropTables");
  take(api_.count_records, "DBCountRecords");
  take(api_.begin_batch, "DBBeginBatch");
  take(api_.end_batch, "DBEndBatch");
  take(api_.get_domain_count, "DBGetDomainCount");
  take(api_.get_domains, "DBGetDomains");
  take(api_.get_domain, "DBGetDomain");
  take(api_.set_domain, "DBSetDomain");
  take(api_.add_domain, "DBAddDomain");
  take(api_.rename_domain, "DBRenameDomain");
  take(api_.delete_domain, "DBDeleteDomain");
  take(api_.make_domain_primary, "DBMakeDomainPrimary");
  take(api_.set_domain_ip, "DBSetDomainIP");
  take(api_.init_users, "DBInitUsers");
  take(api_.next_user, "DBNextUser");
  take(api_.done_users, "DBDoneUsers");
  take(api_.get_users_index, "DBGetUsersIndex");
  take(api_.save_users, "DBSaveUsers");
  take(api_.get_users, "DBGetUsers");
  take(api_.delete_users, "DBDeleteUsers");
  take(api_.get_local_user, "DBGetLocalUser");
  take(api_.get_mailbox_user, "DBGetMailBoxUser");
  take(api_.check_new_alias, "DBCheckNewAlias");
  take(api_.check_for_mailbox, "DBCheckForMailbox");
  return all;
}

// The program folder argument is ignored; only the constructor's folders are searched, in order,
// and the first folder whose library opens and resolves every export wins. load_error_ keeps the
// reason from the last folder tried, or the not-found text when the list is empty or holds only
// empty entries. A call after success returns at once.
bool LoadedAccountDbLibrary::Load(std::string_view) {
  Lock lock(mutex_);
  if (api_.loaded) return true;
  load_error_ = "The account database library was not found.";
  for (const std::string& folder : folders_) {
    if (folder.empty()) continue;
    // Adds a '/' only when the folder lacks one, so "lib" and "lib/" both give
    // "lib/libcorvanta-accountdb.so".
    const std::string path =
        folder + (folder.back() == '/' ? "" : "/") + std::string(kAccountDbLibraryFile);
    if (!library_.Open(path)) {
      load_error_ = library_.Error();
      continue;
    }
    if (Resolve()) {
      api_.loaded = true;
      load_error_.clear();
      return true;
    }
    // A library that lacks exports is closed and its partial pointers cleared, so no later call
    // can reach into the closed library.
    api_ = Api{};
    library_.Close();
  }
  return false;
}

// Looked up afresh on each call rather than kept in Api.
void* LoadedAccountDbLibrary::Symbol(const char* name) {
  Lock lock(mutex_);
  return api_.loaded && name ? library_.Symbol(name) : nullptr;
}

// Runs only while the caller holds the mutex. The handle is made on first need from the stored
// connection text and then reused. It stays null while that text is empty or set_connection fails,
// and each caller then reports failure.
void* LoadedAccountDbLibrary::Handle() {
  if (!api_.loaded) return nullptr;
  if (!handle_ && !connection_.empty()) handle_ = api_.set_connection(connection_.c_str());
  return handle_;
}

bool LoadedAccountDbLibrary::Connect(std::string_view connection) {
  Lock lock(mutex_);
  if (!api_.loaded) return false;
  // Replacing the connection closes the old handle first, so at most one handle is open at a time.
  if (handle_) api_.done_connection(handle_);
  handle_ = nullptr;
  connection_ = Text(connection);
  void* handle = Handle();
  // Success needs both a handle and a positive reload_config. When the reload fails, the new
  // handle is still kept for later calls.
  return handle && api_.reload_config(handle) > 0;
}

std::string LoadedAccountDbLibrary::LastError() {
  Lock lock(mutex_);
  // Fixed messages cover the cases with no library or no handle to ask. Otherwise the library
  // writes its text into a zeroed 2048-byte buffer, which yields an empty string if the library
  // writes nothing.
  if (!api_.loaded) return std::string(kAccountDbLibraryError);
  if (!handle_) return "There is no connection to the account database.";
  std::array<char, 2048> buffer{};
  api_.get_error_string(handle_, buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

// Tests the given connection text on its own, without touching the stored handle or connection
// text. The library's message goes into `error` only when the check fails.
bool LoadedAccountDbLibrary::CheckConnection(std::string_view connection, std::string& error) {
  Lock lock(mutex_);
  if (!api_.loaded) {
    error = std::string(kAccountDbLibraryError);
    return false;
  }
  std::array<char, 2048> buffer{};
  const bool ok = api_.check_connection(Text(connection).c_str(), buffer.data(),
                                        static_cast<int>(buffer.size())) > 0;
  error = ok ? std::string() : std::string(buffer.data());
  return ok;
}

bool LoadedAccountDbLibrary::CreateTables() {
  Lock lock(mutex_);
  void* h = Handle();
  return h && api_.create_tables(h, nullptr) > 0;
}

bool LoadedAccountDbLibrary::DropTables() {
  Lock lock(mutex_);
  void* h = Handle();
  return h && api_.drop_tables(h, nullptr) > 0;
}

std::int64_t LoadedAccountDbLibrary::CountRecords() {
  Lock lock(mutex_);
  void* h = Handle();
  // -1 stands for no connection; any other value is the library's own count.
  return h ? api_.count_records(h) : -1;
}

// BeginBatch and EndBatch each take the lock separately, so another thread's calls can fall
// between them on the same connection.
bool LoadedAccountDbLibrary::BeginBatch() {
  Lock lock(mutex_);
  void* h = Handle();
  return h && api_.begin_batch(h) > 0;
}

bool LoadedAccountDbLibrary::EndBatch(bool commit) {
  Lock lock(mutex_);
  void* h = Handle();
  return h && api_.end_batch(h, commit ? 1 : 0) > 0;
}

// The reported count sizes the buffer, and a negative count or one above kMaxDomainCount is
// refused before anything is allocated. Example: a count of 3 allocates 3 * kDomainEntrySize + 1
// bytes; if the library then returns 2, only the first two entries are copied out.
std::optional<std::vector<DomainListEntry>> LoadedAccountDbLibrary::GetDomains() {
  Lock lock(mutex_);
  void* h = Handle();
  if (!h) return std::nullopt;
  const int count = api_.get_domain_count(h);
  if (count < 0 || count > kMaxDomainCount) return std::nullopt;
  std::vector<DomainListEntry> entries(static_cast<std::size_t>(count));
  std::vector<unsigned char> table(static_cast<std::size_t>(count) * kDomainEntrySize + 1);
  const int got = api_.get_domains(h, table.data(), count);
  if (got < 0) return std::nullopt;
  // Domains added meanwhile wait for the next read; fewer are taken as they are.
  entries.resize(static_cast<std::size_t>(std::min(got, count)));
  for (std::size_t i = 0; i < entries.size(); ++i)
    std::copy_n(table.data() + i * kDomainEntrySize, kDomainEntrySize, RawBytes(entries[i]));
  return entries;
}

std::optional<DomainRecord> LoadedAccountDbLibrary::GetDomain(std::string_view domain) {
  Lock lock(mutex_);
  void* h = Handle();
  DomainRecord record;
  // A non-positive result means not found or failed, so the record is returned only when the
  // library has filled it.
  if (!h || api_.get_domain(h, Text(domain).c_str(), RawBytes(record)) <= 0) return std::nullopt;
  return record;
}

bool LoadedAccountDbLibrary::SetDomain(std::string_view domain, const DomainRecord& record) {
  Lock lock(mutex_);
  void* h = Handle();
  return h && api_.set_domain(h, Text(domain).c_str(), RawBytes(record)) > 0;
}

bool LoadedAccountDbLibrary::AddDomain(std::string_view domain) {
  Lock lock(mutex_);
  void* h = Handle();
  return h && api_.add_domain(h, Text(domain).c_str()) > 0;
}

bool LoadedAccountDbLibrary::RenameDomain(std::string_view old_name, std::string_view new_name) {
  Lock lock(mutex_);
  void* h = Handle();
  return h && api_.rename_domain(h, Text(old_name).c_str(), Text(new_name).c_str()) > 0;
}

bool LoadedAccountDbLibrary::DeleteDomain(std::string_view domain) {
  Lock lock(mutex_);
  void* h = Handle();
  return h && api_.delete_domain(h, Text(domain).c_str()) > 0;
}

bool LoadedAccountDbLibrary::MakeDomainPrimary(std::string_view domain) {
  Lock lock(mutex_);
  void* h = Handle();
  return h && api_.make_domain_primary(h, Text(domain).c_str()) > 0;
}

// Returns the text the library stored for the domain, read from a 256-byte buffer, rather than
// echoing `address`.
std::optional<std::string> LoadedAccountDbLibrary::SetDomainIP(std::string_view domain,
                                                               std::string_view address) {
  Lock lock(mutex_);
  void* h = Handle();
  std::array<char, 256> stored{};
  if (!h || api_.set_domain_ip(h, Text(domain).c_str(), Text(address).c_str(), stored.data(),
                               static_cast<int>(stored.size())) <= 0)
    return std::nullopt;
  return std::string(stored.data());
}

std::unique_ptr<AccountDbWalk> LoadedAccountDbLibrary::InitUsers(std::string_view domain,
                                                                 std::uint8_t, std::string_view,
                                                                 std::int64_t start) {
  // The store applies the filter text to each record; the walk returns all.
  Lock lock(mutex_);
  void* h = Handle();
  void* walk = nullptr;
  std::int64_t count = 0;
  // A positive result with a null walk still counts as failure, so a LoadedWalk never holds a null
  // walk.
  if (!h || api_.init_users(h, Text(domain).c_str(), start, &walk, &count) <= 0 || !walk)
    return nullptr;
  // The walk shares this object's mutex, so each of its steps is serialised with every other call
  // on the connection.
  return std::make_unique<LoadedWalk>(api_, mutex_, walk, count);
}

std::int64_t LoadedAccountDbLibrary::GetUsersIndex(std::string_view domain, std::string_view name) {
  Lock lock(mutex_);
  void* h = Handle();
  // Without a connection the index is kAccountDbIndexError; otherwise the library's value is
  // passed on unchanged.
  if (!h) return kAccountDbIndexError;
  return api_.get_users_index(h, Text(domain).c_str(), Text(name).c_str());
}

bool LoadedAccountDbLibrary::SaveUsers(std::string_view domain, const AccountRecord& record,
                                       std::int64_t index) {
  Lock lock(mutex_);
  void* h = Handle();
  return h && api_.save_users(h, Text(domain).c_str(), RawBytes(record), index) > 0;
}

std::optional<AccountRecord> LoadedAccountDbLibrary::GetUsers(std::string_view domain,
                                                              std::int64_t index) {
  Lock lock(mutex_);
  void* h = Handle();
  AccountRecord record;
  if (!h || api_.get_users(h, Text(domain).c_str(), RawBytes(record), index) <= 0)
    return std::nullopt;
  return record;
}

bool LoadedAccountDbLibrary::DeleteUsers(std::string_view domain, std::int64_t index) {
  Lock lock(mutex_);
  void* h = Handle();
  return h && api_.delete_users(h, Text(domain).c_str(), index) > 0;
}

std::optional<AccountRecord> LoadedAccountDbLibrary::GetLocalUser(std::string_view address) {
  Lock lock(mutex_);
  void* h = Handle();
  AccountRecord record;
  if (!h || api_.get_local_user(h, Text(address).c_str(), RawBytes(record)) <= 0)
    return std::nullopt;
  return record;
}

std::optional<AccountDbLogin> LoadedAccountDbLibrary::GetMailBoxUser(
    const AccountDbLoginQuery& query) {
  Lock lock(mutex_);
  void* h = Handle();
  if (!h) return std::nullopt;
  // The argument block points into the strings of `query`, which outlive the call because the
  // query is held by reference.
  AccountDbLoginArgs args{};
  args.method = query.method;
  args.login_name = query.login_name.c_str();
  args.response = query.response.c_str();
  args.challenge = query.challenge.c_str();
  args.client_address = query.client_address.c_str();
  args.email_form = query.email_form ? 1 : 0;
  AccountDbLogin login;
  std::array<char, 256> domain{};
  // The library fills the record and writes the matching domain name into a 256-byte buffer, which
  // becomes login.domain.
  if (api_.get_mailbox_user(h, &args, RawBytes(login.record), domain.data(),
                            static_cast<int>(domain.size())) <= 0)
    return std::nullopt;
  login.domain = domain.data();
  return login;
}

bool LoadedAccountDbLibrary::CheckNewAlias(std::string_view domain, std::string_view aliases) {
  Lock lock(mutex_);
  void* h = Handle();
  return h && api_.check_new_alias(h, Text(domain).c_str(), Text(aliases).c_str()) > 0;
}

// Returns true when the mailbox conflicts. Any non-zero library result counts as a conflict, a
// negative one included.
bool LoadedAccountDbLibrary::CheckForMailbox(std::string_view mailbox, std::string_view password,
                                             std::string_view aliases, std::string_view domain) {
  Lock lock(mutex_);
  void* h = Handle();
  // A failed check counts as a conflict: the editor then asks for another
  // mailbox rather than let an ambiguous login through.
  return !h || api_.check_for_mailbox(h, Text(mailbox).c_str(), Text(password).c_str(),
                                      Text(aliases).c_str(), Text(domain).c_str()) != 0;
}

}  // namespace corvanta
