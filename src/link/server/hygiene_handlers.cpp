// The anti-virus engine information (CmdGetAntiVirusInfo) and the anti-spam
// database header (CmdGetAntiSpamInfo), from the same engine code the
// console runs locally (platform/antivirus_engine.h).

#include <chrono>
#include <mutex>

#include "link/server/command_handlers.h"
#include "link/service_commands.h"
#include "platform/antivirus_engine.h"
#include "platform/win_path.h"

namespace corvanta::handlers {

namespace {

std::string NativeProgramDir(CommandContext& context) {
  std::string dir = NativePath(context.installation.Paths().ProgramDir);
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

std::optional<AntivirusEngineInfo> ServedAntivirusInfo(CommandContext& context) {
  ClamAVEngine engine(ReadAntivirusEngineConfig(NativeProgramDir(context)));
  return ReadAntivirusEngineInfo(engine);
}

}  // namespace

bool ServedAntivirusPresent(CommandContext& context) {
  // The states are asked every few seconds; loading the engine library for
  // each would cost more than the answer is worth, so it is kept a minute.
  struct Cache {
    std::mutex lock;
    std::string program_dir;
    std::chrono::steady_clock::time_point when;
    bool present = false;
    bool valid = false;
  };
  static Cache cache;
  const std::string program_dir = NativeProgramDir(context);
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(cache.lock);
    if (cache.valid && cache.program_dir == program_dir &&
        now - cache.when < std::chrono::minutes(1))
      return cache.present;
  }
  const bool present = ServedAntivirusInfo(context).has_value();
  std::lock_guard lock(cache.lock);
  cache.program_dir = program_dir;
  cache.when = now;
  cache.present = present;
  cache.valid = true;
  return present;
}

Bytes GetAntiVirusInfo(CommandContext& context, std::string_view request) {
  using namespace cmd_get_anti_virus_info;
  auto buffer = RequestOf<GetAntiVirusInfoBuffer>(request);
  // No engine is an answer, not a failure: the record stays empty.
  const AntivirusEngineInfo info = ServedAntivirusInfo(context).value_or(AntivirusEngineInfo{});
  buffer.Set(EngineVersion, std::string_view(info.version));
  buffer.Set(EngineDate, info.date);
  buffer.Set(EngineSize, info.size);
  return ReplyOf(buffer, true);
}

Bytes GetAntiSpamInfo(CommandContext& context, std::string_view request) {
  using namespace cmd_get_anti_spam_info;
  auto buffer = RequestOf<GetAntiSpamInfoBuffer>(request);
  // A server without a Bayesian database answers with empty texts.
  const SpamDatabaseInfo info =
      ReadSpamDatabaseHeader(NativePath(context.installation.Paths().SpamDir + "Spam.db"))
          .value_or(SpamDatabaseInfo{});
  buffer.Set(UpdateDate, std::string_view(info.update_date));
  buffer.Set(Version, std::string_view(info.version));
  return ReplyOf(buffer, true);
}

}  // namespace corvanta::handlers
