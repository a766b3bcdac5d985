// The administration link against a real admind over loopback:
//
//   RemoteWalk      every account of a 100,000-account domain through
//                   Operations in remote mode (CmdOpenAccountList, 100,000 x CmdNextAccount,
//                   CmdCloseAccountList), as a ratio to BareRoundTrips: the same number of
//                   CmdNextAccount exchanges through the same LinkSession while no walk is open,
//                   which the server answers without touching a file.
//   Download        LinkSession::DownloadFile of a 200 MB file in the config
//                   folder, as a fraction of CipherBaseline (CAST-256 of the
//                   link enciphering 200 MB in this process, the best of runs
//                   taken between the downloads), with the growth
//                   of the resident set size from before a download to its
//                   peak during it, relative to the payload (the kernel's
//                   peak is reset before each download), and admind's.
//   Transfers       the same 200 MB (random, so compression cannot shrink
//                   it: the worst case for memory) downloaded and uploaded
//                   with and without compression; for each, the peak growth
//                   of the console's and admind's resident sets relative to
//                   the payload (goal: at most 3x on both sides).
//
// The server runs in a child process forked before any thread exists, so
// the console's memory and CPU are measured apart from admind's. The timed
// download runs without compression, so both sides of its ratio carry
// frames of the same size.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench_quiet.h"
#include "bench_support.h"
#include "link/account_commands.h"
#include "link/link_cipher.h"
#include "link/link_session.h"
#include "link/login_commands.h"
#include "link/operations.h"
#include "link/server/admin_server.h"
#include "link/server/resolver_address_checks.h"
#include "link/server/served_installation.h"
#include "link/server_path.h"
#include "platform/service_channel.h"
#include "platform/win_path.h"
#include "store/account_db_library.h"
#include "store/records/account_record.h"
#include "store/resolution/address_resolver.h"
#include "store/resolution/login_digests.h"
#include "store/server_layout.h"
#include "store/settings/scramble.h"
#include "store/settings/settings_store.h"
#include "store/storage/directory_mirror.h"
#include "store/storage/store.h"
#include "store/store_locks.h"

namespace corvanta {
namespace {

constexpr int kAccounts = 100000;  // the administrator included
constexpr std::size_t kDownloadSize = 200'000'000;
constexpr std::string_view kDomain = "bench.example";
constexpr std::string_view kAdminMailbox = "admin";
constexpr std::string_view kAdminPassword = "b3nch!";
constexpr std::string_view kBigFile = "big.bin";

using bench::ResetPeakRss;
using bench::Seconds;
using bench::StatusKb;

// One installation in a temporary folder: one domain whose "users.cfg"
// holds the administrator and 99,999 users, and a 200 MB file in the config
// folder. Both processes keep a copy of these objects after the fork.
struct BenchInstallation : bench::BenchStore {
  BenchInstallation() : BenchStore("corvanta-link") {
    if (!settings.Domains().AddDomain(std::string(kDomain)))
      throw std::runtime_error("cannot add the domain");
    if (!settings.SaveSettings().ok()) throw std::runtime_error("cannot save the settings");

    // The administrator through the store (which makes the folder and the
    // file), the users appended in blocks of records stored the same way.
    AccountRecord admin = NewAccountRecord(AccountVariant::User);
    admin.Set(account::common::Alias, kAdminMailbox);
    admin.Set(account::user::Mailbox, kAdminMailbox);
    admin.Set(account::user::Password, kAdminPassword);
    admin.Set(account::user::Administrator, true);
    if (!store.SaveAccount(0, admin, -1).ok()) throw std::runtime_error("cannot save the admin");
    const std::string users = *store.DomainFolder(std::string(kDomain)) + "users.cfg";
    std::ofstream out(NativePath(users), std::ios::binary | std::ios::app);
    Bytes block;
    for (int i = 1; i < kAccounts; ++i) {
      block += ScrambledCopy(bench::BenchUser(i).View(), 0);
      if (block.size() >= (4u << 20) || i + 1 == kAccounts) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        block.clear();
      }
    }
    out.close();

    Bytes content(kDownloadSize, '\0');
    std::mt19937_64 random(42);
    for (std::size_t i = 0; i + 8 <= content.size(); i += 8) {
      const std::uint64_t word = random();
      std::memcpy(content.data() + i, &word, 8);
    }
    std::ofstream big(NativePath(BigFileLocal()), std::ios::binary | std::ios::trunc);
    big.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!big) throw std::runtime_error("cannot write the download file");
  }

  std::string BigFileLocal() const { return layout.Paths.ConfigDir + std::string(kBigFile); }
};

// The admind child: serves the installation until the parent closes
// `command_fd`, then writes the growth of its resident set size (kB) from
// its start to its peak to `report_fd`.
[[noreturn]] void RunServerChild(BenchInstallation& installation, int port_fd, int command_fd,
                                 int report_fd) {
  ResetPeakRss();
  const long start_kb = StatusKb("VmRSS");
  AddressResolver resolver(installation.store);
  ResolverAddressChecks checks(resolver);
  ServedInstallation served(installation.store, installation.locks, checks, installation.channel);
  AdminServerOptions options;
  options.listen_address = "127.0.0.1:0";
  options.failed_login_delay = std::chrono::milliseconds(0);
  options.idle_timeout = std::chrono::seconds(600);
  options.login_timeout = std::chrono::seconds(600);
  int exit_code = 0;
  {
    AdminServer server(served, options);
    std::uint16_t port = 0;
    if (server.Start().ok()) port = server.Port();
    (void)!::write(port_fd, &port, sizeof port);
    // 'r' resets the peak, 'p' reports the growth since the last reset.
    char byte = 0;
    long reset_kb = start_kb;
    while (::read(command_fd, &byte, 1) > 0) {
      if (byte == 'r') {
        ResetPeakRss();
        reset_kb = StatusKb("VmRSS");
      } else if (byte == 'p') {
        const long growth = StatusKb("VmHWM") - reset_kb;
        (void)!::write(report_fd, &growth, sizeof growth);
      }
    }
    server.Stop();
    if (port == 0) exit_code = 1;
  }
  const long peak = StatusKb("VmHWM") - start_kb;
  (void)!::write(report_fd, &peak, sizeof peak);
  ::_exit(exit_code);
}

struct Console {
  BenchInstallation& installation;
  LinkSession link{installation.locks};
  bench::SilentMessages messages;
  Operations operations{link, installation.store, installation.channel, messages};

  explicit Console(BenchInstallation& i) : installation(i) {
    link.Limits.io = std::chrono::seconds(120);
    link.Limits.connect = std::chrono::seconds(10);
    link.SetReplyWaitPolls(120000);
  }

  // Connects and logs on as the administrator, with compression when
  // `compress`.
  bool LogOn(std::uint16_t port, bool compress = false) {
    if (!link.ConnectToServer("127.0.0.1", port, false, "", 0)) return false;
    LoginBuffer login = BuildLoginRequest(kAdminMailbox, LowerHex(Md5Digest(kAdminPassword)));
    if (!link.SendCommand(login) || login.ResultCode() != 0) return false;
    if (compress && (!link.NegotiateCompression() || !link.CompressionOn())) return false;
    operations.SetRemoteMode(true);
    return true;
  }
};

struct Context {
  std::unique_ptr<BenchInstallation> installation;
  std::unique_ptr<Console> console;
  std::unique_ptr<Console> compressed;  // a second session, with compression
  pid_t child = -1;
  int command_fd = -1;
  int report_fd = -1;

  // Baselines and results.
  std::optional<double> cipher_seconds;
  std::optional<double> round_trip_seconds;
  double walk_seconds = 0;
  double download_seconds = 0;
  double download_rss_ratio = 0;
  long server_peak_kb = 0;
  struct Transfer {
    std::string name;
    double console_ratio = 0;
    double server_ratio = 0;
  };
  std::vector<Transfer> transfers;
};

Context& Ctx() {
  static Context context;
  return context;
}

// ---- Download against the raw cipher ----------------------------------------------------

// One run of the cipher over the payload's size. The baseline is the best
// run; runs are taken between the downloads as well, so that a burst of
// other work on the machine sets neither side of the ratio alone.
void SampleCipher() {
  Context& c = Ctx();
  const LinkCipher cipher;
  Bytes buffer(kDownloadSize, '\x5a');
  auto bytes = std::span(reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size());
  const auto start = std::chrono::steady_clock::now();
  cipher.EncipherInPlace(bytes);
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  benchmark::DoNotOptimize(buffer.data());
  c.cipher_seconds = std::min(c.cipher_seconds.value_or(seconds), seconds);
}

double CipherSeconds() {
  Context& c = Ctx();
  if (!c.cipher_seconds) SampleCipher();
  return *c.cipher_seconds;
}

void BM_Download(benchmark::State& state) {
  Context& c = Ctx();
  const std::string path =
      EncodeServerPath(c.installation->BigFileLocal(), c.installation->layout.Paths);
  long rss_growth_kb = 0;
  double best = 1e9;
  for (auto _ : state) {
    ResetPeakRss();
    const long before = StatusKb("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    std::optional<Bytes> content = c.console->link.DownloadFile(path, true);
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    if (!content || content->size() != kDownloadSize) {
      state.SkipWithError("the download failed");
      return;
    }
    content.reset();
    rss_growth_kb = std::max(rss_growth_kb, StatusKb("VmHWM") - before);
    best = std::min(best, seconds);
    state.SetIterationTime(seconds);
    SampleCipher();  // manual time: not counted
  }
  const double cipher = CipherSeconds();
  c.download_seconds = best;
  c.download_rss_ratio = static_cast<double>(rss_growth_kb) * 1024.0 / kDownloadSize;
  state.counters["MB_per_s"] = kDownloadSize / best / 1e6;
  state.counters["speed_vs_cipher"] = cipher / best;
  state.counters["rss_growth_vs_payload"] = c.download_rss_ratio;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDownloadSize));
}
BENCHMARK(BM_Download)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CipherBaseline(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(CipherSeconds());
  state.counters["MB_per_s"] = kDownloadSize / CipherSeconds() / 1e6;
}
BENCHMARK(BM_CipherBaseline)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Memory of transfers, both sides ---------------------------------------------------

// Admind's peak growth since ServerResetPeak, in kB.
void ServerResetPeak() {
  (void)!::write(Ctx().command_fd, "r", 1);
}
long ServerPeakKb() {
  Context& c = Ctx();
  long growth = 0;
  if (::write(c.command_fd, "p", 1) != 1 ||
      ::read(c.report_fd, &growth, sizeof growth) != sizeof growth)
    return 0;
  return growth;
}

// One transfer of the 200 MB payload; state.range(0): 0 download, 1 upload;
// state.range(1): compression.
void BM_TransferMemory(benchmark::State& state) {
  Context& c = Ctx();
  const bool upload = state.range(0) == 1;
  const bool compress = state.range(1) == 1;
  Console& console = compress ? *c.compressed : *c.console;
  const ServerPaths& paths = c.installation->layout.Paths;
  const std::string big = EncodeServerPath(c.installation->BigFileLocal(), paths);
  const std::string copy =
      EncodeServerPath(c.installation->layout.Paths.ConfigDir + "upload.bin", paths);
  std::optional<Bytes> payload;
  if (upload) {
    payload = console.link.DownloadFile(big, true);
    if (!payload || payload->size() != kDownloadSize) {
      state.SkipWithError("the payload could not be fetched");
      return;
    }
  }
  long console_kb = 0;
  long server_kb = 0;
  for (auto _ : state) {
    ServerResetPeak();
    ResetPeakRss();
    const long before = StatusKb("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    if (upload) {
      ok = console.link.UploadFile(copy, *payload, false, true);
    } else {
      std::optional<Bytes> content = console.link.DownloadFile(big, true);
      ok = content && content->size() == kDownloadSize;
    }
    state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
    console_kb = std::max(console_kb, StatusKb("VmHWM") - before);
    server_kb = std::max(server_kb, ServerPeakKb());
    if (!ok) {
      state.SkipWithError("the transfer failed");
      return;
    }
  }
  Context::Transfer result;
  result.name = std::string(upload ? "upload" : "download") + (compress ? ", compressed" : "");
  result.console_ratio = static_cast<double>(console_kb) * 1024.0 / kDownloadSize;
  result.server_ratio = static_cast<double>(server_kb) * 1024.0 / kDownloadSize;
  state.counters["console_peak_vs_payload"] = result.console_ratio;
  state.counters["admind_peak_vs_payload"] = result.server_ratio;
  c.transfers.push_back(std::move(result));
}
BENCHMARK(BM_TransferMemory)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"upload", "compressed"})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// ---- Account walk against bare round trips ----------------------------------------------

// kAccounts exchanges of CmdNextAccount with no walk open: the same request and reply
// sizes, the same session and worker threads, no file.
double RoundTripSeconds() {
  Context& c = Ctx();
  if (!c.round_trip_seconds) {
    c.console->operations.EndAccounts();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kAccounts; ++i) {
      NextAccountBuffer buffer = BuildNextAccountRequest();
      if (!c.console->link.SendCommand(buffer)) throw std::runtime_error("round trip failed");
      benchmark::DoNotOptimize(buffer.Span().data());
    }
    c.round_trip_seconds = Seconds(std::chrono::steady_clock::now() - start);
  }
  return *c.round_trip_seconds;
}

void BM_BareRoundTrips(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(RoundTripSeconds());
  state.counters["us_per_exchange"] = RoundTripSeconds() * 1e6 / kAccounts;
}

void BM_RemoteWalk(benchmark::State& state) {
  Context& c = Ctx();
  Operations& operations = c.console->operations;
  double best = 1e9;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!operations.BeginAccounts(kDomain, 0, "")) {
      state.SkipWithError("the walk did not open");
      return;
    }
    int walked = 0;
    while (auto account = operations.NextAccount()) {
      benchmark::DoNotOptimize(account->record.bytes[0]);
      ++walked;
    }
    const bool failed = operations.OperationFailed();
    operations.EndAccounts();
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    if (failed || walked != kAccounts) {
      state.SkipWithError("the walk did not reach every account");
      return;
    }
    best = std::min(best, seconds);
    state.SetIterationTime(seconds);
  }
  c.walk_seconds = best;
  state.counters["us_per_account"] = best * 1e6 / kAccounts;
  state.counters["vs_round_trips"] = best / RoundTripSeconds();
}

BENCHMARK(BM_BareRoundTrips)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoteWalk)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// Builds the installation, forks admind and logs on. False on failure.
bool SetUp() {
  Context& c = Ctx();
  c.installation = std::make_unique<BenchInstallation>();
  int port_pipe[2], command_pipe[2], report_pipe[2];
  if (::pipe(port_pipe) != 0 || ::pipe(command_pipe) != 0 || ::pipe(report_pipe) != 0) return false;
  std::fflush(nullptr);
  c.child = ::fork();
  if (c.child < 0) return false;
  if (c.child == 0) {
    ::close(port_pipe[0]);
    ::close(command_pipe[1]);
    ::close(report_pipe[0]);
    RunServerChild(*c.installation, port_pipe[1], command_pipe[0], report_pipe[1]);
  }
  ::close(port_pipe[1]);
  ::close(command_pipe[0]);
  ::close(report_pipe[1]);
  c.command_fd = command_pipe[1];
  c.report_fd = report_pipe[0];
  std::uint16_t port = 0;
  const bool got_port = ::read(port_pipe[0], &port, sizeof port) == sizeof port;
  ::close(port_pipe[0]);
  if (!got_port || port == 0) return false;
  c.console = std::make_unique<Console>(*c.installation);
  c.compressed = std::make_unique<Console>(*c.installation);
  return c.console->LogOn(port) && c.compressed->LogOn(port, true);
}

void TearDown() {
  Context& c = Ctx();
  if (c.console) c.console->link.CloseConnection();
  if (c.compressed) c.compressed->link.CloseConnection();
  if (c.command_fd >= 0) ::close(c.command_fd);
  if (c.report_fd >= 0) {
    if (::read(c.report_fd, &c.server_peak_kb, sizeof c.server_peak_kb) != sizeof c.server_peak_kb)
      c.server_peak_kb = 0;
    ::close(c.report_fd);
  }
  if (c.child > 0) ::waitpid(c.child, nullptr, 0);
  c.console.reset();
  c.compressed.reset();
  c.installation.reset();
}

void PrintSummary() {
  const Context& c = Ctx();
  if (c.walk_seconds > 0 && c.round_trip_seconds)
    std::printf("walk: %.3f s for %d accounts, %.2fx the bare round trips (goal <= 1.5x)\n",
                c.walk_seconds, kAccounts, c.walk_seconds / *c.round_trip_seconds);
  if (c.download_seconds > 0 && c.cipher_seconds)
    std::printf(
        "download: %.1f MB/s, %.0f%% of raw cipher speed (%.1f MB/s; goal >= 70%%), "
        "console peak RSS growth %.2fx the payload (goal <= 3x)\n",
        kDownloadSize / c.download_seconds / 1e6, 100.0 * *c.cipher_seconds / c.download_seconds,
        kDownloadSize / *c.cipher_seconds / 1e6, c.download_rss_ratio);
  if (c.server_peak_kb > 0)
    std::printf("admind peak RSS growth since its last reset: %.2fx the payload\n",
                static_cast<double>(c.server_peak_kb) * 1024.0 / kDownloadSize);
  for (const Context::Transfer& t : c.transfers)
    std::printf("%s: peak RSS growth console %.2fx, admind %.2fx the payload (goal <= 3x)\n",
                t.name.c_str(), t.console_ratio, t.server_ratio);
}

}  // namespace
}  // namespace corvanta

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bool ready = false;
  try {
    ready = corvanta::SetUp();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "set-up failed: %s\n", e.what());
  }
  if (!ready) {
    std::fprintf(stderr, "cannot start admind or log on\n");
    corvanta::TearDown();
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  corvanta::TearDown();
  corvanta::PrintSummary();
  return 0;
}
