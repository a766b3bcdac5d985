/*
 * Builds the anti-virus and anti-spam file paths from the server layout and reaches those files
 * and the engine answers through Operations, choosing the remote exchange or the local
 * installation by RemoteMode. Reads fold a missing or refused file into an empty text and keep no
 * value only for a failed read, so callers can tell nothing there from could not read.
 */
#include "policies/antivirus/hygiene_files.h"

#include "link/operations.h"
#include "platform/win_path.h"
#include "policies/antivirus/av_filters_file.h"
#include "policies/antivirus/spam_assassin_config.h"

namespace corvanta {
namespace {

// Gives the local form of a Windows folder with a trailing slash so a file name can be appended
// directly; an empty result stays empty instead of becoming "/".
std::string NativeFolder(const std::string& windows_folder) {
  std::string folder = NativePath(windows_folder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

// No separator is inserted between folder and name, so the layout's folder must already end in
// one.
std::string AvFiltersPath(Operations& operations) {
  return operations.Layout().Paths.ConfigDir + std::string(kAvFiltersFile);
}
std::string ScanFiltersPath(Operations& operations) {
  return operations.Layout().Paths.ConfigDir + std::string(kScanFiltersFile);
}
std::string SpamSettingsPath(Operations& operations) {
  return operations.Layout().Paths.SpamDir + std::string(kSpamSettingsFile);
}
std::string SpamAssassinPath(Operations& operations) {
  return operations.Layout().Paths.SpamDir + std::string(kSpamAssassinFolder) +
         std::string(kSpamAssassinFile);
}

std::optional<std::string> ReadHygieneFile(Operations& operations, const std::string& path) {
  FileRead read = operations.ReadServerFile(path);
  switch (read.outcome) {
    case FileReadOutcome::Read:
      return std::move(read.data);
    case FileReadOutcome::Absent:
    case FileReadOutcome::Refused:
      return std::string();
    case FileReadOutcome::Failed:
      break;
  }
  return std::nullopt;
}

bool WriteHygieneFile(Operations& operations, const std::string& path, std::string_view data,
                      bool delete_when_empty) {
  // Deletion happens only for empty data with the flag set; empty data without it writes an empty
  // file. The delete's result is ignored and success reported, so an already missing file counts
  // as done.
  if (data.empty() && delete_when_empty) {
    (void)operations.DeleteServerFile(path);
    return true;
  }
  return operations.WriteServerFile(path, data);
}

bool AntivirusEnginePresent(Operations& operations, bool local_probe) {
  // Remotely the local probe is ignored, and a failed exchange counts as no engine.
  if (!operations.RemoteMode()) return local_probe;
  const std::optional<ServiceStates> states = operations.ExchangeServiceStates(false, {});
  return states && (states->status_flags & cmd_service_states::kStatesRecordedFlag) != 0;
}

ClamAVEngine InstallationAntivirusEngine(Operations& operations) {
  return ClamAVEngine(
      ReadAntivirusEngineConfig(NativeFolder(operations.Layout().Paths.ProgramDir)));
}

std::optional<AntivirusEngineInfo> FetchAntivirusInfo(Operations& operations) {
  if (operations.RemoteMode()) {
    const std::optional<AntiVirusInfo> info = operations.ReadAntiVirusInfo();
    // An empty engine version is treated the same as no answer.
    if (!info || info->engine_version.empty()) return std::nullopt;
    return AntivirusEngineInfo{info->engine_version, info->engine_date, info->engine_size};
  }
  ClamAVEngine engine = InstallationAntivirusEngine(operations);
  return ReadAntivirusEngineInfo(engine);
}

std::optional<SpamDatabaseInfo> FetchSpamDatabaseInfo(Operations& operations) {
  if (operations.RemoteMode()) {
    const std::optional<AntiSpamInfo> info = operations.ReadAntiSpamInfo();
    if (!info) return std::nullopt;
    return SpamDatabaseInfo{info->version, info->update_date};
  }
  // The database name is fixed and appended to SpamDir without a separator.
  return ReadSpamDatabaseHeader(NativePath(operations.Layout().Paths.SpamDir + "Spam.db"));
}

}  // namespace corvanta
