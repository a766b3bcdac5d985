#pragma once
// The registry of the console on Linux: an INI file in the user's
// configuration folder ("Halvermin/Corvanta MailServer.ini"), through
// QSettings. Each registry key is a group named after its path; text values
// are stored as UTF-8, binary values as byte arrays, which QSettings writes
// and reads back byte for byte. The file is readable by its owner only
// (mode 0600): it holds the saved connections.

#include <QSettings>
#include <QString>
#include <memory>

#include "shell/registry.h"

namespace corvanta {

class QSettingsRegistry final : public RegistryBackend {
 public:
  // The user's own file.
  QSettingsRegistry();
  // A given INI file (tests, other installations).
  explicit QSettingsRegistry(const QString& ini_file);

  std::optional<std::string> ReadText(std::string_view key, std::string_view name) override;
  std::optional<bool> ReadBool(std::string_view key, std::string_view name) override;
  std::optional<Bytes> ReadBinary(std::string_view key, std::string_view name) override;
  bool WriteText(std::string_view key, std::string_view name, std::string_view value) override;
  bool WriteBool(std::string_view key, std::string_view name, bool value) override;
  bool WriteBinary(std::string_view key, std::string_view name, std::string_view data) override;

  QString FileName() const { return settings_->fileName(); }

 private:
  bool Store(std::string_view key, std::string_view name, const QVariant& value);

  std::unique_ptr<QSettings> settings_;
};

}  // namespace corvanta
