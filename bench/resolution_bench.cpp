// Address resolution over a large installation: searches that have to read
// every domain's "users.cfg" because nothing answers them.
//
// One installation in a temporary folder holds 1,000 domains of 100
// accounts each (100,000 accounts, about 285 MB of "users.cfg"). Each
// figure is reported as "ratio_to_cat": the search's time divided by the
// time of one `cat` of all 1,000 "users.cfg" files to /dev/null, measured
// in the same run with the files in the page cache for both sides.
//
//  - BM_FailedSimpleLogin: a login name no account has as its Mailbox (as
//    long as most of them, so their text is compared), in simple form
//    (every domain is searched), without the 3-second delay.
//  - BM_MissingAliasWithSearchAlias: an address whose alias no account of
//    any domain has, with SearchAlias set (its own domain, then every
//    domain).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/file_io.h"
#include "platform/service_channel.h"
#include "platform/win_path.h"
#include "store/account_db_library.h"
#include "store/records/account_conversions.h"
#include "store/resolution/address_resolver.h"
#include "store/server_layout.h"
#include "store/settings/scramble.h"
#include "store/settings/settings_store.h"
#include "store/storage/directory_mirror.h"
#include "store/storage/store.h"
#include "store/store_locks.h"

extern char** environ;

namespace corvanta {
namespace {

constexpr int kDomains = 1000;
constexpr int kAccountsPerDomain = 100;

std::string DomainName(int d) {
  char name[32];
  std::snprintf(name, sizeof name, "d%04d.example", d);
  return name;
}

AccountRecord BenchAccount(int d, int i) {
  const std::string local = "user" + std::to_string(d * kAccountsPerDomain + i);
  AccountRecord r = NewAccountRecord(AccountVariant::User, "secret");
  r.Set(account::common::Alias, local + ";" + local + ".alias");
  r.Set(account::common::Name, "User " + local);
  r.Set(account::user::Mailbox, local);
  r.Set(account::user::MailBoxPath, DomainName(d) + "\\" + local + "\\");
  return r;
}

struct BenchInstallation : bench::BenchStore {
  AddressResolver resolver{store};
  std::vector<std::string> users_files;  // native paths

  BenchInstallation() : BenchStore("corvanta-resolution") {
    for (int d = 0; d < kDomains; ++d) {
      if (!settings.Domains().AddDomain(DomainName(d)))
        throw std::runtime_error("cannot add a domain");
      const std::string folder = *store.DomainFolder(DomainName(d));
      if (!EnsureFolder(folder)) throw std::runtime_error("cannot create " + folder);
      Bytes file;
      for (int i = 0; i < kAccountsPerDomain; ++i)
        file += ScrambledCopy(BenchAccount(d, i).View(), 0);
      const std::string users = folder + "users.cfg";
      if (!WriteFileAtomic(users, file).ok()) throw std::runtime_error("cannot write " + users);
      users_files.push_back(NativePath(users));
    }
  }
};

BenchInstallation& Installation() {
  static BenchInstallation installation;
  return installation;
}

using bench::Seconds;

template <typename Op>
void RunAgainstCat(benchmark::State& state, Op op) {
  BenchInstallation& inst = Installation();
  bench::CatSeconds(inst.users_files);  // into the page cache, for both sides
  double op_total = 0, cat_total = 0;
  for (auto _ : state) {
    cat_total += bench::CatSeconds(inst.users_files);
    const auto start = std::chrono::steady_clock::now();
    op(inst);
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    op_total += seconds;
    state.SetIterationTime(seconds);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["ratio_to_cat"] = op_total / cat_total;
  state.counters["cat_ms"] = 1000 * cat_total / iterations;
  state.counters["accounts"] = kDomains * kAccountsPerDomain;
}

void BM_FailedSimpleLogin(benchmark::State& state) {
  RunAgainstCat(state, [](BenchInstallation& inst) {
    LoginRequest request;
    request.login_name = "user00000";  // as long as most Mailbox names
    request.response = "secret";
    request.no_delay = true;
    const LoginResult result = inst.resolver.LoginLookup(request);
    if (result.ok() || result.delay.count() != 0)
      throw std::runtime_error("the login did not fail as it should");
  });
}
BENCHMARK(BM_FailedSimpleLogin)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MissingAliasWithSearchAlias(benchmark::State& state) {
  Installation().settings.Record().Set(settings_fields::SearchAlias, true);
  RunAgainstCat(state, [](BenchInstallation& inst) {
    if (inst.resolver.LookupAccount("user00000@" + DomainName(0), false))
      throw std::runtime_error("found an account that does not exist");
  });
  Installation().settings.Record().Set(settings_fields::SearchAlias, false);
}
BENCHMARK(BM_MissingAliasWithSearchAlias)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanta

BENCHMARK_MAIN();
