// The accounts panel on large installations, offscreen, each figure a ratio
// to a baseline measured in the same run:
//   BM_OpenDomain     opening a domain of 100,000 accounts until the tree
//                     shows them all, to the store's walk of the domain
//                     (goal: at most 2x); peak memory growth to the size of
//                     its users.cfg (goal: at most 2x)
//                     The ratio is of the best of the openings and of the
//                     walks between them; first_ratio is the first opening's.
//   BM_OpenDomainRemote the same against a corvanta-admind serving that
//                     installation on 127.0.0.1, to the remote walk of the
//                     domain through the same operations and link (goal: at
//                     most 1.5x); peak memory growth of the console to the
//                     size of the users.cfg
//   BM_DeleteSelected deleting 500 selected accounts of 50,000, to one
//                     rewrite of that users.cfg (one account deleted; goal:
//                     at most 3x)
//   BM_FindMissing    Find of a name no account has over 100,000 accounts in
//                     1,000 domains, to reading every users.cfg with `cat`
//                     (goal: at most 2x)

#include <benchmark/benchmark.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTreeView>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>
#include <thread>

#include "accounts/ui/frame_accounts.h"
#include "bench_quiet.h"
#include "bench_support.h"
#include "link/link_session.h"
#include "link/login_commands.h"
#include "link/operations.h"
#include "shell/console_environment.h"
#include "shell/prompt.h"
#include "shell/strings/console_strings.h"
#include "store/resolution/login_digests.h"
#include "store/settings/scramble.h"

namespace corvanta::bench {
namespace {

// An installation with `domains` domains of `accounts` users each.
struct AccountsBench {
  BenchStore store{"accounts-bench"};
  LinkSession link{store.locks};
  SilentMessages messages;
  Operations ops{link, store.store, store.channel, messages};
  TConsoleStrings strings;
  ConsoleEnvironment env;
  ConsoleOptions options;

  // With `admin` the first account of the first domain ("user0", password
  // "secret") is an administrator, for logging on to admind, and the
  // settings and domain table are on disk for admind to read.
  AccountsBench(int domains, int accounts, bool admin = false) {
    for (int d = 0; d < domains; ++d) {
      const std::string name = "d" + std::to_string(d) + ".example";
      store.settings.Domains().AddDomain(name);
      AccountRecord first = BenchUser(0);
      if (admin && d == 0) first.Set(account::user::Administrator, true);
      if (!store.store.SaveAccount(d, first, -1).ok())
        throw std::runtime_error("cannot save the first account");
      std::ofstream out(NativePath(UsersFile(d)), std::ios::binary | std::ios::app);
      Bytes block;
      for (int i = 1; i < accounts; ++i) {
        block += ScrambledCopy(BenchUser(i).View(), 0);
        if (block.size() >= (4u << 20) || i + 1 == accounts) {
          out.write(block.data(), static_cast<std::streamsize>(block.size()));
          block.clear();
        }
      }
    }
    if (admin && !store.settings.SaveSettings().ok())
      throw std::runtime_error("cannot save the settings");
    env.layout = &store.layout;
    env.strings = &strings;
    env.operations = &ops;
    options.Set(console_option_fields::ShowUsersEdit, 1000000);
  }
  std::string UsersFile(int d) {
    return *store.store.DomainFolder(store.settings.Domains().GetDomainName(d)) + "users.cfg";
  }
  double WalkSeconds(int d) {
    return WalkSecondsOf(ops, store.settings.Domains().GetDomainName(d));
  }
  static double WalkSecondsOf(Operations& operations, const std::string& domain) {
    const auto start = std::chrono::steady_clock::now();
    int seen = 0;
    if (operations.BeginAccounts(domain, 0, {}, 0))
      while (operations.NextAccount()) ++seen;
    operations.EndAccounts();
    benchmark::DoNotOptimize(seen);
    if (seen != 100000) throw std::runtime_error("the walk did not see every account");
    return Seconds(std::chrono::steady_clock::now() - start);
  }
};

// corvanta-admind serving an installation folder on 127.0.0.1 with a port
// the system picks, its output in "admind.log" of a private folder; stopped
// with SIGTERM when the object goes.
class AdmindProgram {
 public:
  explicit AdmindProgram(const std::string& home) : log_dir_("admind-log") {
    const std::string log = log_dir_.root + "/admind.log";
    const passwd* user = ::getpwuid(::geteuid());
    std::vector<std::string> arguments = {
        CORVANTA_ADMIND_PROGRAM, "--home",       home,     "--listen",
        "127.0.0.1:0",           "--foreground", "--user", user ? user->pw_name : "root"};
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start corvanta-admind");
    // "corvanta-admind: listening on 127.0.0.1:PORT"
    const std::string marker = "listening on 127.0.0.1:";
    for (int wait = 0; wait < 200 && port_ == 0; ++wait) {
      std::ifstream in(log);
      std::stringstream text;
      text << in.rdbuf();
      const std::string out = text.str();
      if (const auto at = out.find(marker);
          at != std::string::npos && out.find('\n', at) != std::string::npos)
        port_ = static_cast<std::uint16_t>(std::stoi(out.substr(at + marker.size())));
      else if (::waitpid(pid_, nullptr, WNOHANG) == pid_)
        throw std::runtime_error("corvanta-admind ended: " + out);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (port_ == 0) throw std::runtime_error("corvanta-admind did not listen");
  }
  ~AdmindProgram() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  AdmindProgram(const AdmindProgram&) = delete;
  AdmindProgram& operator=(const AdmindProgram&) = delete;
  std::uint16_t Port() const { return port_; }

 private:
  BenchStore log_dir_;  // only its private folder
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

// The console's side of the remote benchmark: an installation of its own
// (empty), a link session logged on to admind as "user0", and operations
// in remote mode.
struct RemoteConsole {
  BenchStore store{"accounts-console"};
  LinkSession link{store.locks};
  SilentMessages messages;
  Operations ops{link, store.store, store.channel, messages};

  explicit RemoteConsole(std::uint16_t port) {
    link.Limits.io = std::chrono::seconds(120);
    link.Limits.connect = std::chrono::seconds(10);
    link.SetReplyWaitPolls(120000);
    if (!link.ConnectToServer("127.0.0.1", port, false, "", 0))
      throw std::runtime_error("cannot connect to corvanta-admind");
    LoginBuffer login = BuildLoginRequest("user0", LowerHex(Md5Digest("secret")));
    if (!link.SendCommand(login) || login.ResultCode() != 0)
      throw std::runtime_error("cannot log on to corvanta-admind");
    ops.SetRemoteMode(true);
    if (!ops.LoadSettings() || !ops.RefreshDomainTable())
      throw std::runtime_error("cannot read the server's settings");
  }
  ~RemoteConsole() { link.CloseConnection(); }
};

// Builds a panel and leaves it: the first widgets of a process pay Qt's
// one-time set-up (fonts, style), which the console has paid at its start,
// before any domain is opened.
void WarmUpWidgets(const ConsoleEnvironment& env, ConsoleOptions& options) {
  TFrameAccounts frame(env, options);
  frame.Enter();
}

// Opens domain 0 of `env`'s operations in a new accounts panel until the
// tree shows its 100,000 accounts; returns the seconds and raises `growth`
// to the growth of the resident set (kB) from before the opening to its
// peak.
double OpenDomainOnce(benchmark::State& state, const ConsoleEnvironment& env,
                      ConsoleOptions& options, long& growth) {
  ResetPeakRss();
  const long before = StatusKb("VmRSS");
  const auto start = std::chrono::steady_clock::now();
  TFrameAccounts frame(env, options);
  frame.Enter();
  frame.view()->expand(frame.model().DomainIndex(0));
  const QModelIndex users = frame.model().CategoryIndex(0, 0);
  frame.view()->expand(users);
  if (frame.model().rowCount(users) != 100000) state.SkipWithError("not every account shown");
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  growth = std::max(growth, StatusKb("VmHWM") - before);
  return seconds;
}

// The openings of a benchmark against its baseline: "ratio" is the best
// opening to the best walk (the same measure on both sides, so a burst of
// other work on the shared machine sets neither alone), "first_ratio" the
// first opening, which alone pays for fresh memory from the system.
struct Openings {
  double first = 0;
  double best = 1e9;
  long growth = 0;
  void Add(double seconds) {
    if (first == 0) first = seconds;
    best = std::min(best, seconds);
  }
  void Report(benchmark::State& state, double baseline, double file_kb) const {
    state.counters["baseline_s"] = baseline;
    state.counters["ratio"] = best / baseline;
    state.counters["first_ratio"] = first / baseline;
    state.counters["memory_ratio"] = static_cast<double>(growth) / file_kb;
  }
};

void BM_OpenDomain(benchmark::State& state) {
  AccountsBench bench(1, 100000);
  const double file_kb =
      static_cast<double>(std::filesystem::file_size(NativePath(bench.UsersFile(0)))) / 1024;
  WarmUpWidgets(bench.env, bench.options);
  // Walks taken before the openings and between them, the best of them.
  double baseline = std::min(bench.WalkSeconds(0), bench.WalkSeconds(0));
  Openings openings;
  for (auto _ : state) {
    const double seconds = OpenDomainOnce(state, bench.env, bench.options, openings.growth);
    openings.Add(seconds);
    state.SetIterationTime(seconds);
    baseline = std::min(baseline, bench.WalkSeconds(0));
  }
  openings.Report(state, baseline, file_kb);
}
BENCHMARK(BM_OpenDomain)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_OpenDomainRemote(benchmark::State& state) {
  AccountsBench bench(1, 100000, true);
  const double file_kb =
      static_cast<double>(std::filesystem::file_size(NativePath(bench.UsersFile(0)))) / 1024;
  std::unique_ptr<AdmindProgram> admind;
  std::unique_ptr<RemoteConsole> remote;
  try {
    admind = std::make_unique<AdmindProgram>(bench.store.root);
    remote = std::make_unique<RemoteConsole>(admind->Port());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    for (auto _ : state) {
    }
    return;
  }
  RemoteConsole& console = *remote;
  ConsoleEnvironment env = bench.env;
  env.layout = &console.store.layout;
  env.operations = &console.ops;
  const std::string domain = console.ops.Domains().GetDomainName(0);
  WarmUpWidgets(env, bench.options);
  double baseline = AccountsBench::WalkSecondsOf(console.ops, domain);
  Openings openings;
  for (auto _ : state) {
    const double seconds = OpenDomainOnce(state, env, bench.options, openings.growth);
    openings.Add(seconds);
    state.SetIterationTime(seconds);
    baseline = std::min(baseline, AccountsBench::WalkSecondsOf(console.ops, domain));
  }
  openings.Report(state, baseline, file_kb);
}
BENCHMARK(BM_OpenDomainRemote)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_DeleteSelected(benchmark::State& state) {
  AccountsBench bench(1, 50000);
  const std::string file = NativePath(bench.UsersFile(0));
  const std::string copy = file + ".bench";
  std::filesystem::copy_file(file, copy);
  const auto restore = [&] {
    std::filesystem::copy_file(copy, file, std::filesystem::copy_options::overwrite_existing);
  };
  auto start = std::chrono::steady_clock::now();
  if (!bench.ops.DeleteAccount(0, 25000)) state.SkipWithError("delete failed");
  const double baseline = Seconds(std::chrono::steady_clock::now() - start);
  double total = 0;
  for (auto _ : state) {
    restore();
    AccountsTree tree(bench.ops);
    AccountsTree::Options options;
    options.show_limit = 1000000;
    tree.SetOptions(options);
    (void)tree.Reload();
    tree.LoadAccounts(0);
    std::vector<int> selected;
    for (int i = 0; i < 500; ++i) selected.push_back(i * 100);
    start = std::chrono::steady_clock::now();
    if (!tree.DeleteAccounts(0, selected, false).ok()) state.SkipWithError("delete failed");
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    total += seconds;
    state.SetIterationTime(seconds);
  }
  std::filesystem::remove(copy);
  state.counters["baseline_s"] = baseline;
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / baseline;
}
BENCHMARK(BM_DeleteSelected)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FindMissing(benchmark::State& state) {
  AccountsBench bench(1000, 100);
  std::vector<std::string> files;
  for (int d = 0; d < 1000; ++d) files.push_back(NativePath(bench.UsersFile(d)));
  const double baseline = CatSeconds(files);
  double total = 0;
  for (auto _ : state) {
    AccountsTree tree(bench.ops);
    tree.SetFilters("absent-name", "");
    const auto start = std::chrono::steady_clock::now();
    (void)tree.Reload();
    if (!tree.Domains().empty()) state.SkipWithError("a domain matched");
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    total += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["baseline_s"] = baseline;
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / baseline;
}
BENCHMARK(BM_FindMissing)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanta::bench

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
