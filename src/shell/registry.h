#pragma once
// The console's persistent state in a registry-like store: named values of
// three types (text, boolean, binary) under keys such as
// "\Software\Halvermin\Corvanta MailServer".
//
// RegistryBackend is the storage: on Linux an INI file in the user's
// configuration folder (shell/ui/qsettings_registry.h), in tests a map.
// TAdvancedRegistry is the component the console talks to: it holds the key
// (an area and a section joined with a backslash) and turns every failed
// read or write into its error event, so a missing value never fails the
// start: the caller's default simply stays.
//
// Text values are Windows-1252 bytes like every other text of the console;
// binary values round-trip byte for byte.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/bytes.h"

namespace corvanta {

// The console's key: area + "\" + section.
inline constexpr std::string_view kConsoleRegistryArea = "\\Software\\Halvermin";
inline constexpr std::string_view kConsoleRegistrySection = "Corvanta MailServer";

// Value names of the console's key.
inline constexpr std::string_view kRegSettings = "Settings";    // binary, ConsoleOptions
inline constexpr std::string_view kRegSplash = "Splash";        // true = no splash picture
inline constexpr std::string_view kRegMenuState = "MenuState";  // navigation tree state
inline constexpr std::string_view kRegToolbar = "Toolbar";      // tool bar definition
inline constexpr std::string_view kRegPHPDir = "PHPDir";
inline constexpr std::string_view kRegWizardDir = "WizardDir";
inline constexpr std::string_view kRegConnMgr = "ConnMgr";

class RegistryBackend {
 public:
  virtual ~RegistryBackend() = default;
  // `key` is a full key path ("\Software\...\Section" or with a subkey).
  // Reads give nothing when the value is missing or holds another type.
  virtual std::optional<std::string> ReadText(std::string_view key, std::string_view name) = 0;
  virtual std::optional<bool> ReadBool(std::string_view key, std::string_view name) = 0;
  virtual std::optional<Bytes> ReadBinary(std::string_view key, std::string_view name) = 0;
  // False when the value could not be stored.
  virtual bool WriteText(std::string_view key, std::string_view name, std::string_view value) = 0;
  virtual bool WriteBool(std::string_view key, std::string_view name, bool value) = 0;
  virtual bool WriteBinary(std::string_view key, std::string_view name, std::string_view data) = 0;
};

// A registry held in memory: for tests, and for runs that must leave the
// user's own settings alone. `fail_writes` makes every write fail.
class MemoryRegistry final : public RegistryBackend {
 public:
  std::optional<std::string> ReadText(std::string_view key, std::string_view name) override;
  std::optional<bool> ReadBool(std::string_view key, std::string_view name) override;
  std::optional<Bytes> ReadBinary(std::string_view key, std::string_view name) override;
  bool WriteText(std::string_view key, std::string_view name, std::string_view value) override;
  bool WriteBool(std::string_view key, std::string_view name, bool value) override;
  bool WriteBinary(std::string_view key, std::string_view name, std::string_view data) override;

  bool Contains(std::string_view key, std::string_view name) const;
  void Remove(std::string_view key, std::string_view name);
  bool fail_writes = false;

 private:
  struct Stored {
    enum class Type { Text, Bool, Binary } type;
    std::string data;
  };
  static std::string Path(std::string_view key, std::string_view name);
  std::map<std::string, Stored> values_;
};

class TAdvancedRegistry {
 public:
  explicit TAdvancedRegistry(RegistryBackend& backend) : backend_(backend) {}

  // The key the values live under: area + "\" + section.
  void SetKey(std::string_view area, std::string_view section);
  std::string Key() const;

  // Each read leaves `value` as it was and raises the error event when the
  // value is missing or of another type; true when it was read. A binary
  // read takes exactly value.size() bytes: a stored value of another size
  // is not taken. `subkey` names a key below the component's key.
  bool ReadString(std::string_view name, std::string& value, std::string_view subkey = {});
  bool ReadBool(std::string_view name, bool& value, std::string_view subkey = {});
  bool ReadBinary(std::string_view name, std::span<std::uint8_t> value,
                  std::string_view subkey = {});

  // Writes raise the error event and return false on failure.
  bool WriteString(std::string_view name, std::string_view value, std::string_view subkey = {});
  bool WriteBool(std::string_view name, bool value, std::string_view subkey = {});
  bool WriteBinary(std::string_view name, std::span<const std::uint8_t> value,
                   std::string_view subkey = {});

  // The error event: what failed, for a log; never shown as a message.
  std::function<void(const std::string&)> on_error;

 private:
  std::string KeyFor(std::string_view subkey) const;
  void RaiseError(std::string message) const;

  RegistryBackend& backend_;
  std::string area_{kConsoleRegistryArea};
  std::string section_{kConsoleRegistrySection};
};

}  // namespace corvanta
