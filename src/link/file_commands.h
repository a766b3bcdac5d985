#pragma once
// The file commands of the link: download (CmdDownloadFile), upload (CmdUploadFile), numbered
// file names (CmdFindFreeFileName), log extracts (CmdExtractLog), backup preparation
// (CmdPrepareBackup) and folder-tree removal (CmdDeleteFolderTree).
//
// Server paths travel encoded (server_path.h). A path longer than its slot
// is refused, never cut: a cut path names another file. The download and
// extract replies are longer than their requests: the bytes after the
// ResultCode are the content.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/command_buffer.h"

namespace corvanta {

// 4117 CmdDownloadFile, 260 bytes.
// clang-format off
#define CORVANTA_CMD_DOWNLOAD_FILE_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Text, ServerPath, 4, 254) \
  X(Raw, Reserved258, 258, 2)
// 4118 CmdUploadFile: this 260-byte header, then the file content.
#define CORVANTA_CMD_UPLOAD_FILE_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Text, ServerPath, 4, 254) \
  X(Bool, DeleteFile, 258, 1) \
  X(Raw, Reserved259, 259, 1)
// 4119 CmdFindFreeFileName, 780 bytes. Reply: ChosenName, NumberUsed.
#define CORVANTA_CMD_FIND_FREE_FILE_NAME_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(I32, FirstNumber, 4, 4) \
  X(Text, Folder, 8, 256) \
  X(Text, Suffix, 264, 256) \
  X(Text, ChosenName, 520, 256) \
  X(I32, NumberUsed, 776, 4)
// 4121 CmdExtractLog, 776 bytes; the reply content follows the ResultCode.
#define CORVANTA_CMD_EXTRACT_LOG_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Text, From, 4, 256) \
  X(Text, To, 260, 256) \
  X(Text, Filter, 516, 256) \
  X(U8, Option, 772, 1) \
  X(Raw, Reserved773, 773, 3)
// 4133 CmdPrepareBackup, 8 bytes. Reply: BackupSize.
#define CORVANTA_CMD_PREPARE_BACKUP_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(I32, BackupSize, 4, 4)
// 4134 CmdDeleteFolderTree, 516 bytes. Reply: the ResultCode, non-zero when
// the server refused the folder or could not delete it.
#define CORVANTA_CMD_DELETE_FOLDER_TREE_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Text, FolderPath, 4, 256) \
  X(Text, Owner, 260, 256)
// clang-format on

namespace cmd_download_file {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_DOWNLOAD_FILE_LAYOUT)
inline constexpr std::size_t kLength = 260;
}  // namespace cmd_download_file
namespace cmd_upload_file {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_UPLOAD_FILE_LAYOUT)
inline constexpr std::size_t kHeaderLength = 260;
}  // namespace cmd_upload_file
namespace cmd_find_free_file_name {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_FIND_FREE_FILE_NAME_LAYOUT)
inline constexpr std::size_t kLength = 780;
}  // namespace cmd_find_free_file_name
namespace cmd_extract_log {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_EXTRACT_LOG_LAYOUT)
inline constexpr std::size_t kLength = 776;
}  // namespace cmd_extract_log
namespace cmd_prepare_backup {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_PREPARE_BACKUP_LAYOUT)
inline constexpr std::size_t kLength = 8;
}  // namespace cmd_prepare_backup
namespace cmd_delete_folder_tree {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_DELETE_FOLDER_TREE_LAYOUT)
inline constexpr std::size_t kLength = 516;
}  // namespace cmd_delete_folder_tree

CORVANTA_FIELD_TABLE(kDownloadFileFields, CORVANTA_CMD_DOWNLOAD_FILE_LAYOUT)
CORVANTA_FIELD_TABLE(kUploadFileFields, CORVANTA_CMD_UPLOAD_FILE_LAYOUT)
CORVANTA_FIELD_TABLE(kFindFreeFileNameFields, CORVANTA_CMD_FIND_FREE_FILE_NAME_LAYOUT)
CORVANTA_FIELD_TABLE(kExtractLogFields, CORVANTA_CMD_EXTRACT_LOG_LAYOUT)
CORVANTA_FIELD_TABLE(kPrepareBackupFields, CORVANTA_CMD_PREPARE_BACKUP_LAYOUT)
CORVANTA_FIELD_TABLE(kDeleteFolderTreeFields, CORVANTA_CMD_DELETE_FOLDER_TREE_LAYOUT)

using DownloadFileBuffer = CommandBuffer<cmd_download_file::kLength>;
using FindFreeFileNameBuffer = CommandBuffer<cmd_find_free_file_name::kLength>;
using ExtractLogBuffer = CommandBuffer<cmd_extract_log::kLength>;
using PrepareBackupBuffer = CommandBuffer<cmd_prepare_backup::kLength>;
using DeleteFolderTreeBuffer = CommandBuffer<cmd_delete_folder_tree::kLength>;
// The fixed part of an upload request; the file's content follows it.
using UploadFileHeader = CommandBuffer<cmd_upload_file::kHeaderLength>;

// The server path of a prepared backup: the two characters 0x10 and "-",
// encoded with the "as it is" root.
inline constexpr std::string_view kBackupServerPath = "0\x10-";

// Requests; nothing when a path does not fit its slot (or, for an upload,
// when the content would make the buffer exceed kMaxCommandBuffer).
std::optional<DownloadFileBuffer> BuildDownloadFileRequest(std::string_view server_path);
std::optional<UploadFileHeader> BuildUploadFileHeader(std::string_view server_path,
                                                      bool delete_file, std::size_t content_size);
std::optional<FindFreeFileNameBuffer> BuildFindFreeFileNameRequest(std::int32_t first_number,
                                                                   std::string_view folder,
                                                                   std::string_view suffix);
// From, to and filter are texts, cut to 255 characters like every text.
ExtractLogBuffer BuildExtractLogRequest(std::string_view from, std::string_view to,
                                        std::string_view filter, std::uint8_t option);
PrepareBackupBuffer BuildPrepareBackupRequest();
std::optional<DeleteFolderTreeBuffer> BuildDeleteFolderTreeRequest(std::string_view folder_path,
                                                                   std::string_view owner);

// The content of a download or extract reply: the bytes after the
// ResultCode. Nothing when the reply is shorter than the ResultCode or the
// ResultCode is not 0 (the server could not read the file), so a failure is
// never mistaken for an empty file. The content stays in `reply`'s own
// storage (a download may be large), so pass it as an rvalue.
std::optional<Bytes> ReplyContent(Bytes reply);

struct FreeFileName {
  std::string name;  // encoded like a server path
  std::int32_t number = 0;
};
FreeFileName ReadFindFreeFileNameReply(const FindFreeFileNameBuffer& reply);

}  // namespace corvanta
