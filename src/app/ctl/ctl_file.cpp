// file get SERVER-PATH [LOCAL] | put LOCAL SERVER-PATH | delete SERVER-PATH
//
// A server path is a file name relative to the server's configuration
// folder ("relay.dat", "example.com/tags.dat"), or an absolute path on the
// server. Locally it is the file itself; remotely it travels over the link
// (commands CmdDownloadFile and CmdUploadFile), where the server confines it to the
// installation.

#include <algorithm>

#include "app/ctl/ctl_commands.h"
#include "link/file_commands.h"
#include "link/frame_codec.h"
#include "platform/file_io.h"
#include "platform/win_path.h"

namespace corvanta::ctl {
namespace {

// The Windows-form path the operations take for a server path.
std::string ServerFile(CtlSession& session, const std::string& server_path) {
  std::string name = FromNativePath(server_path);
  std::replace(name.begin(), name.end(), '/', '\\');
  return session.Layout().ResolveConfigFile(name);
}

int Get(CtlSession& session, const std::string& server_path, const std::string* local) {
  CtlOutput& output = session.Output();
  const FileRead read = session.Ops().ReadServerFile(ServerFile(session, server_path));
  switch (read.outcome) {
    case FileReadOutcome::Read:
      break;
    case FileReadOutcome::Absent:
      return output.Fail("no file " + server_path);
    case FileReadOutcome::Refused:
      return output.Fail("the server sent no file " + server_path);
    case FileReadOutcome::Failed:
      return output.Fail("cannot read " + server_path);
  }
  if (!local) {
    output.Out().write(read.data.data(), static_cast<std::streamsize>(read.data.size()));
    return kExitOk;
  }
  if (Status status = WriteFileAtomic(FromNativePath(*local), read.data); !status.ok())
    return output.Fail(status.message());
  return kExitOk;
}

int Put(CtlSession& session, const std::string& local, const std::string& server_path) {
  CtlOutput& output = session.Output();
  const FileContent content = ReadFileBytes(FromNativePath(local));
  if (content.outcome == ReadOutcome::Absent) return output.Fail("no file " + local);
  if (content.outcome == ReadOutcome::Error) return output.Fail(content.error);
  // One upload command carries the whole file; a larger one cannot travel.
  constexpr std::size_t kLargest = kMaxCommandBuffer - cmd_upload_file::kHeaderLength;
  if (session.Remote() && content.data.size() > kLargest)
    return output.Fail(local + " is too large to send: " + std::to_string(content.data.size()) +
                       " bytes, the link carries at most " + std::to_string(kLargest));
  return session.Ops().WriteServerFile(ServerFile(session, server_path), content.data)
             ? kExitOk
             : kExitFailed;
}

int Delete(CtlSession& session, const std::string& server_path) {
  if (!session.Ops().DeleteServerFile(ServerFile(session, server_path)))
    return session.Output().Fail("no file " + server_path + " was deleted");
  return kExitOk;
}

}  // namespace

int RunFile(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  CommandArgs command;
  if (Status status = command.Parse(args, {}); !status.ok()) return output.Usage(status.message());
  const auto& words = command.Positional();
  if (words.empty()) return output.Usage("file needs get, put or delete");
  const std::string& verb = words[0];
  const std::size_t count = words.size() - 1;
  if (verb == "get" && (count == 1 || count == 2))
    return Get(session, words[1], count == 2 ? &words[2] : nullptr);
  if (verb == "put" && count == 2) return Put(session, words[1], words[2]);
  if (verb == "delete" && count == 1) return Delete(session, words[1]);
  if (verb == "get") return output.Usage("file get needs SERVER-PATH [LOCAL]");
  if (verb == "put") return output.Usage("file put needs LOCAL SERVER-PATH");
  if (verb == "delete") return output.Usage("file delete needs SERVER-PATH");
  return output.Usage("unknown file command \"" + verb + "\"");
}

}  // namespace corvanta::ctl
