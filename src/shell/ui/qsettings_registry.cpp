/*
 * Implements RegistryBackend over a QSettings INI file. ValuePath turns each key and value name
 * into a slash-separated settings path. Reads return nullopt when the value is absent or of the
 * wrong kind. Writes go through Store, which first tightens the file's permissions, then writes,
 * syncs at once and reports the sync status. Text crosses between the console's Windows-1252
 * strings and Qt through FromAnsi and ToAnsi.
 */
#include "shell/ui/qsettings_registry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include "shell/ui/qt_text.h"

namespace corvanta {

namespace {

// "\Software\Halvermin\Corvanta MailServer" + "Settings" ->
// "Software/Halvermin/Corvanta MailServer/Settings".
QString ValuePath(std::string_view key, std::string_view name) {
  QString path = FromAnsi(key);
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
  // An empty key puts the value at the top level, under its bare name.
  if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path + FromAnsi(name);
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kGroupOrOther =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The file holds saved connections with their passwords (in the stored
// form, which logs on as well as the password): only its owner may read
// it. A new file is created that way; a looser existing one is tightened.
// QSettings replaces the file through a temporary copy that keeps the
// permissions of the file it replaces.
void MakeOwnerOnly(const QString& file) {
  QFile target(file);
  if (!target.exists()) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    // NewOnly refuses a file that appeared in the meantime; the empty file exists only so it
    // carries owner-only permissions before any data is written.
    if (target.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) target.close();
    return;
  }
  // Any read, write or execute bit for group or others triggers the tightening, which also drops
  // the owner's execute bit.
  if (target.permissions() & kGroupOrOther) target.setPermissions(kOwnerOnly);
}

}  // namespace

QSettingsRegistry::QSettingsRegistry()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("Halvermin"),
                                            QStringLiteral("Corvanta MailServer"))) {}

QSettingsRegistry::QSettingsRegistry(const QString& ini_file)
    : settings_(std::make_unique<QSettings>(ini_file, QSettings::IniFormat)) {}

std::optional<std::string> QSettingsRegistry::ReadText(std::string_view key,
                                                       std::string_view name) {
  const QVariant value = settings_->value(ValuePath(key, name));
  // Binary values are not handed out as text.
  if (!value.isValid() || value.typeId() == QMetaType::QByteArray) return std::nullopt;
  // QSettings reads an unquoted value with commas as a list, so it is joined back: a=b,c gives
  // "b,c".
  if (value.typeId() == QMetaType::QStringList)
    return ToAnsi(value.toStringList().join(QLatin1Char(',')));  // an unquoted text with commas
  return ToAnsi(value.toString());
}

std::optional<bool> QSettingsRegistry::ReadBool(std::string_view key, std::string_view name) {
  const QVariant value = settings_->value(ValuePath(key, name));
  if (!value.isValid()) return std::nullopt;
  // Case and surrounding spaces are ignored; "TRUE" gives true, while "yes" or "2" give nullopt.
  const QString text = value.toString().trimmed().toLower();
  if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
  if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
  return std::nullopt;
}

std::optional<Bytes> QSettingsRegistry::ReadBinary(std::string_view key, std::string_view name) {
  const QVariant value = settings_->value(ValuePath(key, name));
  // Text values are not handed out as binary.
  if (!value.isValid() || value.typeId() != QMetaType::QByteArray) return std::nullopt;
  const QByteArray data = value.toByteArray();
  return Bytes(data.constData(), static_cast<std::size_t>(data.size()));
}

bool QSettingsRegistry::Store(std::string_view key, std::string_view name, const QVariant& value) {
  // Runs before every write so a loose file is caught at once; the sync makes a failed write show
  // in the result.
  MakeOwnerOnly(settings_->fileName());
  settings_->setValue(ValuePath(key, name), value);
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

bool QSettingsRegistry::WriteText(std::string_view key, std::string_view name,
                                  std::string_view value) {
  return Store(key, name, FromAnsi(value));
}

bool QSettingsRegistry::WriteBool(std::string_view key, std::string_view name, bool value) {
  return Store(key, name, value);
}

bool QSettingsRegistry::WriteBinary(std::string_view key, std::string_view name,
                                    std::string_view data) {
  return Store(key, name, QByteArray(data.data(), static_cast<qsizetype>(data.size())));
}

}  // namespace corvanta
