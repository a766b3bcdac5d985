/*
 * Holds the in-memory registry backend and the registry component the console talks to.
 * MemoryRegistry keeps every value in one ordered map under a key-plus-name path, tagged with the
 * type it was written as, so a read of another type finds nothing. TAdvancedRegistry builds full
 * key paths from its area, section and an optional subkey and calls the backend. It sends each
 * failure to its error event and returns false, leaving the caller's variable untouched.
 */
#include "shell/registry.h"

#include <cstring>

namespace corvanta {

// Example: key "\Software\X" and name "Splash" give "\Software\X", a newline, then "Splash" as the
// map key.
std::string MemoryRegistry::Path(std::string_view key, std::string_view name) {
  std::string path(key);
  path += '\n';  // cannot occur in a key or value name
  path += name;
  return path;
}

std::optional<std::string> MemoryRegistry::ReadText(std::string_view key, std::string_view name) {
  auto it = values_.find(Path(key, name));
  // A value written as another type reads as missing: WriteBool followed by ReadText gives
  // nullopt.
  if (it == values_.end() || it->second.type != Stored::Type::Text) return std::nullopt;
  return it->second.data;
}

std::optional<bool> MemoryRegistry::ReadBool(std::string_view key, std::string_view name) {
  auto it = values_.find(Path(key, name));
  if (it == values_.end() || it->second.type != Stored::Type::Bool) return std::nullopt;
  // Booleans are kept as "1" or "0" by WriteBool, the only writer of this type.
  return it->second.data == "1";
}

std::optional<Bytes> MemoryRegistry::ReadBinary(std::string_view key, std::string_view name) {
  auto it = values_.find(Path(key, name));
  if (it == values_.end() || it->second.type != Stored::Type::Binary) return std::nullopt;
  return it->second.data;
}

bool MemoryRegistry::WriteText(std::string_view key, std::string_view name,
                               std::string_view value) {
  // With fail_writes set nothing is stored, and an existing value keeps its old data and type.
  if (fail_writes) return false;
  // Writing replaces any earlier value under the same path, whatever type it had.
  values_[Path(key, name)] = {Stored::Type::Text, std::string(value)};
  return true;
}

bool MemoryRegistry::WriteBool(std::string_view key, std::string_view name, bool value) {
  if (fail_writes) return false;
  values_[Path(key, name)] = {Stored::Type::Bool, value ? "1" : "0"};
  return true;
}

bool MemoryRegistry::WriteBinary(std::string_view key, std::string_view name,
                                 std::string_view data) {
  if (fail_writes) return false;
  values_[Path(key, name)] = {Stored::Type::Binary, std::string(data)};
  return true;
}

bool MemoryRegistry::Contains(std::string_view key, std::string_view name) const {
  return values_.count(Path(key, name)) != 0;
}

void MemoryRegistry::Remove(std::string_view key, std::string_view name) {
  // Erasing a value that is not there does nothing.
  values_.erase(Path(key, name));
}

// Only changes where later reads and writes go; values already stored stay under the old key.
void TAdvancedRegistry::SetKey(std::string_view area, std::string_view section) {
  area_ = area;
  section_ = section;
}

std::string TAdvancedRegistry::Key() const {
  // With the default area and section this gives "\Software\Halvermin\Corvanta MailServer".
  return area_ + "\\" + section_;
}

// An empty subkey means the component's own key; otherwise the result is Key(), a backslash, then
// the subkey.
std::string TAdvancedRegistry::KeyFor(std::string_view subkey) const {
  std::string key = Key();
  if (!subkey.empty()) {
    key += '\\';
    key += subkey;
  }
  return key;
}

void TAdvancedRegistry::RaiseError(std::string message) const {
  // Without a handler a failure shows only in the caller's return value.
  if (on_error) on_error(message);
}

bool TAdvancedRegistry::ReadString(std::string_view name, std::string& value,
                                   std::string_view subkey) {
  std::optional<std::string> read = backend_.ReadText(KeyFor(subkey), name);
  if (!read) {
    RaiseError("registry value \"" + std::string(name) + "\" could not be read as text");
    return false;
  }
  // `value` is assigned only here, after a successful read.
  value = std::move(*read);
  return true;
}

bool TAdvancedRegistry::ReadBool(std::string_view name, bool& value, std::string_view subkey) {
  std::optional<bool> read = backend_.ReadBool(KeyFor(subkey), name);
  if (!read) {
    RaiseError("registry value \"" + std::string(name) + "\" could not be read as a boolean");
    return false;
  }
  value = *read;
  return true;
}

bool TAdvancedRegistry::ReadBinary(std::string_view name, std::span<std::uint8_t> value,
                                   std::string_view subkey) {
  std::optional<Bytes> read = backend_.ReadBinary(KeyFor(subkey), name);
  if (!read) {
    RaiseError("registry value \"" + std::string(name) + "\" could not be read as binary data");
    return false;
  }
  // The size must match exactly: an 8-byte stored value read into a 10-byte buffer fails, and the
  // buffer keeps its old bytes.
  if (read->size() != value.size()) {
    RaiseError("registry value \"" + std::string(name) + "\" holds " +
               std::to_string(read->size()) + " bytes, not " + std::to_string(value.size()));
    return false;
  }
  // Skips memcpy for an empty buffer, whose data pointer may be null.
  if (!value.empty()) std::memcpy(value.data(), read->data(), value.size());
  return true;
}

bool TAdvancedRegistry::WriteString(std::string_view name, std::string_view value,
                                    std::string_view subkey) {
  if (backend_.WriteText(KeyFor(subkey), name, value)) return true;
  RaiseError("registry value \"" + std::string(name) + "\" could not be written");
  return false;
}

bool TAdvancedRegistry::WriteBool(std::string_view name, bool value, std::string_view subkey) {
  if (backend_.WriteBool(KeyFor(subkey), name, value)) return true;
  RaiseError("registry value \"" + std::string(name) + "\" could not be written");
  return false;
}

bool TAdvancedRegistry::WriteBinary(std::string_view name, std::span<const std::uint8_t> value,
                                    std::string_view subkey) {
  // The bytes go to the backend as a string_view with an explicit length, so zero bytes inside the
  // data are kept.
  const std::string_view data(reinterpret_cast<const char*>(value.data()), value.size());
  if (backend_.WriteBinary(KeyFor(subkey), name, data)) return true;
  RaiseError("registry value \"" + std::string(name) + "\" could not be written");
  return false;
}

}  // namespace corvanta
