// Loading and saving the web and FTP service files at scale:
//
//  - BM_WebConfig10000Hosts: "webserver.cfg" with 10,000 virtual hosts is
//    read from disk, parsed, one host looked up by name, written and
//    replaced atomically.
//  - BM_FtpConfig1000Sites: "ftpserver.cfg" with 1,000 sites of 100 users
//    each is read from disk and parsed.
//
// Each reports "ratio_to_io": its time divided by the time of reading the
// same file and writing it back atomically (no parsing), measured in the
// same run. The goal is an absolute one as well (under 1 s each), shown
// as "seconds".

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "other/ftp_config.h"
#include "other/web_config.h"
#include "platform/file_io.h"

namespace corvanta {
namespace {

std::string TempFile(const char* name) {
  return "/tmp/corvanta_bench_" + std::to_string(::getpid()) + "_" + name;
}

std::string WebFile() {
  TWebConfig config;
  config.Add(TWebHost::Fresh());
  for (int i = 0; i < 10000; ++i) {
    TWebHost host = TWebHost::Fresh();
    host.Name = "host" + std::to_string(i) + ".example.com";
    host.DefaultPath = "c:\\www\\host" + std::to_string(i) + "\\";
    host.Description = "Site number " + std::to_string(i);
    host.Documents = {"index.html"};
    config.Add(std::move(host));
  }
  return WriteWebConfig(config);
}

std::string FtpFile() {
  TFTPConfig config;
  for (int s = 0; s < 1000; ++s) {
    TFTPService site;
    site.Name = "site" + std::to_string(s);
    site.Path = "c:\\ftp\\" + site.Name + "\\";
    for (int u = 0; u < 100; ++u) {
      TFTPAccess user;
      user.User = "user" + std::to_string(u);
      user.Pass = "secret";
      user.Permissions = {TFTPPermission{}};
      site.Users.push_back(std::move(user));
    }
    config.Sites.push_back(std::move(site));
  }
  return WriteFtpConfig(config);
}

double BaselineSeconds(const std::string& path) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const FileContent content = ReadFileBytes(path);
    if (!WriteFileAtomic(path, content.data).ok()) return 0;
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

template <typename Work>
void Measure(benchmark::State& state, const std::string& path, Work work) {
  const double baseline = BaselineSeconds(path);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double each = total / static_cast<double>(state.iterations());
  state.counters["seconds"] = each;
  state.counters["ratio_to_io"] = baseline > 0 ? each / baseline : 0;
}

void BM_WebConfig10000Hosts(benchmark::State& state) {
  const std::string path = TempFile("webserver.cfg");
  if (!WriteFileAtomic(path, WebFile()).ok()) return state.SkipWithError("cannot write");
  Measure(state, path, [&] {
    const TWebConfig config = ReadWebConfig(ReadFileBytes(path).data);
    benchmark::DoNotOptimize(config.FindHost("host9999.example.com:80"));
    if (!WriteFileAtomic(path, WriteWebConfig(config)).ok()) state.SkipWithError("write failed");
  });
  (void)RemoveFile(path);
}
BENCHMARK(BM_WebConfig10000Hosts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FtpConfig1000Sites(benchmark::State& state) {
  const std::string path = TempFile("ftpserver.cfg");
  if (!WriteFileAtomic(path, FtpFile()).ok()) return state.SkipWithError("cannot write");
  Measure(state, path, [&] {
    const TFTPConfig config = ReadFtpConfig(ReadFileBytes(path).data);
    benchmark::DoNotOptimize(config.Sites.size());
  });
  (void)RemoveFile(path);
}
BENCHMARK(BM_FtpConfig1000Sites)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace corvanta

BENCHMARK_MAIN();
