// The account database against the files, in one run: a walk over every
// account of a domain of 100,000, 10,000 lookups of random aliases, and
// converting the domain into the database, on SQLite (through its ODBC
// driver, on a private file) and on PostgreSQL (a private server started
// here). Each figure is reported as a ratio to the file back end's same
// work measured in the same run, just before it (best of three walks or
// writes each; best of two conversions):
//   walk      database walk / file walk                     (goal <= 3)
//   lookup    milliseconds per database lookup              (goal <= 1 ms)
//             and the ratio to one file lookup (a linear scan)
//   convert   conversion to the database / writing the same users.cfg
//                                                           (goal <= 5)
// Usage: accountdb_bench [ACCOUNTS [LOOKUPS]]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "bench_support.h"
#include "platform/file_io.h"
#include "store/loaded_account_db_library.h"
#include "store/settings/scramble.h"
#include "store/storage/storage_conversion.h"
#include "support/odbc_sources.h"
#include "support/postgres_server.h"

namespace corvanta {
namespace {

namespace f = settings_fields;
using bench::Seconds;
using Clock = std::chrono::steady_clock;

// One installation on files whose store can switch to the database.
struct Installation {
  std::string root;
  StoreLocks locks;
  ServerLayout layout{locks};
  bench::NoShares shares;
  LoadedAccountDbLibrary db{std::vector<std::string>{CORVANTA_ACCOUNTDB_DIR}};
  SettingsStore settings{layout, locks, SettingsServices{&db, nullptr, {}}};
  NoServiceChannel channel;
  NullDirectoryMirror mirror;
  Store store{settings, locks, db, channel, mirror};

  Installation() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "corvanta-dbbench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    layout.ResolveStartupPaths(FromNativePath(root) + "\\", shares);
    (void)settings.LoadSettings(false, false);
    settings.Domains().AddDomain("large.example");
  }
  ~Installation() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::string UsersFile() { return NativePath(*store.DomainFolder("large.example") + "users.cfg"); }

  void Generate(int accounts) {
    if (!store.SaveAccount(0, bench::BenchUser(0), -1).ok())
      throw std::runtime_error("cannot save the first account");
    std::ofstream out(UsersFile(), std::ios::binary | std::ios::app);
    Bytes block;
    for (int i = 1; i < accounts; ++i) {
      block += ScrambledCopy(bench::BenchUser(i).View(), 0);
      if (block.size() >= (4u << 20) || i + 1 == accounts) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        block.clear();
      }
    }
  }

  // Seconds of the best of three walks over every account.
  double Walk(int expected) {
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
      const auto start = Clock::now();
      AccountCursor cursor;
      if (!store.BeginAccounts(cursor, "large.example", 0, {}))
        throw std::runtime_error("cannot open the accounts");
      int seen = 0;
      while (!store.NextAccount(cursor)) ++seen;
      store.EndAccounts(cursor);
      if (seen != expected) throw std::runtime_error("the walk missed accounts");
      best = std::min(best, Seconds(Clock::now() - start));
    }
    return best;
  }

  // Seconds per lookup of a random alias ("u<i>", the second of each list).
  double Lookups(int accounts, int count) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> pick(0, accounts - 1);
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
      const int wanted = pick(random);
      if (store.FindAccountIndex(0, "u" + std::to_string(wanted)) != wanted)
        throw std::runtime_error("a lookup found the wrong account");
    }
    return Seconds(Clock::now() - start) / count;
  }
};

void Report(const char* backend, const char* figure, double value, const char* goal) {
  std::printf("%-11s %-34s %10.3f   (%s)\n", backend, figure, value, goal);
}

// Seconds of the best of three writes of a users.cfg as large as the
// domain's, atomically as the store writes one.
double FileWrite(Installation& inst) {
  const FileContent users = ReadFileBytes(inst.UsersFile(), std::size_t{1} << 31);
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = Clock::now();
    if (!WriteFileAtomic(inst.UsersFile() + ".copy", users.data).ok())
      throw std::runtime_error("cannot write the copy of users.cfg");
    best = std::min(best, Seconds(Clock::now() - start));
  }
  std::filesystem::remove(inst.UsersFile() + ".copy");
  return best;
}

int Run(int accounts, int lookups) {
  Installation inst;
  inst.Generate(accounts);
  const double file_lookup = inst.Lookups(accounts, std::max(1, lookups / 500));
  std::printf("%d accounts; a file lookup %.3f ms\n", accounts, 1000 * file_lookup);

  testing::OdbcSources& sources = testing::OdbcSources::Instance();
  testing::PostgresServer server;
  int failures = 0;
  for (const std::string backend : {"sqlite", "postgresql"}) {
    std::string connection;
    if (backend == "sqlite") {
      if (!sources.AddSqlite("bench_sqlite", inst.root + "/accounts.db")) {
        std::printf("%s: %s\n", backend.c_str(), sources.Error().c_str());
        ++failures;
        continue;
      }
      connection = "bench_sqlite;;";
    } else {
      if (!server.Start() || !sources.AddPostgres("bench_postgresql", server.Port(),
                                                  testing::PostgresServer::Database())) {
        std::printf("%s: %s %s\n", backend.c_str(), server.Error().c_str(),
                    sources.Error().c_str());
        ++failures;
        continue;
      }
      connection = std::string("bench_postgresql;") + testing::PostgresServer::User() + ";";
    }
    // Each figure against the files' same work measured just before it, so
    // that both meet the machine in the same state; each the best of its
    // runs (two conversions, each into new tables).
    const double file_write = FileWrite(inst);
    double convert = 1e9;
    std::string failed;
    for (int run = 0; run < 2 && failed.empty(); ++run) {
      inst.settings.Record().Set(f::AccountStorage, kStorageFiles);
      inst.settings.Record().Set(f::AccountDBConnection, connection);
      bool created = false;
      if (inst.store.ConnectAccountDb().ok()) {
        inst.store.WithAccountDb([&](AccountDbLibrary& db) {
          if (run > 0) (void)db.DropTables();
          created = db.CreateTables();
        });
      }
      if (!created) {
        failed = inst.db.LastError();
        break;
      }
      const auto convert_start = Clock::now();
      const Status converted = ConvertToDatabase(inst.store);
      if (!converted.ok()) failed = converted.message();
      convert = std::min(convert, Seconds(Clock::now() - convert_start));
    }
    if (!failed.empty()) {
      std::printf("%s: %s\n", backend.c_str(), failed.c_str());
      ++failures;
      continue;
    }
    inst.settings.Record().Set(f::AccountStorage, kStorageFiles);
    const double file_walk = inst.Walk(accounts);
    inst.settings.Record().Set(f::AccountStorage, kStorageDatabase);
    const double walk = inst.Walk(accounts);
    const double lookup = inst.Lookups(accounts, lookups);
    std::printf("%s: walk %.3f s (files %.3f s), convert %.3f s (users.cfg write %.3f s)\n",
                backend.c_str(), walk, file_walk, convert, file_write);
    Report(backend.c_str(), "walk / file walk", walk / file_walk, "goal <= 3");
    Report(backend.c_str(), "lookup ms", 1000 * lookup, "goal <= 1");
    Report(backend.c_str(), "lookup / file lookup", lookup / file_lookup, "a file lookup scans");
    Report(backend.c_str(), "convert / users.cfg write", convert / file_write, "goal <= 5");
    inst.store.WithAccountDb([](AccountDbLibrary& db) { (void)db.DropTables(); });
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace corvanta

int main(int argc, char** argv) {
  const int accounts = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int lookups = argc > 2 ? std::atoi(argv[2]) : 10000;
  if (accounts < 1 || lookups < 1) {
    std::fprintf(stderr, "usage: accountdb_bench [ACCOUNTS [LOOKUPS]]\n");
    return 2;
  }
  try {
    return corvanta::Run(accounts, lookups);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "accountdb_bench: %s\n", e.what());
    return 1;
  }
}
