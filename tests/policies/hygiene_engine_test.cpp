// The anti-virus engine over the real libclamav with a database header the
// test writes, the anti-spam database header, both answered locally and by
// admind (CmdGetAntiVirusInfo, CmdGetAntiSpamInfo, the engine bit of
// CmdServiceStates), the page files through Operations in both modes, and
// the test message sent to real SMTP servers on 127.0.0.1.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "admind/admind_test_support.h"
#include "link/operations.h"
#include "platform/antivirus_engine.h"
#include "platform/base64.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "policies/antivirus/hygiene_files.h"
#include "policies/antivirus/mail_sender.h"
#include "policies/smtp_peers.h"

namespace corvanta::testing {
namespace {

// The header is padded with spaces to the fixed header size so it reads as a full header; callers
// vary only the date and version.
std::string DatabaseHeader(std::string_view date, int version) {
  std::string head = "ClamAV-VDB:" + std::string(date) + ":" + std::to_string(version) +
                     ":2049880:90:0123456789abcdef:signature:tester:1765618200";
  head.resize(kClamAVHeaderSize, ' ');
  return head;
}

// An installation folder whose "services.conf" points the engine at a
// database folder of its own holding a daily database of `body_size` bytes
// after the header.
void WriteEngineInstallation(const TempDir& dir, std::size_t body_size = 1000) {
  // The database folder is a subfolder of the temporary installation, so no database of the
  // machine is read.
  dir.Write("services.conf",
            "manager = process\nantivirus.database = " + dir.Native() + "/clamav\n");
  // Two databases with different dates, versions and body sizes let the test tell which one
  // supplies version and date, and that sizes are summed.
  dir.Write("clamav/daily.cld",
            DatabaseHeader("13 Dec 2026 09-30 +0000", 27123) + std::string(body_size, 'x'));
  dir.Write("clamav/bytecode.cvd",
            DatabaseHeader("02 Jan 2026 10-00 +0000", 335) + std::string(88, 'y'));
  // A file in the database folder that is no database; its 5000 bytes must stay out of the
  // reported size.
  dir.Write("clamav/freshclam.dat", std::string(5000, 'z'));  // not a database
}

TEST(ClamAVEngine, ReadsVersionDateAndSizeWithoutLoadingSignatures) {
  TempDir dir;
  WriteEngineInstallation(dir);
  ClamAVEngine engine(ReadAntivirusEngineConfig(dir.Native() + "/"));
  ASSERT_TRUE(engine.Probe()) << "libclamav (Debian libclamav-dev) could not be loaded";
  EXPECT_TRUE(engine.Probe());  // answers at once while loaded
  const auto info = engine.Information();
  ASSERT_TRUE(info);
  // The version is the library's own version, then "/" and the daily database's 27123, not the
  // bytecode database's 335.
  EXPECT_TRUE(std::regex_match(info->version, std::regex(R"(\d+\.\d+[^/]*/27123)")))
      << info->version;
  // The date is the daily database's, each of year, month and day as two hex digits: "13 Dec 2026"
  // gives 0x261213.
  EXPECT_EQ(info->date, 0x261213);
  // Both database files count whole, headers included: two headers plus 1000 and 88 body bytes,
  // without freshclam.dat.
  EXPECT_EQ(info->size, static_cast<std::int32_t>(2 * kClamAVHeaderSize + 1000 + 88));
  engine.Release();
  // After Release no information is returned.
  EXPECT_FALSE(engine.Information());
}

TEST(ClamAVEngine, AbsentWithoutLibraryOrReadableDatabase) {
  TempDir dir;
  WriteEngineInstallation(dir);
  AntivirusEngineConfig no_library = ReadAntivirusEngineConfig(dir.Native() + "/");
  // The library list names only a file that does not exist, so loading must fail.
  no_library.libraries = {dir.Native() + "/libnothing.so"};
  ClamAVEngine without_library(no_library);
  EXPECT_FALSE(without_library.Probe());

  TempDir empty;
  empty.Write("services.conf", "antivirus.database = " + empty.Native() + "/clamav\n");
  // A daily database whose header is cut short.
  empty.Write("clamav/daily.cld", "ClamAV-VDB:torn");
  ClamAVEngine torn(ReadAntivirusEngineConfig(empty.Native() + "/"));
  EXPECT_FALSE(torn.Probe()) << "loaded, but its information cannot be read";
  // The standalone reader gives no information for that engine either.
  EXPECT_FALSE(ReadAntivirusEngineInfo(torn));
}

// Operations over a temporary installation, switched by Remote() to an admind on another folder;
// Ops() and Home() follow whichever side is active.
class HygieneFiles : public ::testing::Test {
 protected:
  HygieneFiles()
      : installation_(dir_.Folder()),
        link_(installation_.locks),
        local_(link_, installation_.store, no_services_, messages_) {}

  // Starts an admind and logs a console on to it; from then on Ops() acts on the server's
  // installation.
  void Remote() {
    server_ = std::make_unique<AdmindServer>();
    console_ = std::make_unique<ConsoleSide>();
    ASSERT_TRUE(console_->LogOn(server_->Port()));
    remote_ = std::make_unique<Operations>(console_->link, console_->installation->store,
                                           no_services_, messages_);
    remote_->SetRemoteMode(true);
  }
  Operations& Ops() { return remote_ ? *remote_ : local_; }
  // The folder of the installation the operations work on, native.
  std::string Home() { return server_ ? NativePath(server_->Folder()) : dir_.Native(); }

  class Messages final : public OperationMessages {
   public:
    std::string Text(OperationText) const override { return "error"; }
    void ShowError(std::string_view text) override { errors.emplace_back(text); }
    void ShowInformation(std::string_view) override {}
    bool AskYesNo(std::string_view) override { return false; }
    std::vector<std::string> errors;
  };

  TempDir dir_;
  FolderInstallation installation_;
  LinkSession link_;
  NoServiceChannel no_services_;
  Messages messages_;
  Operations local_;
  std::unique_ptr<AdmindServer> server_;
  std::unique_ptr<ConsoleSide> console_;
  std::unique_ptr<Operations> remote_;
};

// Parent folders are created first, so nested paths such as clamav/daily.cvd can be written into a
// fresh folder; an ASSERT failure here returns only from this helper.
void WriteFile(const std::string& native, std::string_view data) {
  std::filesystem::create_directories(std::filesystem::path(native).parent_path());
  ASSERT_TRUE(WriteFileAtomic(FromNativePath(native), data).ok());
}

TEST_F(HygieneFiles, EngineAndSpamInformationLocallyAndFromAdmind) {
  // The first pass runs locally, the second after switching to remote; Home() changes with the
  // switch, so the second pass writes into the server's folder.
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "remote" : "local");
    if (remote) Remote();
    // No engine configured yet: the default database folder of this
    // machine is not used by the test, so point it at an empty one.
    WriteFile(Home() + "/services.conf", "antivirus.database = " + Home() + "/none\n");
    // An empty database folder gives no engine information.
    EXPECT_FALSE(FetchAntivirusInfo(Ops()));
    if (!remote) {
      // Only checked locally here; the remote engine bit is first asked at the end of the pass.
      EXPECT_FALSE(AntivirusEnginePresent(Ops(), false));
    }
    const auto none = FetchSpamDatabaseInfo(Ops());
    // Without a Spam.db the spam information may be absent or have empty version and date; both
    // are accepted.
    EXPECT_TRUE(!none || (none->version.empty() && none->update_date.empty()));

    WriteFile(Home() + "/services.conf", "antivirus.database = " + Home() + "/clamav\n");
    // A database of header only, so the size below equals one header.
    WriteFile(Home() + "/clamav/daily.cvd", DatabaseHeader("07 Nov 2026 01-02 +0000", 27000));
    // The first line is tab-separated; its fourth and fifth fields are the version and update
    // date.
    WriteFile(Home() + "/Spam/Spam.db", "10\t1\t2\t4.1\t2026-12-01\r\nword\t1\t1\r\n");
    const auto info = FetchAntivirusInfo(Ops());
    ASSERT_TRUE(info) << "libclamav could not be loaded";
    EXPECT_TRUE(info->version.ends_with("/27000")) << info->version;
    EXPECT_EQ(info->date, 0x261107);
    EXPECT_EQ(info->size, static_cast<std::int32_t>(kClamAVHeaderSize));
    const auto spam = FetchSpamDatabaseInfo(Ops());
    ASSERT_TRUE(spam);
    EXPECT_EQ(spam->version, "4.1");
    EXPECT_EQ(spam->update_date, "2026-12-01");
    // Locally the start-up probe's answer (given); remotely the engine bit
    // of the server's states report (admind keeps it a minute, and this
    // server is asked for the first time here).
    EXPECT_EQ(AntivirusEnginePresent(Ops(), false), remote);
  }
}

TEST_F(HygieneFiles, FilesRoundTripAndAFailedReadIsNoEmptyFile) {
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "remote" : "local");
    if (remote) Remote();
    // A missing file reads as a present empty string, not as a failed read.
    EXPECT_EQ(ReadHygieneFile(Ops(), SpamSettingsPath(Ops())), "");  // missing
    const std::string spam = "SpamBayesian=1\r\nOdd line\r\n";
    // The last argument is false here; with true, as for avfilters.dat below, empty text removes
    // the file.
    ASSERT_TRUE(WriteHygieneFile(Ops(), SpamSettingsPath(Ops()), spam, false));
    EXPECT_EQ(ReadHygieneFile(Ops(), SpamSettingsPath(Ops())), spam);
    ASSERT_TRUE(WriteHygieneFile(Ops(), SpamAssassinPath(Ops()), "use_bayes 1\r\n", false));
    // Reading local.cf straight from disk shows the write landed under Spam/Rules of the
    // installation being acted on.
    std::ifstream cf(Home() + "/Spam/Rules/local.cf", std::ios::binary);
    std::ostringstream cf_text;
    cf_text << cf.rdbuf();
    EXPECT_EQ(cf_text.str(), "use_bayes 1\r\n");

    ASSERT_TRUE(WriteHygieneFile(Ops(), AvFiltersPath(Ops()), "exe\r\n", true));
    EXPECT_TRUE(std::filesystem::exists(Home() + "/config/avfilters.dat"));
    // Empty text with the flag true deletes the file instead of leaving an empty one.
    ASSERT_TRUE(WriteHygieneFile(Ops(), AvFiltersPath(Ops()), "", true));
    EXPECT_FALSE(std::filesystem::exists(Home() + "/config/avfilters.dat"));
  }
  // A download that fails is no file: the page must not save defaults over it.
  server_.reset();
  // A failed read returns no value, unlike the empty string of a missing file above.
  EXPECT_FALSE(ReadHygieneFile(Ops(), SpamSettingsPath(Ops())));
}

TEST(TestMessage, BodyAndEnvelope) {
  // The body is the MIME headers of a base64 attachment followed by the encoded lines.
  const std::string body = EicarMessageBody();
  const std::string headers =
      "MIME-Version: 1\r\nContent-Type: application/octet-stream; name=\"eicar.com\"\r\n"
      "Content-Transfer-Encoding: base64\r\n\r\n";
  EXPECT_EQ(body.substr(0, headers.size()), headers);
  const std::string encoded = body.substr(headers.size());
  // Encoded lines are 60 characters, each followed by CRLF.
  EXPECT_EQ(encoded.find("\r\n"), 60u);
  std::string joined;
  // Drops the CRLF after each encoded line so the joined text decodes as one base64 string.
  for (std::size_t i = 0; i < encoded.size();) {
    const std::size_t end = encoded.find("\r\n", i);
    joined += encoded.substr(i, end - i);
    i = end + 2;
  }
  // The attachment is the 68-byte test file followed by two CRLFs.
  EXPECT_EQ(Base64Decode(joined), std::string(EicarTestFile()) + "\r\n\r\n");
  EXPECT_EQ(EicarTestFile().size(), 68u);

  // Even with time 0 the message starts with a full Date header; its end fixes the Subject, From,
  // To order and closes the body with CRLF, a dot and CRLF.
  const std::string message = ComposeMailMessage("EICAR Virus Test", "a@b.c", "a@b.c", "x\r\n", 0);
  EXPECT_TRUE(std::regex_search(
      message, std::regex(R"(^Date: \w{3}, \d\d \w{3} \d{4} \d\d:\d\d:\d\d [+-]\d{4}\r\n)")))
      << message;
  EXPECT_TRUE(
      message.ends_with("Subject: EICAR Virus Test\r\nFrom: a@b.c\r\nTo: a@b.c\r\nx\r\n\r\n.\r\n"));
}

TEST(TestMessage, DeliveredToARealServer) {
  AiosmtpdServer server;
  // An empty Failure() means the local SMTP server started.
  ASSERT_EQ(server.Failure(), "");
  const std::string message =
      ComposeMailMessage("EICAR Virus Test", "admin@example.com", "admin@example.com",
                         EicarMessageBody(), std::time(nullptr));
  const MailResult result =
      SendMail("127.0.0.1", server.Port(), "admin@example.com", {"admin@example.com"}, message);
  EXPECT_EQ(result.outcome, MailOutcome::Delivered) << result.last_reply;
  std::vector<std::string> messages;
  // Polls up to 100 times at 50 ms, about five seconds, since the server may store the message
  // after the send returns.
  for (int i = 0; i < 100 && messages.empty(); ++i) {
    messages = server.Messages();
    if (messages.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Subject: EICAR Virus Test"), std::string::npos);
  // The first 60 base64 characters are the first encoded line of the body, which must arrive
  // unchanged.
  EXPECT_NE(messages[0].find(Base64Encode(std::string(EicarTestFile()) + "\r\n\r\n").substr(0, 60)),
            std::string::npos);
}

TEST(TestMessage, RefusalAndNoServer) {
  RefusingSmtpServer refusing;
  ASSERT_NE(refusing.Port(), 0);
  const MailResult refused =
      SendMail("127.0.0.1", refusing.Port(), "a@b.c", {"a@b.c"}, "m\r\n.\r\n");
  EXPECT_EQ(refused.outcome, MailOutcome::Refused);
  // last_reply holds the reply that ended the session.
  EXPECT_EQ(refused.last_reply, "550 5.7.1 Sender refused");
  // The server records commands one per line: the client sent HELO localhost, then MAIL From
  // before the refusal.
  EXPECT_NE(refusing.Received().find("HELO localhost\nMAIL From:<a@b.c>\n"), std::string::npos)
      << refusing.Received();

  // Nothing listens on this free loopback port, so the connection itself fails.
  const int closed = FreeLoopbackPort();
  EXPECT_EQ(SendMail("127.0.0.1", closed, "a@b.c", {"a@b.c"}, "m").outcome,
            MailOutcome::NotConnected);
}

}  // namespace
}  // namespace corvanta::testing
