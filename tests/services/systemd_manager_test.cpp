// The systemd back end: against a fake bus, and against the machine's own
// systemd where PID 1 is systemd.

#include <gtest/gtest.h>

#include <map>

#include "platform/local_services.h"
#include "platform/systemd_service_manager.h"

namespace corvanta {
namespace {

// Checks the systemd back end in three ways. FakeBus stands in for the bus with a map from unit
// name to active state, and it records every start and stop job it is asked for, so a test can
// drive SystemdServiceManager through LocalServices and then compare the recorded jobs. A
// configuration test parses a services file into a manager choice and a list of unit names. The
// last test asks the real system bus about the journald unit, and it is skipped where PID 1 is not
// systemd.
class FakeBus final : public SystemdBus {
 public:
  std::optional<std::string> LoadState(const std::string& unit) override {
    // A unit counts as loaded only when it is a key of units; its state does not matter here.
    return units.contains(unit) ? "loaded" : "not-found";
  }
  std::optional<std::string> ActiveState(const std::string& unit) override {
    // Clearing reachable makes every active-state query return no value, and the last step of
    // UnitsCarryTheServices reads that as not running.
    if (!reachable) return std::nullopt;
    auto found = units.find(unit);
    return found == units.end() ? "inactive" : found->second;
  }
  bool StartUnit(const std::string& unit) override {
    // The job is recorded before the lookup, so a request for an unknown unit still shows in jobs
    // even though it fails.
    jobs.push_back("start " + unit);
    if (!units.contains(unit)) return false;
    units[unit] = "active";
    return true;
  }
  bool StopUnit(const std::string& unit) override {
    jobs.push_back("stop " + unit);
    if (!units.contains(unit)) return false;
    units[unit] = "inactive";
    return true;
  }
  std::map<std::string, std::string> units;
  std::vector<std::string> jobs;
  bool reachable = true;
};

TEST(SystemdManager, UnitsCarryTheServices) {
  FakeBus bus;
  bus.units = {{"mail-smtp.service", "inactive"}, {"corvanta-pop3.service", "active"}};
  ServiceUnits units = DefaultServiceUnits();
  // Index 0 holds the SMTP unit, as the configuration test also shows with unit.smtp landing in
  // units[0].
  units[0] = "mail-smtp.service";
  SystemdServiceManager manager(bus, units);
  LocalServices services(manager, "/nonexistent/run/");
  EXPECT_TRUE(manager.Installed(ServiceKind::SMTP));
  EXPECT_FALSE(manager.Installed(ServiceKind::GroupWare));
  EXPECT_TRUE(services.IsServiceRunning(ServiceKind::IMAP));  // the POP3 unit
  services.ControlService(ServiceKind::SMTP, true, true);
  EXPECT_TRUE(services.IsServiceRunning(ServiceKind::SMTP));
  // IMAP shares the POP3 unit here, so stopping it stops corvanta-pop3.service and POP3 then reads
  // as not running.
  services.ControlService(ServiceKind::IMAP, false, false);
  EXPECT_FALSE(services.IsServiceRunning(ServiceKind::POP3));
  services.ControlService(ServiceKind::GroupWare, true, true);  // not installed: not asked
  // The jobs keep the order of the ControlService calls that reached the bus.
  EXPECT_EQ(bus.jobs,
            (std::vector<std::string>{"start mail-smtp.service", "stop corvanta-pop3.service"}));
  bus.reachable = false;
  EXPECT_FALSE(services.IsServiceRunning(ServiceKind::SMTP));
}

TEST(SystemdManager, ConfigurationChoosesTheManagerAndUnits) {
  // The unit keys match service names whatever their case (smtp, GroupWare). The unknown name and
  // the line with no equals sign do not disturb the other entries, and unnamed units keep their
  // defaults, as units[1] shows.
  const ServiceManagerConfig config = ParseServiceManagerConfig(
      "# services\nmanager = process\nunit.smtp = mail-smtp.service\nunit.GroupWare=gw.service\n"
      "unit.unknown = x.service\nnonsense\n");
  EXPECT_EQ(config.manager, ServiceManagerConfig::Kind::Process);
  EXPECT_EQ(config.units[0], "mail-smtp.service");
  EXPECT_EQ(config.units[1], "corvanta-pop3.service");
  EXPECT_EQ(config.units[3], "gw.service");
  EXPECT_EQ(ParseServiceManagerConfig("").manager, ServiceManagerConfig::Kind::Auto);
}

// Reads a unit every systemd machine has, over the real system bus.
TEST(SystemdManager, ReadsARealUnitOverTheSystemBus) {
  if (!SystemdBooted()) GTEST_SKIP() << "PID 1 is not systemd: there is no system manager to ask";
  std::unique_ptr<SystemdBus> bus = OpenSystemBus();
  ASSERT_NE(bus, nullptr) << "systemd runs, but its system bus cannot be opened";
  EXPECT_EQ(bus->LoadState("systemd-journald.service"), "loaded");
  EXPECT_EQ(bus->ActiveState("systemd-journald.service"), "active");
  // An unknown unit still gets an answer, not-found, rather than no value.
  EXPECT_EQ(bus->LoadState("corvanta-no-such-unit.service"), "not-found");
}

}  // namespace
}  // namespace corvanta
