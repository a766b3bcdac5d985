#pragma once
// The store's two caches: domain records by domain name, and account
// records by domain and the name they were looked up by.
//
// An entry is only as good as the file it came from: it is stored with the
// stamp of that file ("domain.cfg" or "users.cfg": size, modification time
// in nanoseconds and inode) and answers only while the file still has that
// stamp. Stamps can miss a change made within the file system's time
// resolution that keeps the size, so the store also forgets a domain's
// entries whenever it writes that domain's files itself.
//
// Keys are compared in lower case. When the cache is full, the entry used
// longest ago is replaced. A capacity of 0 turns a cache off. The caches do
// no locking of their own: the store uses them under StoreLock::Caches.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "store/records/account_record.h"
#include "store/records/domain_record.h"

namespace corvanta {

template <typename Record>
class StampedCache {
 public:
  struct Entry {
    std::string domain;  // lower case
    std::string name;    // lower case; empty in the domain cache
    Record record;
    std::optional<FileStamp> stamp;  // of the file the record came from; nullopt: no file
    std::uint64_t last_use = 0;
  };

  int Capacity() const { return capacity_; }
  std::size_t Size() const { return entries_.size(); }

  // Sets the number of entries; any change empties the cache.
  void Resize(int entries) {
    const int wanted = entries < 0 ? 0 : entries;
    if (wanted == capacity_) return;
    capacity_ = wanted;
    Clear();
  }

  // The record kept for the key while `stamp` equals the stamp stored with
  // it; nullopt otherwise (a stale entry is dropped).
  std::optional<Record> Find(std::string_view domain, std::string_view name,
                             const std::optional<FileStamp>& stamp) {
    const auto found = index_.find(Key(domain, name));
    if (found == index_.end()) return std::nullopt;
    Entry& entry = entries_[found->second];
    if (entry.stamp != stamp) {
      Erase(found->second);
      return std::nullopt;
    }
    entry.last_use = ++clock_;
    return entry.record;
  }

  void Put(std::string_view domain, std::string_view name, const Record& record,
           const std::optional<FileStamp>& stamp) {
    if (capacity_ == 0) return;
    const std::string key = Key(domain, name);
    std::size_t slot;
    if (const auto found = index_.find(key); found != index_.end()) {
      slot = found->second;
    } else if (entries_.size() < static_cast<std::size_t>(capacity_)) {
      slot = entries_.size();
      entries_.emplace_back();
    } else {
      slot = 0;
      for (std::size_t i = 1; i < entries_.size(); ++i)
        if (entries_[i].last_use < entries_[slot].last_use) slot = i;
      index_.erase(Key(entries_[slot].domain, entries_[slot].name));
    }
    Entry& entry = entries_[slot];
    entry.domain = LowerAnsi(domain);
    entry.name = LowerAnsi(name);
    entry.record = record;
    entry.stamp = stamp;
    entry.last_use = ++clock_;
    index_[key] = slot;
  }

  // Drops every entry of the domain.
  void ForgetDomain(std::string_view domain) {
    const std::string lower = LowerAnsi(domain);
    for (std::size_t i = entries_.size(); i-- > 0;)
      if (entries_[i].domain == lower) Erase(i);
  }

  void Clear() {
    entries_.clear();
    index_.clear();
  }

  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  static std::string Key(std::string_view domain, std::string_view name) {
    std::string key = LowerAnsi(domain);
    key += '\0';  // no domain or name holds a zero byte, so keys never run together
    key += LowerAnsi(name);
    return key;
  }

  // Moves the last entry into the hole, keeping the vector dense.
  void Erase(std::size_t slot) {
    index_.erase(Key(entries_[slot].domain, entries_[slot].name));
    const std::size_t last = entries_.size() - 1;
    if (slot != last) {
      entries_[slot] = std::move(entries_[last]);
      index_[Key(entries_[slot].domain, entries_[slot].name)] = slot;
    }
    entries_.pop_back();
  }

  int capacity_ = 0;
  std::uint64_t clock_ = 0;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

using DomainCache = StampedCache<DomainRecord>;
using AccountCache = StampedCache<AccountRecord>;

}  // namespace corvanta
