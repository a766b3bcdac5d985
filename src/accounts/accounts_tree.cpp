#include "accounts/accounts_tree.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/ansi_text.h"
#include "platform/huge_pages.h"
#include "store/domain_table.h"
#include "store/records/account_conversions.h"
#include "store/records/remote_account_conversions.h"

namespace corvanta {
namespace {

namespace common = account::common;

constexpr int kProgressStep = 1000;

// The aliases of an alias list, trimmed, in lower case, without empties.
std::vector<std::string> AliasList(std::string_view aliases) {
  std::vector<std::string> list;
  std::size_t start = 0;
  while (start <= aliases.size()) {
    std::size_t end = aliases.find(';', start);
    if (end == std::string_view::npos) end = aliases.size();
    std::string alias = LowerAnsi(Trim(aliases.substr(start, end - start)));
    if (!alias.empty()) list.push_back(std::move(alias));
    start = end + 1;
  }
  return list;
}

// The number of bits set in each byte value.
constexpr std::array<std::uint8_t, 256> kBitsIn = [] {
  std::array<std::uint8_t, 256> bits{};
  for (unsigned v = 0; v < 256; ++v) bits[v] = static_cast<std::uint8_t>(std::popcount(v));
  return bits;
}();

// LowerAnsi of each byte value.
const std::array<char, 256>& LowerTable() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    for (unsigned v = 0; v < 256; ++v) t[v] = LowerAnsi(static_cast<char>(v));
    return t;
  }();
  return table;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CORVANTA_ACCOUNTS_AVX2 1
// MarkNonZeroWords's steps of eight words with AVX2, which compares whole
// words; `i` ends at the first word left.
__attribute__((target("avx2"))) std::size_t MarkNonZeroWordsAvx2(const char* data,
                                                                 std::size_t words,
                                                                 std::uint64_t* present,
                                                                 std::size_t& i) {
  std::size_t count = 0;
  const __m256i zero = _mm256_setzero_si256();
  for (std::size_t block = i / 64; i + 8 <= words; ++block) {
    std::uint64_t bits = 0;
    for (; i + 8 <= words && i < (block + 1) * 64; i += 8) {
      // No helper function: it would not share this one's target.
      const __m256i low = _mm256_cmpeq_epi64(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i * 8)), zero);
      const __m256i high = _mm256_cmpeq_epi64(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i * 8 + 32)), zero);
      const auto zeros = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(low))) |
                         static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(high))) << 4;
      const unsigned kept = ~zeros & 0xFFu;
      bits |= static_cast<std::uint64_t>(kept) << (i % 64);
      count += kBitsIn[kept];
    }
    present[block] |= bits;
  }
  return count;
}
#endif

#if defined(CORVANTA_ACCOUNTS_AVX2)
// MarkNonZeroWords's steps of eight words with AVX-512, whose test of a
// 64-byte vector gives the mask of its non-zero words at once; `i` ends at
// the first word left.
__attribute__((target("avx512f,popcnt"))) std::size_t MarkNonZeroWordsAvx512(
    const char* data, std::size_t words, std::uint64_t* present, std::size_t& i) {
  std::size_t count = 0;
  // Word w's bit is bit w % 8 of byte w / 8 of `present` (x86 stores the
  // low byte of an entry first), and each step covers eight words from a
  // multiple of eight: its mask is one whole byte, stored without shifting
  // and without waiting for the step before.
  static_assert(std::endian::native == std::endian::little);
  auto* mask_bytes = reinterpret_cast<unsigned char*>(present);
  std::size_t at = i;  // a local, so the loop keeps it in a register
  for (; at + 8 <= words; at += 8) {
    const __m512i v = _mm512_loadu_si512(data + at * 8);
    const unsigned mask = _mm512_test_epi64_mask(v, v);
    mask_bytes[at / 8] |= static_cast<unsigned char>(mask);
    count += static_cast<std::size_t>(__builtin_popcount(mask));
  }
  i = at;
  return count;
}
#endif

// Sets bit i % 64 of present[i / 64] for every 8-byte word i of `data`
// that is not zero; returns how many are not. This runs over every record a
// domain loads, so it looks at eight words per step where the processor
// allows (AVX-512, AVX2, else SSE2).
std::size_t MarkNonZeroWords(const char* data, std::size_t words, std::uint64_t* present) {
  std::size_t count = 0;
  std::size_t i = 0;
#if defined(CORVANTA_ACCOUNTS_AVX2)
  static const bool avx512 = __builtin_cpu_supports("avx512f");
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx512)
    count = MarkNonZeroWordsAvx512(data, words, present, i);
  else if (avx2)
    count = MarkNonZeroWordsAvx2(data, words, present, i);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // Two words per vector: a word is zero when both its 32-bit halves are.
  const auto zero_words = [&](std::size_t at) {
    const __m128i halves =
        _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at * 8)), zero);
    const __m128i both = _mm_and_si128(halves, _mm_shuffle_epi32(halves, 0xB1));
    return static_cast<unsigned>(_mm_movemask_pd(_mm_castsi128_pd(both)));
  };
  for (std::size_t block = i / 64; i + 8 <= words; ++block) {
    std::uint64_t bits = 0;
    // Eight words at a time, within one entry of `present`.
    for (; i + 8 <= words && i < (block + 1) * 64; i += 8) {
      const unsigned kept = ~(zero_words(i) | zero_words(i + 2) << 2 | zero_words(i + 4) << 4 |
                              zero_words(i + 6) << 6) &
                            0xFFu;
      bits |= static_cast<std::uint64_t>(kept) << (i % 64);
      count += kBitsIn[kept];
    }
    present[block] |= bits;
  }
#endif
  for (; i < words; ++i) {
    std::uint64_t word;
    std::memcpy(&word, data + i * 8, 8);
    const std::uint64_t kept = word != 0 ? 1 : 0;
    present[i / 64] |= kept << (i % 64);
    count += kept;
  }
  return count;
}

// An account to sort: the first eight bytes of its lower-case node text as
// a number (zero after the end), the next eight likewise, and its index.
struct Keyed {
  std::uint64_t head;
  std::uint64_t tail;
  int user;
};

// Bytes [from, from + 8) of `text` in lower case as a number, the first
// byte highest, zero after the end.
std::uint64_t LowerWord(const std::array<char, 256>& lower, const std::string& text,
                        std::size_t from) {
  std::uint64_t word = 0;
  for (std::size_t k = from; k < from + 8; ++k) {
    const auto byte =
        k < text.size() ? static_cast<unsigned char>(lower[static_cast<unsigned char>(text[k])])
                        : 0u;
    word = word << 8 | byte;
  }
  return word;
}

// Orders `keyed` by head, keeping the order of equal heads: a radix sort, a
// byte per pass, each pass skipped when every head has the same byte there.
void SortByHead(std::vector<Keyed>& keyed, std::vector<Keyed>& scratch) {
  constexpr std::size_t kSmall = 64;
  if (keyed.size() < kSmall) {
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.head < b.head; });
    return;
  }
  scratch.resize(keyed.size());
  for (unsigned shift = 0; shift < 64; shift += 8) {
    std::array<std::size_t, 256> start{};
    for (const Keyed& k : keyed) ++start[(k.head >> shift) & 0xFF];
    if (start[(keyed.front().head >> shift) & 0xFF] == keyed.size()) continue;
    std::size_t sum = 0;
    for (std::size_t& n : start) sum += std::exchange(n, sum);
    for (const Keyed& k : keyed) scratch[start[(k.head >> shift) & 0xFF]++] = k;
    keyed.swap(scratch);
  }
}

// records::FirstAlias of the record's Alias, read in place: this runs for
// every account a domain loads, and the whole alias list need not be copied
// to find its first entry.
std::string FirstAliasOf(const AccountRecord& record) {
  constexpr auto field = common::Alias;
  const auto slot = record.Span().subspan(field.offset, field.width);
  const std::size_t length = std::min<std::size_t>(slot[0], slot.size() - 1);
  std::string_view alias(reinterpret_cast<const char*>(slot.data() + 1), length);
  alias = alias.substr(0, alias.find(';'));
  // Trim: bytes up to the space go at both ends.
  while (!alias.empty() && static_cast<unsigned char>(alias.back()) <= 32) alias.remove_suffix(1);
  while (!alias.empty() && static_cast<unsigned char>(alias.front()) <= 32) alias.remove_prefix(1);
  return std::string(alias);
}

// NodeTextLess through the lower-case table, for sorting many accounts.
bool NodeTextLessWith(const std::array<char, 256>& lower, std::string_view a,
                      std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(lower[static_cast<unsigned char>(a[i])]);
    const auto y = static_cast<unsigned char>(lower[static_cast<unsigned char>(b[i])]);
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

std::uint64_t* WordPool::Take(std::size_t words) {
  // Blocks double from 32 KiB to 4 MiB, so a small domain takes little
  // memory and a large one few blocks; the large blocks are backed by huge
  // pages where the kernel allows, so filling them takes few page faults.
  constexpr std::size_t kFirstBlockWords = std::size_t{1} << 12;
  constexpr std::size_t kLargestBlockWords = std::size_t{1} << 19;
  if (words > left_) {
    const std::size_t grown =
        blocks_.empty() ? kFirstBlockWords : std::min(last_size_ * 2, kLargestBlockWords);
    const std::size_t size = std::max(words, grown);
    blocks_.push_back(std::make_unique_for_overwrite<std::uint64_t[]>(size));
    next_ = blocks_.back().get();
    left_ = size;
    last_size_ = size;
    AdviseHugePages(next_, size * sizeof(std::uint64_t));
  }
  std::uint64_t* taken = next_;
  next_ += words;
  left_ -= words;
  return taken;
}

CompactRecord::CompactRecord(const CompactRecord& other) : present_(other.present_) {
  const std::size_t n = other.WordCount();
  if (n > 0) {
    own_ = std::make_unique_for_overwrite<std::uint64_t[]>(n);
    std::memcpy(own_.get(), other.words_, n * sizeof(std::uint64_t));
    words_ = own_.get();
  }
}

CompactRecord& CompactRecord::operator=(const CompactRecord& other) {
  if (this != &other) *this = CompactRecord(other);
  return *this;
}

std::size_t CompactRecord::WordCount() const {
  std::size_t n = 0;
  for (std::uint64_t bits : present_) n += static_cast<std::size_t>(std::popcount(bits));
  return n;
}

void CompactRecord::Assign(const AccountRecord& record, WordPool* pool) {
  const auto bytes = record.View();
  present_.fill(0);
  const std::size_t n = MarkNonZeroWords(bytes.data(), kWords, present_.data());
  own_.reset();
  words_ = nullptr;
  if (n == 0) return;
  std::uint64_t* words = nullptr;
  if (pool) {
    words = pool->Take(n);
  } else {
    own_ = std::make_unique_for_overwrite<std::uint64_t[]>(n);
    words = own_.get();
  }
  std::size_t k = 0;
  for (std::size_t block = 0; block < kPresentWords; ++block) {
    for (std::uint64_t bits = present_[block]; bits != 0; bits &= bits - 1) {
      const std::size_t i = block * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      std::memcpy(&words[k++], bytes.data() + i * 8, 8);
    }
  }
  words_ = words;
}

AccountRecord CompactRecord::Expand() const {
  AccountRecord record;
  const auto out = record.Span();
  std::size_t n = 0;
  for (std::size_t block = 0; block < present_.size(); ++block) {
    for (std::uint64_t bits = present_[block]; bits != 0; bits &= bits - 1) {
      const std::size_t i = block * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      std::memcpy(out.data() + i * 8, &words_[n++], 8);
    }
  }
  return record;
}

void TUser::SetRecord(const AccountRecord& record, WordPool* pool) {
  record_.Assign(record, pool);
  first_alias = FirstAliasOf(record);
  category = CategoryOfAccount(record);
}

void AccountsTree::SetFilters(std::string account_filter, std::string domain_filter) {
  account_filter_ = Trim(account_filter);
  domain_filter_ = Trim(domain_filter);
}

bool AccountsTree::DomainPasses(const std::string& name) {
  return domain_filter_.empty() || MatchesFilter(name, domain_filter_);
}

bool AccountsTree::HasMatchingAccount(const std::string& domain) {
  if (!ops_.BeginAccounts(domain, 0, AccountFilterText(account_filter_), 0)) return false;
  bool found = false;
  while (auto account = ops_.NextAccount()) {
    if (options_.file_storage && !AccountMatchesFilter(account->record, account_filter_)) continue;
    found = true;
    break;
  }
  ops_.EndAccounts();
  return found;
}

bool AccountsTree::Reload(const WalkProgress& progress) {
  ops_.ForgetDomainRecord();
  domains_.clear();
  remote_.clear();
  loaded_ = true;
  if (ops_.RemoteMode()) (void)ops_.RefreshDomainTable();
  DomainTable& table = ops_.Domains();
  const int count = table.Count();
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count));
  for (int d = 0; d < count; ++d) names.push_back(table.GetDomainName(d));

  // Remote accounts: the first read says how many there are.
  RemoteAccountRead first = ops_.ReadRemoteAccount(0);
  for (int i = 0; i < first.count; ++i) {
    RemoteAccountRead read = i == 0 ? first : ops_.ReadRemoteAccount(i);
    if (!read.record) continue;
    remote_.push_back({i, *read.record, records::OwningDomainIndex(*read.record, names)});
  }

  bool finished = true;
  for (int d = 0; d < count; ++d) {
    if (!DomainPasses(names[static_cast<std::size_t>(d)])) continue;
    if (!account_filter_.empty()) {
      if (progress && !progress(d, count)) {
        finished = false;
        break;
      }
      if (!HasMatchingAccount(names[static_cast<std::size_t>(d)])) continue;
    }
    TDomain domain;
    domain.number = d;
    domain.name = names[static_cast<std::size_t>(d)];
    if (options_.show_descriptions) {
      if (auto record = ops_.ReadDomainRecord(d))
        domain.description = record->Get(domain::Description);
    }
    domains_.push_back(std::move(domain));
  }
  if (progress && finished) progress(count, count);
  SortDomains();
  return finished;
}

void AccountsTree::SortDomains() {
  std::vector<std::pair<std::string, int>> keyed;
  for (std::size_t i = 0; i < domains_.size(); ++i)
    keyed.emplace_back(DomainText(static_cast<int>(i)), static_cast<int>(i));
  std::stable_sort(keyed.begin(), keyed.end(), [this](const auto& a, const auto& b) {
    const bool a_primary = domains_[static_cast<std::size_t>(a.second)].number == 0;
    const bool b_primary = domains_[static_cast<std::size_t>(b.second)].number == 0;
    if (a_primary != b_primary) return a_primary;
    return LowerAnsi(a.first) < LowerAnsi(b.first);
  });
  std::vector<TDomain> sorted;
  sorted.reserve(domains_.size());
  for (const auto& entry : keyed)
    sorted.push_back(std::move(domains_[static_cast<std::size_t>(entry.second)]));
  domains_ = std::move(sorted);
}

int AccountsTree::RowOfDomain(int number) const {
  for (std::size_t i = 0; i < domains_.size(); ++i)
    if (domains_[i].number == number) return static_cast<int>(i);
  return -1;
}

std::string AccountsTree::DomainText(int row) const {
  const TDomain& d = domains_[static_cast<std::size_t>(row)];
  return DomainNodeText(d.name, d.description, options_.show_descriptions);
}

void AccountsTree::LoadAccounts(int row, const WalkProgress& progress) {
  TDomain& d = domains_[static_cast<std::size_t>(row)];
  if (d.loaded) return;
  d.loaded = true;
  d.users.clear();
  d.pool = std::make_shared<WordPool>();
  const std::string filter_text =
      account_filter_.empty() ? std::string() : AccountFilterText(account_filter_);
  const int start = std::max(0, options_.start_position);
  if (ops_.BeginAccounts(d.name, 0, filter_text, start)) {
    const int n = ops_.WalkCount();
    d.total = n;
    int wanted = start < n ? n - start : n;
    const int limit = options_.show_limit > 0 ? options_.show_limit : 1000;
    wanted = std::min(wanted, limit);
    d.users.reserve(static_cast<std::size_t>(wanted));
    AdviseHugePages(d.users.data(), d.users.capacity() * sizeof(TUser));
    while (static_cast<int>(d.users.size()) < wanted) {
      auto account = ops_.NextAccount();
      if (!account) break;
      if (options_.file_storage && !account_filter_.empty() &&
          !AccountMatchesFilter(account->record, account_filter_))
        continue;
      TUser& user = d.users.emplace_back();
      user.store_position = account->position;
      user.SetRecord(account->record, d.pool.get());
      if (progress && d.users.size() % kProgressStep == 0 &&
          !progress(static_cast<int>(d.users.size()), wanted))
        break;
    }
    ops_.EndAccounts();
  }
  BuildRows(d);
}

void AccountsTree::BuildRows(TDomain& d) {
  for (auto& rows : d.rows) rows.clear();
  // The accounts sort by NodeTextLess: by their texts in lower case, byte
  // by byte, the shorter first on a common prefix, then by the texts
  // themselves. The first eight lower-case bytes, as a number, order most
  // pairs; a radix sort orders by them. Accounts that share them are
  // ordered by the next eight bytes, read into the same entry so the sort
  // does not go back to the accounts, and only accounts that share all
  // sixteen are compared as texts. (Where two such numbers differ, they
  // order as the texts do: a text's end reads as zero bytes, and before a
  // zero byte of the other text the two are equal up to the end.) The
  // accounts are read once, in order, for their categories and keys
  // together: a domain's accounts are far more than the caches hold.
  const std::array<char, 256>& lower = LowerTable();
  std::array<std::vector<Keyed>, kCategoryCount> keyed;
  if (!d.users.empty()) keyed[0].reserve(d.users.size());  // users are most
  for (std::size_t i = 0; i < d.users.size(); ++i) {
    const TUser& user = d.users[i];
    if (user.category < 0 || user.category == kRemoteAccountsCategory) continue;
    keyed[static_cast<std::size_t>(user.category)].push_back(
        {LowerWord(lower, user.first_alias, 0), LowerWord(lower, user.first_alias, 8),
         static_cast<int>(i)});
  }
  std::vector<Keyed> scratch;
  for (int c = 0; c < kCategoryCount; ++c) {
    if (c == kRemoteAccountsCategory) continue;
    std::vector<Keyed>& entries = keyed[static_cast<std::size_t>(c)];
    SortByHead(entries, scratch);
    for (std::size_t run = 0; run < entries.size();) {
      std::size_t end = run + 1;
      while (end < entries.size() && entries[end].head == entries[run].head) ++end;
      if (end - run > 1) {
        std::sort(entries.begin() + static_cast<std::ptrdiff_t>(run),
                  entries.begin() + static_cast<std::ptrdiff_t>(end),
                  [&d, &lower](const Keyed& a, const Keyed& b) {
                    if (a.tail != b.tail) return a.tail < b.tail;
                    return NodeTextLessWith(lower,
                                            d.users[static_cast<std::size_t>(a.user)].first_alias,
                                            d.users[static_cast<std::size_t>(b.user)].first_alias);
                  });
      }
      run = end;
    }
    auto& rows = d.rows[static_cast<std::size_t>(c)];
    rows.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) rows[i] = entries[i].user;
  }
  auto& remote_rows = d.rows[kRemoteAccountsCategory];
  for (std::size_t i = 0; i < remote_.size(); ++i)
    if (remote_[i].domain_number == d.number) remote_rows.push_back(static_cast<int>(i));
  std::sort(remote_rows.begin(), remote_rows.end(), [this](int a, int b) {
    return NodeTextLess(
        remote_[static_cast<std::size_t>(a)].record.Get(remote_account::RemoteName),
        remote_[static_cast<std::size_t>(b)].record.Get(remote_account::RemoteName));
  });
}

std::optional<std::string> AccountsTree::MailboxFolderToDelete(std::string_view mail_dir,
                                                               std::string_view mailbox_path) {
  if (mail_dir.empty()) return std::nullopt;
  std::string path = Trim(mailbox_path);
  while (!path.empty() && IsSeparator(path.front())) path.erase(path.begin());
  while (!path.empty() && IsSeparator(path.back())) path.pop_back();
  // One component would be a domain's root (or the mail folder's child).
  if (std::none_of(path.begin(), path.end(), IsSeparator)) return std::nullopt;
  std::string normal;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find(':') != std::string::npos)
      return std::nullopt;
    normal += part + "\\";
    start = end + 1;
  }
  return std::string(mail_dir) + normal;
}

AccountsTree::Outcome AccountsTree::DeleteAccounts(int row, std::vector<int> users,
                                                   bool delete_folders) {
  Outcome outcome;
  TDomain& d = domains_[static_cast<std::size_t>(row)];
  std::sort(users.begin(), users.end());
  users.erase(std::unique(users.begin(), users.end()), users.end());
  std::vector<int> positions;
  for (int u : users) positions.push_back(d.users[static_cast<std::size_t>(u)].store_position);
  std::sort(positions.begin(), positions.end());
  const int deleted = ops_.DeleteAccounts(d.number, positions);
  if (deleted < static_cast<int>(positions.size())) outcome.problem = Problem::OperationFailed;
  if (deleted == 0) return outcome;
  // Locally all or nothing; remotely the highest positions went first.
  const std::vector<int> gone(positions.end() - deleted, positions.end());
  const std::string mail_dir = ops_.Layout().Paths.MailDir;
  // The kept accounts move down in place: a second vector of records would
  // cost a copy of every record kept.
  std::size_t kept = 0;
  for (TUser& user : d.users) {
    if (std::binary_search(gone.begin(), gone.end(), user.store_position)) {
      if (!delete_folders || user.category != kUsersCategory) continue;
      const AccountRecord record = user.Record();
      const std::string path = record.Get(account::user::MailBoxPath);
      const auto folder = MailboxFolderToDelete(mail_dir, path);
      const std::string owner = AccountNodeText(record, d.name);
      if (!folder || !ops_.DeleteFolderTree(*folder, owner)) {
        if (outcome.ok()) outcome.problem = Problem::FolderNotDeleted;
        outcome.detail.push_back(path);
      }
      continue;
    }
    if (options_.file_storage) {
      const auto below = std::lower_bound(gone.begin(), gone.end(), user.store_position);
      user.store_position -= static_cast<int>(below - gone.begin());
    }
    if (&user != &d.users[kept]) d.users[kept] = std::move(user);
    ++kept;
  }
  d.users.erase(d.users.begin() + static_cast<std::ptrdiff_t>(kept), d.users.end());
  d.total = std::max(0, d.total - deleted);
  BuildRows(d);
  return outcome;
}

AccountsTree::Outcome AccountsTree::DeleteRemoteAccount(int index) {
  Outcome outcome;
  const TRemoteAccount removed = remote_[static_cast<std::size_t>(index)];
  if (!ops_.DeleteRemoteAccount(removed.index)) {
    outcome.problem = Problem::OperationFailed;
    return outcome;
  }
  remote_.erase(remote_.begin() + index);
  for (TRemoteAccount& r : remote_)
    if (r.index > removed.index) --r.index;
  for (TDomain& d : domains_)
    if (d.loaded) BuildRows(d);
  return outcome;
}

std::optional<int> AccountsTree::SaveRemoteAccount(int item, const RemoteAccountRecord& record,
                                                   int domain_number) {
  const bool is_new = item < 0;
  const int index =
      is_new ? ops_.ReadRemoteAccount(0).count : remote_[static_cast<std::size_t>(item)].index;
  if (!ops_.WriteRemoteAccount(record, index)) return std::nullopt;
  if (is_new) {
    remote_.push_back({index, record, domain_number});
    item = static_cast<int>(remote_.size()) - 1;
  } else {
    remote_[static_cast<std::size_t>(item)].record = record;
  }
  for (TDomain& d : domains_)
    if (d.loaded) BuildRows(d);
  return item;
}

AccountsTree::Outcome AccountsTree::DeleteDomain(int row, bool delete_folder,
                                                 const std::function<bool()>& commit_table) {
  Outcome outcome;
  const TDomain domain = domains_[static_cast<std::size_t>(row)];
  const int number = domain.number;
  // Remote accounts of the domain, the highest index first, so the
  // indexes still to be visited stay valid.
  for (int i = static_cast<int>(remote_.size()) - 1; i >= 0; --i) {
    if (remote_[static_cast<std::size_t>(i)].domain_number != number) continue;
    if (!DeleteRemoteAccount(i).ok()) {
      outcome.problem = Problem::OperationFailed;
      return outcome;
    }
  }
  if (!ops_.DeleteDomainFiles(number)) {
    outcome.problem = Problem::OperationFailed;
    return outcome;
  }
  // Locally the entry goes here; a server removes its own with the files.
  if (!ops_.RemoteMode()) (void)ops_.Domains().RemoveDomain(number);
  const bool committed = commit_table ? commit_table() : true;
  // The later domains moved up one number: what the view holds follows,
  // and the cached domain record (kept by number) is forgotten.
  domains_.erase(domains_.begin() + row);
  for (TDomain& d : domains_)
    if (d.number > number) --d.number;
  for (TRemoteAccount& r : remote_)
    if (r.domain_number > number) --r.domain_number;
  ops_.ForgetDomainRecord();
  if (!committed) outcome.problem = Problem::OperationFailed;
  const std::string mail_dir = ops_.Layout().Paths.MailDir;
  if (delete_folder && !mail_dir.empty() && !domain.name.empty()) {
    if (!ops_.DeleteFolderTree(mail_dir + domain.name + "\\", {}) && outcome.ok()) {
      outcome.problem = Problem::FolderNotDeleted;
      outcome.detail.push_back(domain.name);
    }
  }
  return outcome;
}

AccountsTree::Outcome AccountsTree::MakePrimary(int row,
                                                const std::function<bool()>& commit_table) {
  Outcome outcome;
  const int number = domains_[static_cast<std::size_t>(row)].number;
  if (number <= 0) return outcome;
  const auto record = ops_.ReadDomainRecord(number, true);
  if (!record) {
    outcome.problem = Problem::OperationFailed;
    return outcome;
  }
  if (Trim(record->Get(domain::AdminForward)).empty()) {
    outcome.problem = Problem::AdminAddressBlank;
    return outcome;
  }
  if (!ops_.MakePrimaryDomain(number) || (commit_table && !commit_table()))
    outcome.problem = Problem::OperationFailed;
  ops_.ForgetDomainRecord();
  return outcome;
}

std::string AccountsTree::OwnFileName(const AccountRecord& record) const {
  const auto field = OwnFileField(record);
  return field ? Trim(record.Get(*field)) : std::string();
}

std::optional<bool> AccountsTree::AliasTaken(const std::string& domain, std::string_view aliases) {
  const std::vector<std::string> wanted = AliasList(aliases);
  // A domain without accounts has no file to open: nothing is taken (a
  // lost link fails the save that follows).
  if (!ops_.BeginAccounts(domain, 0, {}, 0)) return false;
  bool taken = false;
  while (auto account = ops_.NextAccount()) {
    for (const std::string& alias : AliasList(account->record.Get(common::Alias)))
      if (std::find(wanted.begin(), wanted.end(), alias) != wanted.end()) taken = true;
    if (taken) break;
  }
  const bool failed = ops_.OperationFailed();
  ops_.EndAccounts();
  if (failed && !taken) return std::nullopt;
  return taken;
}

void AccountsTree::Copy(int row, int user) {
  const TDomain& d = domains_[static_cast<std::size_t>(row)];
  Clipboard clip;
  clip.record = d.users[static_cast<std::size_t>(user)].Record();
  clip.domain = d.name;
  const std::string own = OwnFileName(clip.record);
  if (!own.empty()) {
    FileRead read = ops_.ReadServerFile(ops_.Layout().ResolveConfigFile(own));
    if (read.ok()) clip.own_file = std::move(read.data);
  }
  clipboard_ = std::move(clip);
}

AccountsTree::Outcome AccountsTree::Paste(int row) {
  Outcome outcome;
  if (!clipboard_) return outcome;
  TDomain& d = domains_[static_cast<std::size_t>(row)];
  AccountRecord record = clipboard_->record;
  if (const auto taken = AliasTaken(d.name, record.Get(common::Alias)); !taken || *taken) {
    outcome.problem = taken ? Problem::AliasInUse : Problem::OperationFailed;
    return outcome;
  }
  // A user whose mailbox folder was the default one of its old domain gets
  // the default one of the new domain, not the other's mailbox.
  if (CategoryOfAccount(record) == kUsersCategory) {
    const std::string first = records::FirstAlias(record.Get(common::Alias));
    if (EqualsNoCase(Trim(record.Get(account::user::MailBoxPath)),
                     records::MailboxPathForAlias(clipboard_->domain, first)))
      record.Set(account::user::MailBoxPath, records::MailboxPathForAlias(d.name, first));
  }
  // The account's own file is copied under a fresh name: two accounts
  // never share one.
  std::string written;
  if (const auto field = OwnFileField(record); field && !OwnFileName(record).empty()) {
    const std::string old_name = OwnFileName(record);
    const std::size_t dot = old_name.find_last_of('.');
    const std::string suffix = dot == std::string::npos ? ".dat" : old_name.substr(dot);
    const std::string config = ops_.Layout().Paths.ConfigDir;
    const auto fresh = ops_.FindFreeFileName(config, suffix, 0);
    if (!fresh || !ops_.WriteServerFile(config + fresh->name, clipboard_->own_file.value_or(""))) {
      outcome.problem = Problem::OperationFailed;
      return outcome;
    }
    written = config + fresh->name;
    record.Set(*field, fresh->name);
  }
  const auto position = ops_.SaveAccount(d.number, record, -1);
  if (!position) {
    if (!written.empty()) (void)ops_.DeleteServerFile(written);
    outcome.problem = Problem::OperationFailed;
    return outcome;
  }
  if (d.loaded) {
    TUser user;
    user.store_position = *position;
    user.SetRecord(record);
    d.users.push_back(std::move(user));
    ++d.total;
    BuildRows(d);
  }
  return outcome;
}

std::optional<int> AccountsTree::SaveAccount(int row, int user, const AccountRecord& record) {
  TDomain& d = domains_[static_cast<std::size_t>(row)];
  const int position = user < 0 ? -1 : d.users[static_cast<std::size_t>(user)].store_position;
  const auto saved = ops_.SaveAccount(d.number, record, position);
  if (!saved) return std::nullopt;
  if (user < 0) {
    d.users.emplace_back();
    user = static_cast<int>(d.users.size()) - 1;
    ++d.total;
  }
  TUser& u = d.users[static_cast<std::size_t>(user)];
  u.store_position = *saved;
  u.SetRecord(record);
  BuildRows(d);
  return user;
}

}  // namespace corvanta
