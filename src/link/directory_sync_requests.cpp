/*
 * Builds and parses the pseudo path and the text reply of the one-domain directory copy request.
 * DirectorySyncPath and DirectorySyncDomainOf share kPrefix, one writing and one reading the index
 * after it. EncodeDirectorySyncReply writes the counts line and message lines that
 * DecodeDirectorySyncReply reads back. SynchronizeRemoteDirectoryDomain joins the path and the
 * decoder through a download on Operations.
 */
#include "link/directory_sync_requests.h"

#include <charconv>

#include "link/operations.h"
#include "store/storage/directory_sync.h"

namespace corvanta {
namespace {

constexpr std::string_view kPrefix = "\x10$";
// A message longer than this is cut, so the reply stays far below a frame.
constexpr std::size_t kMaxMessageLength = 1000;

// Accepts only text that is wholly decimal digits: "" fails, "12a" fails on the end check, "-3"
// fails on value < 0, and a number beyond int fails on the from_chars error.
std::optional<int> NumberOf(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
    return std::nullopt;
  return value;
}

}  // namespace

// For index 7 this gives "0", then kPrefix, then "7". A negative index would give "-7", which
// DirectorySyncDomainOf rejects.
std::string DirectorySyncPath(int domain_index) {
  return "0" + std::string(kPrefix) + std::to_string(domain_index);
}

std::optional<int> DirectorySyncDomainOf(std::string_view pseudo_path) {
  if (!pseudo_path.starts_with(kPrefix)) return std::nullopt;
  return NumberOf(pseudo_path.substr(kPrefix.size()));
}

// For counts 5,2,1 and the message "disk\nfull" the reply is "5,2,1\ndisk full\n". Line breaks
// become spaces so that each message stays one line for the decoder.
Bytes EncodeDirectorySyncReply(const DirectorySyncCounts& counts) {
  Bytes reply = std::to_string(counts.written) + "," + std::to_string(counts.skipped) + "," +
                std::to_string(counts.failed) + "\n";
  for (std::size_t i = 0; i < counts.messages.size() && i < kMaxDirectorySyncMessages; ++i) {
    std::string line = counts.messages[i].substr(0, kMaxMessageLength);
    for (char& c : line)
      if (c == '\n' || c == '\r') c = ' ';
    reply += line + "\n";
  }
  return reply;
}

std::optional<DirectorySyncCounts> DecodeDirectorySyncReply(std::string_view reply) {
  const std::size_t end = reply.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view first = reply.substr(0, end);
  reply.remove_prefix(end + 1);
  DirectorySyncCounts counts;
  int* targets[3] = {&counts.written, &counts.skipped, &counts.failed};
  // The first two numbers end at a comma and the third runs to the end of the line. "5,2" fails
  // when the second comma is missing, and "5,2,1,9" fails because "1,9" is not a number.
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = i < 2 ? first.find(',') : first.size();
    if (comma == std::string_view::npos) return std::nullopt;
    const auto value = NumberOf(first.substr(0, comma));
    if (!value) return std::nullopt;
    *targets[i] = *value;
    first.remove_prefix(i < 2 ? comma + 1 : comma);
  }
  // A last message without a newline is still taken. The trailing newline that the encoder writes
  // leaves nothing, so "5,2,1\n" decodes with no messages.
  while (!reply.empty() && counts.messages.size() < kMaxDirectorySyncMessages) {
    const std::size_t line_end = reply.find('\n');
    const std::string_view line = reply.substr(0, line_end);
    counts.messages.emplace_back(line.substr(0, kMaxMessageLength));
    if (line_end == std::string_view::npos) break;
    reply.remove_prefix(line_end + 1);
  }
  return counts;
}

std::optional<DirectorySyncCounts> SynchronizeRemoteDirectoryDomain(Operations& operations,
                                                                    int domain_index) {
  // In local mode there is no server to ask, so no exchange is made.
  if (!operations.RemoteMode()) return std::nullopt;
  const auto reply = operations.DownloadPseudoPath(DirectorySyncPath(domain_index));
  if (!reply) return std::nullopt;
  return DecodeDirectorySyncReply(*reply);
}

}  // namespace corvanta
