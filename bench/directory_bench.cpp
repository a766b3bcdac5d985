// Copying 10,000 accounts into a directory (SynchronizeDirectory), as a
// ratio to `ldapadd` of the same 10,000 entries from an LDIF file, each into
// its own fresh private slapd in the same run (goal: at most 2x).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "bench_support.h"
#include "store/directory/directory_entry.h"
#include "store/directory/ldap_directory_mirror.h"
#include "support/slapd_server.h"

namespace corvanta::bench {
namespace {

namespace f = settings_fields;
using testing::SlapdServer;

constexpr int kAccounts = 10000;

// The entries the synchronisation writes, as LDIF.
std::string Ldif(const std::string& domain) {
  // The same entries the synchronisation builds, one "name: value" line per attribute value and a
  // blank line after each entry, so both servers receive identical data.
  std::string ldif;
  for (int i = 0; i < kAccounts; ++i) {
    const DirectoryEntry e = BuildDirectoryEntry(BenchUser(i), domain, SlapdServer::Suffix());
    ldif += "dn: " + e.dn + "\n";
    for (const LdapAttribute& a : e.attributes)
      for (const std::string& v : a.values) ldif += a.name + ": " + v + "\n";
    ldif += "\n";
  }
  return ldif;
}

void BM_SynchronizeDirectory(benchmark::State& state) {
  BenchStore bench("directory-bench");
  bench.settings.Domains().AddDomain("example.com");
  // The accounts are saved before any timing starts; only the writes to the directory are
  // measured.
  for (int i = 0; i < kAccounts; ++i)
    if (!bench.store.SaveAccount(0, BenchUser(i), -1).ok())
      throw std::runtime_error("cannot save the accounts");
  const std::string ldif_path = bench.root + "/entries.ldif";
  // The LDIF is written once and reused by every iteration's ldapadd.
  std::ofstream(ldif_path) << Ldif("example.com");

  LdapDirectoryMirror mirror(bench.settings, bench.locks);
  // A second Store is built on the same settings, with the LDAP mirror attached, to run the
  // synchronisation.
  Store store(bench.settings, bench.locks, bench.db, bench.channel, mirror);
  double ratio = 0;
  for (auto _ : state) {
    // Both servers are fresh in each iteration, so neither side adds entries to a directory that
    // already holds them.
    SlapdServer baseline_server;
    SlapdServer synced_server;
    if (!baseline_server.Start("reader", "reader secret") ||
        !synced_server.Start("reader", "reader secret"))
      throw std::runtime_error("slapd did not start: " + baseline_server.Error() +
                               synced_server.Error());
    // Output is discarded; the root password is placed inside single quotes in a shell command.
    const std::string add =
        "ldapadd -x -H ldap://127.0.0.1:" + std::to_string(baseline_server.Port()) + " -D '" +
        SlapdServer::RootDn() + "' -w '" + std::string(SlapdServer::RootPassword()) + "' -f " +
        ldif_path + " > /dev/null";
    auto start = std::chrono::steady_clock::now();
    // The baseline includes starting the ldapadd process.
    if (std::system(add.c_str()) != 0) throw std::runtime_error("ldapadd failed");
    const double baseline = Seconds(std::chrono::steady_clock::now() - start);

    std::filesystem::create_directories(bench.root + "/ldap");
    // The file holds the same suffix, root DN and root password the test servers use.
    std::ofstream(bench.root + "/ldap/slapd.conf")
        << "suffix " << SlapdServer::Suffix() << "\nrootdn " << SlapdServer::RootDn() << "\nrootpw "
        << SlapdServer::RootPassword() << "\n";
    // These settings point the mirror at the second server on loopback and its port.
    SettingsRecord& r = bench.settings.Record();
    r.Set(f::BindToIPs, true);
    r.Set(f::BindIPs, std::string_view("127.0.0.1"));
    r.Set(f::LDAPPort, static_cast<std::uint16_t>(synced_server.Port()));
    start = std::chrono::steady_clock::now();
    const DirectorySyncCounts counts = store.SynchronizeDirectory();
    const double synced = Seconds(std::chrono::steady_clock::now() - start);
    // Every one of the 10,000 accounts must be written, or the ratio would compare unequal work.
    if (counts.written != kAccounts) throw std::runtime_error("not every account was written");
    ratio = synced / baseline;
    // The reported time is the synchronisation alone; the ratio is kept from the last iteration.
    state.SetIterationTime(synced);
  }
  state.counters["ratio_to_ldapadd"] = ratio;
}
BENCHMARK(BM_SynchronizeDirectory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanta::bench

BENCHMARK_MAIN();
