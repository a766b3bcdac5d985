// The file operations of the link against a scripted peer: upload, download
// (as content and as a private temporary copy), log extract and remote
// folder removal, with their request layouts and their failure rules.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <future>
#include <iterator>

#include "link/file_commands.h"
#include "link/frame_codec.h"
#include "link/link_session.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "support/scripted_peer.h"
#include "support/temp_dir.h"

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::PeerConnection;
using testing::ScriptedPeer;

Bytes WithResult(std::int32_t result, std::string_view rest) {
  Bytes out(4, '\0');
  StoreLE<std::int32_t>(reinterpret_cast<std::uint8_t*>(out.data()), result);
  return out + Bytes(rest);
}

std::int32_t CodeOf(const Bytes& request) {
  return request.size() < 4 ? -1 : LoadLE<std::int32_t>(AsBytes(request).data());
}

class LinkFileTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.Limits.io = 5s;
    session_.SetReplyWaitPolls(5000);
    session_.SetTempFolder(temp_.Folder());
  }

  // Serves `replies.size()` exchanges, recording each request.
  void ServeReplies(std::vector<Bytes> replies) {
    peer_.Serve([this, replies = std::move(replies)](PeerConnection& peer) {
      for (const Bytes& reply : replies) {
        const auto request = peer.ReadRequest();
        if (!request) return;
        requests_.push_back(*request);
        peer.SendReply(reply);
      }
    });
    ASSERT_TRUE(session_.ConnectToServer("127.0.0.1", peer_.Port(), false, "", 0));
  }

  ScriptedPeer peer_;
  testing::TempDir temp_;
  StoreLocks locks_;
  LinkSession session_{locks_};
  std::vector<Bytes> requests_;
};

TEST_F(LinkFileTransferTest, UploadSendsHeaderAndContentAndNeedsResultZero) {
  temp_.Write("local.dat", "from a local file");
  ServeReplies({WithResult(0, ""), WithResult(0, ""), WithResult(5, ""), WithResult(0, "")});
  EXPECT_TRUE(session_.UploadFile("1relay.dat", "line 1\r\n", false, true));
  EXPECT_TRUE(session_.UploadFile("1copy.dat", temp_.Folder() + "local.dat", false, false));
  EXPECT_FALSE(session_.UploadFile("1refused.dat", "x", false, true));  // server refused
  EXPECT_TRUE(session_.UploadFile("1old.dat", "", true, true));
  peer_.Join();

  ASSERT_EQ(requests_.size(), 4u);
  const Bytes& first = requests_[0];
  ASSERT_EQ(first.size(), 260u + 8);
  EXPECT_EQ(CodeOf(first), CmdUploadFile);
  EXPECT_EQ(first[4], 10);  // length byte of "1relay.dat"
  EXPECT_EQ(first.substr(5, 10), "1relay.dat");
  EXPECT_EQ(first[258], 0);
  EXPECT_EQ(first.substr(260), "line 1\r\n");
  EXPECT_EQ(requests_[1].substr(260), "from a local file");
  EXPECT_EQ(requests_[3].size(), 260u);
  EXPECT_EQ(requests_[3][258], 1);  // delete instead of write
}

TEST_F(LinkFileTransferTest, UploadRefusesWithoutAnyExchange) {
  ServeReplies({WithResult(0, "")});
  // A missing local file is not uploaded as an empty one.
  EXPECT_FALSE(session_.UploadFile("1x.dat", temp_.Folder() + "missing.dat", false, false));
  // A path longer than its 253-character slot is refused, not cut.
  EXPECT_FALSE(session_.UploadFile("1" + std::string(253, 'a'), "x", false, true));
  EXPECT_TRUE(session_.UploadFile("1" + std::string(252, 'a'), "x", false, true));
  peer_.Join();
  ASSERT_EQ(requests_.size(), 1u);  // only the last upload reached the server
}

TEST_F(LinkFileTransferTest, DownloadTellsContentEmptyFileAndFailureApart) {
  ServeReplies({WithResult(0, "a=1\r\n"), WithResult(0, ""), WithResult(2, ""), Bytes("\0\0", 2)});
  EXPECT_EQ(session_.DownloadFile("1webserver.cfg", true), std::optional<Bytes>("a=1\r\n"));
  EXPECT_EQ(session_.DownloadFile("1empty.dat", true), std::optional<Bytes>(""));
  EXPECT_EQ(session_.DownloadFile("1missing.dat", true), std::nullopt);  // server refused
  EXPECT_EQ(session_.DownloadFile("1short.dat", true), std::nullopt);    // no ResultCode
  peer_.Join();
  ASSERT_EQ(requests_.size(), 4u);
  EXPECT_EQ(requests_[0].size(), 260u);
  EXPECT_EQ(CodeOf(requests_[0]), CmdDownloadFile);
  EXPECT_EQ(requests_[0].substr(4, 15),
            "\x0E"
            "1webserver.cfg");
  // A lost connection is a failure too.
  EXPECT_EQ(session_.DownloadFile("1webserver.cfg", true), std::nullopt);
}

TEST_F(LinkFileTransferTest, DownloadToAPrivateTemporaryCopy) {
  const Bytes content("secret=1\r\n\0binary", 17);
  ServeReplies({WithResult(0, content), WithResult(0, content)});
  const auto first = session_.DownloadFile("1users.dat", false);
  const auto second = session_.DownloadFile("1users.dat", false);
  peer_.Join();
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(second.has_value());
  EXPECT_NE(*first, *second);
  for (const auto& path : {*first, *second}) {
    EXPECT_TRUE(path.starts_with(temp_.Folder())) << path;
    EXPECT_TRUE(path.ends_with(".tmp")) << path;
    EXPECT_EQ(ReadFileBytes(path).data, content);
    struct stat st {};
    ASSERT_EQ(::stat(NativePath(path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

// A download reply of several frame pieces.
Bytes LargeContent() {
  Bytes content(3 * kFramePiece + 9, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 251);
  return content;
}

std::size_t FilesIn(const std::string& native_folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(native_folder),
                                                std::filesystem::directory_iterator()));
}

TEST_F(LinkFileTransferTest, DownloadCutShortIsAFailureNotAShortFile) {
  // The peer closes after part of the reply frame: right after the length
  // prefix, in the middle, and inside the cipher's tail (the last 9 bytes).
  const Bytes content = LargeContent();
  const std::size_t frame_size = kFrameLengthSize + kResultCodeSize + content.size();
  for (std::size_t sent : {kFrameLengthSize, frame_size / 2, frame_size - 3}) {
    SCOPED_TRACE(sent);
    peer_.Serve([&](PeerConnection& peer) {
      if (!peer.ReadRequest()) return;
      peer.Write(peer.ReplyFrame(WithResult(0, content)).substr(0, sent));
      peer.Close();
    });
    ASSERT_TRUE(session_.ConnectToServer("127.0.0.1", peer_.Port(), false, "", 0));
    EXPECT_EQ(session_.DownloadFile("1big.dat", false), std::nullopt);
    EXPECT_FALSE(session_.IsConnected());
    peer_.Join();
    EXPECT_EQ(FilesIn(temp_.Native()), 0u);
  }
}

TEST_F(LinkFileTransferTest, CancelEndsALongDownload) {
  // The peer sends the first half of a large reply and then stalls; the
  // Cancel button acts from the event processing of the wait. The reply
  // wait is far longer than the peer waits for the console to close.
  session_.Limits.io = 60s;
  session_.SetReplyWaitPolls(60000);
  const Bytes content = LargeContent();
  std::promise<void> half_sent;
  bool saw_close = false;
  peer_.Serve([&](PeerConnection& peer) {
    if (!peer.ReadRequest()) return;
    const Bytes frame = peer.ReplyFrame(WithResult(0, content));
    peer.Write(frame.substr(0, frame.size() / 2));
    half_sent.set_value();
    saw_close = peer.WaitForClientClose();
  });
  ASSERT_TRUE(session_.ConnectToServer("127.0.0.1", peer_.Port(), false, "", 0));
  std::shared_future<void> sent = half_sent.get_future().share();
  session_.Hooks.ProcessEvents = [&] {
    if (sent.wait_for(0s) == std::future_status::ready) session_.RequestCancel();
  };
  int disconnects = 0;
  session_.Hooks.OnDisconnect = [&] { ++disconnects; };
  EXPECT_EQ(session_.DownloadFile("1big.dat", false), std::nullopt);
  EXPECT_TRUE(session_.CancelRequested());
  EXPECT_FALSE(session_.IsConnected());
  EXPECT_EQ(disconnects, 1);
  peer_.Join();
  EXPECT_TRUE(saw_close);
  EXPECT_EQ(FilesIn(temp_.Native()), 0u);
}

TEST_F(LinkFileTransferTest, ExtractLogGivesTheReplyContent) {
  ServeReplies({WithResult(0, "12:00 line\r\n"), WithResult(1, "")});
  EXPECT_EQ(session_.ExtractLog("20240101", "20240102", "smtp", 3), "12:00 line\r\n");
  EXPECT_EQ(session_.ExtractLog("20240101", "20240102", "", 0), std::nullopt);  // refused
  peer_.Join();
  const Bytes& request = requests_.at(0);
  ASSERT_EQ(request.size(), 776u);
  EXPECT_EQ(CodeOf(request), CmdExtractLog);
  EXPECT_EQ(request.substr(4, 9),
            "\x08"
            "20240101");
  EXPECT_EQ(request.substr(260, 9),
            "\x08"
            "20240102");
  EXPECT_EQ(request.substr(516, 5), "\x04smtp");
  EXPECT_EQ(request[772], 3);
}

TEST_F(LinkFileTransferTest, DeleteFolderTreeSendsPathAndOwner) {
  ServeReplies({WithResult(0, Bytes(512, '\0')), WithResult(1, Bytes(512, '\0'))});
  EXPECT_FALSE(session_.DeleteFolderTree("3" + std::string(255, 'd'), ""));  // too long
  EXPECT_TRUE(session_.DeleteFolderTree("3example.com\\john\\", "john@example.com"));
  EXPECT_FALSE(session_.DeleteFolderTree("3example.com\\john\\", ""));  // refused
  peer_.Join();
  ASSERT_EQ(requests_.size(), 2u);
  const Bytes& request = requests_[0];
  ASSERT_EQ(request.size(), 516u);
  EXPECT_EQ(CodeOf(request), CmdDeleteFolderTree);
  EXPECT_EQ(request.substr(4, 19),
            "\x12"
            "3example.com\\john\\");
  EXPECT_EQ(request.substr(260, 17), "\x10john@example.com");
}

}  // namespace
}  // namespace corvanta
