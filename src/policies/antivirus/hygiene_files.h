#pragma once
// The files and engine answers of the Anti-Virus and Anti-Spam pages, in
// either mode, through Operations: locally the installation's files and the
// engine code of platform/antivirus_engine.h; remotely downloads, uploads,
// CmdGetAntiVirusInfo and CmdGetAntiSpamInfo, which admind answers with the
// same engine code.
//
// A file that could not be read (a local read error, a failed exchange) is
// an error, never an empty file: the pages then refuse to save over it. A
// remote refusal is taken as a missing file (the server answers both the
// same way).

#include <optional>
#include <string>
#include <vector>

#include "platform/antivirus_engine.h"
#include "policies/antivirus/scan_filters_file.h"
#include "policies/antivirus/spam_settings.h"

namespace corvanta {

class Operations;

// ConfigDir + "avfilters.dat" and the rest, Windows form.
std::string AvFiltersPath(Operations& operations);
std::string ScanFiltersPath(Operations& operations);
std::string SpamSettingsPath(Operations& operations);
std::string SpamAssassinPath(Operations& operations);

// The text of a server file: "" when it is missing; nothing when it could
// not be read.
std::optional<std::string> ReadHygieneFile(Operations& operations, const std::string& path);
// Writes the whole file; an empty `data` with `delete_when_empty` deletes
// it instead.
bool WriteHygieneFile(Operations& operations, const std::string& path, std::string_view data,
                      bool delete_when_empty);

// Whether the engine is present: remotely StatusFlags bit value 2 of the
// server's CmdServiceStates reply; locally `local_probe` (the start-up
// probe's answer).
bool AntivirusEnginePresent(Operations& operations, bool local_probe);
// The engine information: remotely CmdGetAntiVirusInfo; locally a probe of
// the installation's engine ("services.conf"), read and released.
std::optional<AntivirusEngineInfo> FetchAntivirusInfo(Operations& operations);
// The anti-spam database's version and date: remotely CmdGetAntiSpamInfo;
// locally the header of SpamDir + "Spam.db".
std::optional<SpamDatabaseInfo> FetchSpamDatabaseInfo(Operations& operations);

// The installation's engine for the local probe.
ClamAVEngine InstallationAntivirusEngine(Operations& operations);

}  // namespace corvanta
