// Frames and buffers from a hostile or broken client: length prefixes out
// of range, frames cut short, payloads that do not decode, buffers of the
// wrong length or with text lengths beyond their slots, silence, and more
// sessions than allowed.

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "admind_test_support.h"
#include "link/account_commands.h"
#include "link/file_commands.h"
#include "link/frame_codec.h"
#include "link/login_commands.h"
#include "link/server/admin_session.h"
#include "link/server_path.h"
#include "link/settings_commands.h"
#include "platform/file_io.h"
#include "store/resolution/login_digests.h"

namespace corvanta {
namespace {

using testing::AdmindServer;
using testing::CommandBytes;
using testing::RawClient;
using testing::ResultOf;

Bytes Prefix(std::uint32_t length) {
  Bytes bytes(4, '\0');
  StoreLE<std::uint32_t>(reinterpret_cast<std::uint8_t*>(bytes.data()), length);
  return bytes;
}

bool LogIn(RawClient& client) {
  const auto reply = client.Exchange(
      BuildLoginRequest(testing::kAdminName, LowerHex(Md5Digest(testing::kAdminPassword))).View());
  return reply && ResultOf(*reply) == 0;
}

// Waits (boundedly) until the server has logged `text`.
bool LoggedSoon(AdmindServer& server, std::string_view text) {
  for (int i = 0; i < 2000 && !server.log.Contains(text); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return server.log.Contains(text);
}

TEST(AdmindFrames, LengthPrefixesOutOfRangeCloseTheSession) {
  AdmindServer server;
  struct Case {
    std::uint32_t length;
    bool logged_in;
  };
  const Case cases[] = {
      {0, false},
      {4, false},                         // no payload
      {kPreLoginFrameLength + 1, false},  // before the login only the login sequence fits
      {0xFFFFFFFF, false},
      {4, true},
      {static_cast<std::uint32_t>(kMaxFrameLength + 1), true},
      {0xFFFFFFFF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + (c.logged_in ? " after login" : ""));
    RawClient client(server.Port());
    if (c.logged_in) {
      ASSERT_TRUE(LogIn(client));
    }
    ASSERT_TRUE(client.Send(Prefix(c.length)));
    EXPECT_TRUE(client.WaitForClose());
  }
  EXPECT_TRUE(server.log.Contains("frame length 4294967295 refused"));
}

TEST(AdmindFrames, FramesCutShortOrUndecodableEndTheSession) {
  AdmindServer server;
  const LinkCipher cipher;
  Bytes frame;
  ASSERT_TRUE(EncodeFrame(CommandBytes(CmdGetServerVersion, 260), false, cipher, frame).ok());
  {
    RawClient client(server.Port());
    ASSERT_TRUE(client.Send(frame.substr(0, frame.size() / 2)));
  }  // closed with half a frame sent
  EXPECT_TRUE(LoggedSoon(server, "frame cut short"));

  // With compression on, a payload that is no zlib stream.
  RawClient client(server.Port());
  const auto offer = client.Exchange(BuildNegotiateCompressionRequest(true).View());
  ASSERT_TRUE(offer && ResultOf(*offer) == 0);
  ASSERT_TRUE(client.SendCommand(CommandBytes(CmdGetServerVersion, 260), false));
  EXPECT_TRUE(client.WaitForClose());
  EXPECT_TRUE(LoggedSoon(server, "frame payload refused"));
}

TEST(AdmindFrames, InflatedBuffersAreBoundedBeforeTheLogin) {
  AdmindServer server;
  RawClient client(server.Port());
  const auto offer = client.Exchange(BuildNegotiateCompressionRequest(true).View());
  ASSERT_TRUE(offer && ResultOf(*offer) == 0);
  // A small frame that inflates to a megabyte: only the first bytes are
  // kept, and the buffer is too long for its command.
  Bytes padded = CommandBytes(CmdGetServerVersion, 1 << 20);
  ASSERT_TRUE(client.SendCommand(padded, true));
  const auto reply = client.ReadReply(true);
  ASSERT_TRUE(reply.has_value());
  EXPECT_NE(ResultOf(*reply), 0);
  const auto version = client.Exchange(CommandBytes(CmdGetServerVersion, 260), true);
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(ResultOf(*version), 0);
}

TEST(AdmindFrames, MalformedBuffersAreRefusedAndTheSessionGoesOn) {
  AdmindServer server;
  RawClient client(server.Port());
  ASSERT_TRUE(LogIn(client));

  auto with_byte = [](Bytes buffer, std::size_t offset, char value) {
    buffer[offset] = value;
    return buffer;
  };
  const Bytes cases[] = {
      Bytes("\x01\x02", 2),             // shorter than a code
      CommandBytes(CmdGetDomain, 923),  // one byte short
      CommandBytes(CmdGetDomain, 925),  // one byte long
      CommandBytes(CmdGetSettings, cmd_settings::kLength + 1),
      CommandBytes(4103, 16),                 // no such command
      CommandBytes(CmdPrepareBackup, cmd_prepare_backup::kLength),  // not served yet
      // A record kind that is neither a domain (0) nor an account (1).
      with_byte(CommandBytes(CmdApplyDefaults, 3368), cmd_apply_defaults::Kind.offset, '\x02'),
      // Text lengths beyond their slots: the domain name is text[95], the
      // download path text[253].
      with_byte(CommandBytes(CmdOpenAccountList, 364), cmd_open_account_list::DomainName.offset,
                '\x60'),
      with_byte(CommandBytes(CmdDownloadFile, 260), cmd_download_file::ServerPath.offset, '\xfe'),
  };
  for (const Bytes& request : cases) {
    SCOPED_TRACE(request.size());
    const auto reply = client.Exchange(request);
    ASSERT_TRUE(reply.has_value());
    EXPECT_NE(ResultOf(*reply), 0);
  }
  const auto version = client.Exchange(CommandBytes(CmdGetServerVersion, 260));
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(ResultOf(*version), 0);
  EXPECT_TRUE(server.log.Contains("command 4103 result 1"));
  EXPECT_TRUE(server.log.Contains("bad length"));
}

TEST(AdmindFrames, SilentSessionIsClosedAfterTheIdleTime) {
  auto options = testing::TestServerOptions();
  options.idle_timeout = std::chrono::milliseconds(50);
  AdmindServer server(options);
  RawClient client(server.Port());
  ASSERT_TRUE(LogIn(client));
  EXPECT_TRUE(client.WaitForClose());
  EXPECT_TRUE(LoggedSoon(server, "idle too long"));
}

TEST(AdmindFrames, SessionWithoutALoginInTimeIsClosed) {
  auto options = testing::TestServerOptions();
  options.login_timeout = std::chrono::milliseconds(100);
  AdmindServer server(options);
  // Served meanwhile, but the login never comes.
  RawClient asking(server.Port());
  const auto version = asking.Exchange(CommandBytes(CmdGetServerVersion, 260));
  ASSERT_TRUE(version.has_value());
  EXPECT_TRUE(asking.WaitForClose());
  // A frame trickling in does not hold the place either.
  RawClient trickling(server.Port());
  ASSERT_TRUE(trickling.Send(Prefix(200)));
  EXPECT_TRUE(trickling.WaitForClose());
  EXPECT_TRUE(LoggedSoon(server, "no login in time"));
}

TEST(AdmindFrames, ConnectionsBeyondTheSessionLimitAreClosed) {
  auto options = testing::TestServerOptions();
  options.max_sessions = 1;
  AdmindServer server(options);
  RawClient first(server.Port());
  ASSERT_TRUE(LogIn(first));
  RawClient second(server.Port());
  EXPECT_TRUE(second.WaitForClose());
  EXPECT_EQ(ResultOf(*first.Exchange(CommandBytes(CmdGetServerVersion, 260))), 0);
}

// The memory all sessions hold for commands is capped: a frame that could
// never fit closes its session, and the others carry on.
TEST(AdmindFrames, CommandMemoryIsCappedAcrossSessions) {
  auto options = testing::TestServerOptions();
  options.max_command_memory = 64 * 1024;
  AdmindServer server(options);
  RawClient small(server.Port());
  ASSERT_TRUE(LogIn(small));
  RawClient large(server.Port());
  ASSERT_TRUE(LogIn(large));
  Bytes upload = CommandBytes(CmdUploadFile, cmd_upload_file::kHeaderLength + 100 * 1024);
  ASSERT_TRUE(large.SendCommand(upload));
  EXPECT_TRUE(large.WaitForClose());
  EXPECT_TRUE(LoggedSoon(server, "no memory for a frame of"));
  EXPECT_EQ(ResultOf(*small.Exchange(CommandBytes(CmdGetServerVersion, 260))), 0);
}

// A few megabytes that do not compress, so a compressed frame is as large
// as a plain one.
Bytes RandomBytes(std::size_t size) {
  std::mt19937 random(7);
  Bytes bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Uploads and downloads larger than a frame piece and a zlib piece arrive
// whole, with and without compression.
TEST(AdmindFrames, LargeTransfersArriveWhole) {
  AdmindServer server;
  const ServerPaths& paths = server.Installation().layout.Paths;
  const Bytes content = RandomBytes(3 << 20);
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    testing::ConsoleSide console;
    ASSERT_TRUE(console.LogOn(server.Port(), compressed));
    ASSERT_EQ(console.link.CompressionOn(), compressed);
    const std::string copy = EncodeServerPath(paths.ConfigDir + "copy.bin", paths);
    ASSERT_TRUE(console.link.UploadFile(copy, content, false, true));
    EXPECT_TRUE(ReadFileBytes(paths.ConfigDir + "copy.bin").data == content);
    const auto back = console.link.DownloadFile(copy, true);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == content);
  }
}

// A download's content counts against the memory of the commands in flight
// before it is read (twice when compressed, for its zlib stream): one that
// does not fit is refused and the session goes on.
TEST(AdmindFrames, DownloadsCountAgainstTheCommandMemory) {
  auto options = testing::TestServerOptions();
  options.max_command_memory = 12 << 20;
  AdmindServer server(options);
  const ServerPaths& paths = server.Installation().layout.Paths;
  ASSERT_TRUE(EnsureFolder(paths.ConfigDir));
  ASSERT_TRUE(WriteFileAtomic(paths.ConfigDir + "large.bin", RandomBytes(7 << 20)).ok());
  ASSERT_TRUE(WriteFileAtomic(paths.ConfigDir + "small.txt", "small").ok());
  const std::string large = EncodeServerPath(paths.ConfigDir + "large.bin", paths);
  const std::string small = EncodeServerPath(paths.ConfigDir + "small.txt", paths);
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    testing::ConsoleSide console;
    ASSERT_TRUE(console.LogOn(server.Port(), compressed));
    const auto got = console.link.DownloadFile(large, true);
    EXPECT_EQ(got.has_value(), !compressed);
    if (got) {
      EXPECT_EQ(got->size(), std::size_t{7} << 20);
    }
    EXPECT_EQ(console.link.DownloadFile(small, true), std::optional<Bytes>("small"));
  }
}

}  // namespace
}  // namespace corvanta
