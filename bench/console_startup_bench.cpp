// Start-up of the administration console: from process start to the first
// paint after the first show (navigation tree built, settings and a domain
// table of 1,000 domains loaded, tool bar built), offscreen. The goal is
// under one second.
//
// The baseline, measured in the same run, is the same program showing an
// empty window and ending at its first paint (--bare-window): the cost of
// starting a Qt Widgets program at all. The console's figure is reported
// as a ratio to it.
//
//   console_startup_bench [--console=PATH] [benchmark options]
// PATH defaults to ../src/app/corvanta-console beside this program.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/share_connection.h"
#include "platform/win_path.h"
#include "store/server_layout.h"
#include "store/settings/settings_store.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string g_console;
std::string g_home;
std::vector<std::string> g_environment;
double g_bare_seconds = 0;

// An installation with `count` domains, and a private session for the console.
void PrepareInstallation(int count) {
  char pattern[] = "/tmp/corvanta-startup-XXXXXX";
  const char* root = mkdtemp(pattern);
  if (!root) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  g_home = std::string(root) + "/home";
  fs::create_directories(g_home);
  fs::create_directories(std::string(root) + "/run");
  chmod((std::string(root) + "/run").c_str(), 0700);

  corvanta::StoreLocks locks;
  corvanta::ServerLayout layout(locks);
  corvanta::MountedShareConnector shares;
  layout.ResolveStartupPaths(corvanta::FromNativePath(g_home), shares);
  corvanta::SettingsStore store(layout, locks);
  if (!store.LoadSettings(false, true).ok) std::exit(1);
  for (int i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "domain%04d.example.com", i);
    store.Domains().AddDomain(name);
  }
  if (const corvanta::Status saved = store.SaveSettings(); !saved.ok()) {
    std::fprintf(stderr, "cannot write the installation: %s\n", saved.message().c_str());
    std::exit(1);
  }

  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    if (entry.starts_with("XDG_RUNTIME_DIR=") || entry.starts_with("XDG_CONFIG_HOME=")) continue;
    g_environment.push_back(entry);
  }
  if (!std::getenv("QT_QPA_PLATFORM")) g_environment.push_back("QT_QPA_PLATFORM=offscreen");
  g_environment.push_back("XDG_RUNTIME_DIR=" + std::string(root) + "/run");
  g_environment.push_back("XDG_CONFIG_HOME=" + std::string(root) + "/config");
}

// Runs the console with `arguments` and returns the wall time in seconds,
// or a negative value when it failed.
double RunOnce(const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(g_console.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : g_environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  // The platform plugin's notes on standard error would drown the report.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, g_console.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Measure(benchmark::State& state, const std::vector<std::string>& arguments) {
  double total = 0;
  for (auto _ : state) {
    const double seconds = RunOnce(arguments);
    if (seconds < 0) {
      state.SkipWithError("the console did not start and end cleanly");
      return 0;
    }
    state.SetIterationTime(seconds);
    total += seconds;
  }
  return state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
}

void BM_BareQtWindow(benchmark::State& state) {
  g_bare_seconds = Measure(state, {"--bare-window"});
}

void BM_ConsoleStartup1000Domains(benchmark::State& state) {
  const double seconds = Measure(state, {"--home", g_home, "--quit-after-paint"});
  state.counters["mean_s"] = seconds;
  state.counters["goal_s"] = 1.0;
  if (g_bare_seconds > 0) state.counters["vs_bare_window"] = seconds / g_bare_seconds;
}

// The baseline runs first, so the ratio uses a figure from this run.
BENCHMARK(BM_BareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ConsoleStartup1000Domains)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--console=", 10) == 0) {
      g_console = argv[i] + 10;
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (g_console.empty()) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    g_console = (self.parent_path() / "../src/app/corvanta-console").lexically_normal().string();
  }
  if (access(g_console.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "no console program at %s (use --console=PATH)\n", g_console.c_str());
    return 1;
  }
  PrepareInstallation(1000);
  // The first start seeds the installation's "xml" folder; it is not measured.
  if (RunOnce({"--home", g_home, "--quit-after-paint"}) < 0) {
    std::fprintf(stderr, "the console did not start on %s\n", g_home.c_str());
    return 1;
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(fs::path(g_home).parent_path(), ignored);
  return 0;
}
