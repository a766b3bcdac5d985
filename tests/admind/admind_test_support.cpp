/*
 * Provides the fixtures the admind tests share: a folder installation, fake address checks, a log
 * collector, an in-process admind server, a console-side link and a raw socket client.
 * AdmindServer builds a FolderInstallation on its folder and serves it through an AdminServer
 * whose log goes into a CollectedLog. Its logins and address commands are answered by
 * FakeAddressChecks, or by a ResolverAddressChecks over the stored accounts. ConsoleSide talks to
 * that server through a LinkSession the way the console does, while RawClient writes and reads
 * single frames on a plain TCP socket. CommandBytes and ResultOf build request buffers and read
 * reply codes as little-endian 32-bit integers.
 */
#include "admind_test_support.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "link/frame_codec.h"
#include "link/login_commands.h"
#include "link/login_sequence.h"
#include "platform/ansi_text.h"
#include "platform/share_connection.h"
#include "store/resolution/login_digests.h"
#include "support/test_certificate.h"

namespace corvanta::testing {
namespace {

// Connect always reports failure, so startup paths come only from the given folder.
class NoShares final : public ShareConnector {
 public:
  bool Connect(std::string_view, std::string_view, std::string_view) override { return false; }
};

// A non-empty folder is used as given; an empty one creates a TempDir in the caller's optional,
// which keeps it alive as long as the caller.
std::string NewFolder(std::optional<TempDir>& own, std::string folder) {
  if (!folder.empty()) return folder;
  own.emplace();
  return own->Folder();
}

}  // namespace

FolderInstallation::FolderInstallation(const std::string& folder) {
  NoShares shares;
  // The layout is resolved before the settings are loaded, and the load's result is ignored.
  layout.ResolveStartupPaths(folder, shares);
  (void)settings.LoadSettings(false, false);
}

// Each attempt is recorded before the check; a name missing from admins or a failing password test
// gives nullopt, and a pass gives a record with only the alias and the administrator flag.
std::optional<AccountRecord> FakeAddressChecks::LoginLookup(const AdminLogin& login) {
  logins.push_back(login);
  // The lookup is an exact map match on the name, with letter case counted.
  const auto found = admins.find(login.name);
  if (found == admins.end()) return std::nullopt;
  LoginAccount account;
  account.password = found->second.password;
  if (!PasswordTestPasses(account, login.method, login.response, login.challenge, {}))
    return std::nullopt;
  AccountRecord record;
  record.Set(account::common::Alias, login.name);
  record.Set(account::user::Administrator, found->second.administrator);
  return record;
}

// Answers from the addresses map by exact match, after recording the call with its address.
std::optional<AccountRecord> FakeAddressChecks::LookupAccount(std::string_view address) {
  calls.push_back("LookupAccount " + std::string(address));
  const auto found = addresses.find(std::string(address));
  if (found == addresses.end()) return std::nullopt;
  return found->second;
}

// The call is recorded, and the answer is always the alias_free field, whatever the domain and
// aliases.
bool FakeAddressChecks::CheckAliasFree(std::string_view domain, std::string_view aliases) {
  calls.push_back("CheckAliasFree " + std::string(domain) + " " + std::string(aliases));
  return alias_free;
}

// The call is recorded with every argument in order, and the answer is the conflict field.
bool FakeAddressChecks::CheckMailboxConflict(std::string_view mailbox, std::string_view password,
                                             std::string_view aliases, int domain_index) {
  calls.push_back("CheckMailboxConflict " + std::string(mailbox) + " " + std::string(password) +
                  " " + std::string(aliases) + " " + std::to_string(domain_index));
  return conflict;
}

// The sink captures this, so the log must outlive every server that writes to it; the lock lets
// server threads append while a test reads.
ServerLogSink CollectedLog::Sink() {
  return [this](std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
  };
}

// A copy of the lines is returned under the lock, so the caller can read it while the server keeps
// logging.
std::vector<std::string> CollectedLog::Lines() {
  std::lock_guard lock(mutex_);
  return lines_;
}

// True if any line holds the text anywhere in it, not only as a whole line.
bool CollectedLog::Contains(std::string_view text) {
  std::lock_guard lock(mutex_);
  for (const std::string& line : lines_)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Port 0 lets the system choose a free port, and a zero failed-login delay stops refused logins
// from slowing tests that do not set their own delay.
AdminServerOptions TestServerOptions() {
  AdminServerOptions options;
  options.listen_address = "127.0.0.1:0";
  options.failed_login_delay = std::chrono::milliseconds(0);
  options.idle_timeout = std::chrono::seconds(20);
  options.tls_handshake_timeout = std::chrono::seconds(10);
  return options;
}

// The fake checks always get the test administrator, even when Resolver swaps in the resolver
// checks that then answer instead of them.
AdmindServer::AdmindServer(AdminServerOptions options, std::string folder, ServerChecks which,
                           const std::vector<std::string>& extra_roots) {
  folder_ = NewFolder(own_dir_, std::move(folder));
  installation_ = std::make_unique<FolderInstallation>(folder_);
  checks.admins[std::string(kAdminName)] = {std::string(kAdminPassword), true};
  AddressChecks* answering = &checks;
  if (which == ServerChecks::Resolver) {
    resolver_ = std::make_unique<AddressResolver>(installation_->store);
    resolver_checks_ = std::make_unique<ResolverAddressChecks>(*resolver_);
    answering = resolver_checks_.get();
  }
  served_ = std::make_unique<ServedInstallation>(installation_->store, installation_->locks,
                                                 *answering, installation_->channel, extra_roots);
  // The collected log replaces any log the caller put in the options.
  options.log = log.Sink();
  server_ = std::make_unique<AdminServer>(*served_, options);
  const Status started = server_->Start();
  // A failed start is only printed, so the tests must check the port themselves.
  if (!started.ok()) std::fprintf(stderr, "admind did not start: %s\n", started.message().c_str());
}

// The server is stopped before its installation and folder go away with the other members.
AdmindServer::~AdmindServer() {
  server_->Stop();
}

// NewFolder fills own_dir while installation is built, and link takes installation's locks, so
// both depend on the order in which the members are declared.
ConsoleSide::ConsoleSide(std::string folder)
    : installation(std::make_unique<FolderInstallation>(NewFolder(own_dir, std::move(folder)))),
      link(installation->locks) {
  link.Limits.io = std::chrono::seconds(10);
  link.Limits.connect = std::chrono::seconds(10);
  link.Limits.handshake = std::chrono::seconds(10);
  link.SetReplyWaitPolls(10000);
}

bool ConsoleSide::Connect(std::uint16_t port) {
  return link.ConnectToServer("127.0.0.1", port, false, "", 0);
}

// With compression offered, a failed negotiation ends the login before any command is sent; the
// version reply decides whether the password goes as text or digest, and an empty version text is
// used when the reply cannot be read.
std::optional<std::int32_t> ConsoleSide::Login(std::string_view name, std::string_view password,
                                               bool offer_compression) {
  if (offer_compression && !link.NegotiateCompression()) return std::nullopt;
  GetServerVersionBuffer version = BuildGetServerVersionRequest();
  if (!link.SendCommand(version)) return std::nullopt;
  const std::string text = ReadServerVersionReply(version).value_or("");
  LoginBuffer login =
      BuildLoginRequest(name, LoginPasswordText(password, ServerTakesPasswordDigest(text)));
  if (!link.SendCommand(login)) return std::nullopt;
  return login.ResultCode();
}

// The login counts only when its result code is 0.
bool ConsoleSide::LogOn(std::uint16_t port, bool offer_compression) {
  return Connect(port) && Login(kAdminName, kAdminPassword, offer_compression) == 0;
}

// The client always connects to the loopback address; when the socket or the connection fails, fd_
// stays -1 and later sends and reads fail.
RawClient::RawClient(std::uint16_t port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return;
  }
  // Ten-second limits on reads and writes make a stuck exchange fail instead of hanging the test.
  const timeval limit{10, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  // TCP_NODELAY sends each small frame at once rather than holding it back.
  const int on = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

RawClient::~RawClient() {
  if (fd_ >= 0) ::close(fd_);
}

// Loops over partial sends; MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE,
// and a send of zero bytes counts as failure.
bool RawClient::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t rc = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(rc));
  }
  return true;
}

// Frames are encoded with a default LinkCipher, and an encoding error means nothing is sent.
bool RawClient::SendCommand(std::string_view buffer, bool compressed) {
  const LinkCipher cipher;
  Bytes frame;
  return EncodeFrame(buffer, compressed, cipher, frame).ok() && Send(frame);
}

// The decoder says how many bytes it needs and exactly that many are read, at most 1 << 20 =
// 1048576 at a time, so no byte of a following frame is taken; a close or an error before the
// frame is complete gives nullopt.
std::optional<Bytes> RawClient::ReadReply(bool compressed) {
  const LinkCipher cipher;
  FrameDecoder decoder(cipher);
  decoder.SetCompression(compressed);
  Bytes piece;
  while (const std::size_t wanted = decoder.BytesWanted()) {
    piece.resize(std::min<std::size_t>(wanted, 1 << 20));
    std::size_t got = 0;
    while (got < piece.size()) {
      const ssize_t rc = ::recv(fd_, piece.data() + got, piece.size() - got, 0);
      if (rc < 0 && errno == EINTR) continue;
      if (rc <= 0) return std::nullopt;
      got += static_cast<std::size_t>(rc);
    }
    decoder.Feed(piece);
  }
  Bytes buffer;
  // All bytes the decoder asked for have arrived, yet the frame still counts only when Next
  // reports it Ready.
  if (decoder.Next(buffer) != FrameStatus::Ready) return std::nullopt;
  return buffer;
}

std::optional<Bytes> RawClient::Exchange(std::string_view buffer, bool compressed) {
  if (!SendCommand(buffer, compressed)) return std::nullopt;
  return ReadReply(compressed);
}

// Incoming data is discarded until the peer closes; an orderly close or a reset gives true, while
// the receive timeout or any other error gives false.
bool RawClient::WaitForClose() {
  char sink[4096];
  for (;;) {
    const ssize_t rc = ::recv(fd_, sink, sizeof sink, 0);
    if (rc > 0) continue;
    if (rc < 0 && errno == EINTR) continue;
    return rc == 0 || errno == ECONNRESET;
  }
}

// Only regular files are kept, keyed by their path relative to the folder, so snapshots of two
// folders can be compared name by name.
std::map<std::string, Bytes> SnapshotFiles(const std::string& native_folder) {
  namespace fs = std::filesystem;
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::recursive_directory_iterator(native_folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), native_folder).string()] =
        Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// The certificate and key are written into the folder; a failed write fails the current test but
// still returns the options.
AdminServerOptions TlsServerOptions(const std::string& native_folder) {
  AdminServerOptions options = TestServerOptions();
  options.tls_certificate_file = native_folder + "/admind.crt";
  options.tls_key_file = native_folder + "/admind.key";
  const TestCertificate certificate("admind-test");
  EXPECT_TRUE(certificate.WritePem(options.tls_certificate_file, options.tls_key_file));
  return options;
}

// The buffer is zero-filled with the command code stored little-endian in its first 4 bytes, so
// CommandBytes(code, 260) gives 256 zero bytes after the code.
Bytes CommandBytes(std::int32_t code, std::size_t length) {
  Bytes buffer(length, '\0');
  StoreLE<std::int32_t>(reinterpret_cast<std::uint8_t*>(buffer.data()), code);
  return buffer;
}

// A reply shorter than 4 bytes gives -1, like a missing reply in the tests that read results.
std::int32_t ResultOf(std::string_view reply) {
  if (reply.size() < 4) return -1;
  return LoadLE<std::int32_t>(reinterpret_cast<const std::uint8_t*>(reply.data()));
}

}  // namespace corvanta::testing
