// The platform services a settings load uses: the system's DNS servers and
// the processor affinity.
#include <gtest/gtest.h>
#include <sched.h>

#include <string>
#include <vector>

#include "platform/dns_servers.h"
#include "platform/processor_affinity.h"

namespace corvanta {
namespace {

// Only a line whose first word is exactly "nameserver" counts. Leading blanks and tabs, a trailing
// '#' comment and a CR before the LF are tolerated. Lines starting with ';', a bare keyword and
// "nameservers" are ignored. A repeated server keeps only its first position, and a last line
// without a break is still read.
TEST(SettingsPlatform, ResolvConfNameServers) {
  const std::string text =
      "# generated\n"
      "search example.com\n"
      "nameserver 10.0.0.53\n"
      "  nameserver\t10.0.0.54  # second\n"
      "nameserver fd00::53\r\n"
      ";nameserver 1.1.1.1\n"
      "nameserver 10.0.0.53\n"  // listed twice
      "nameserver\n"
      "nameservers 9.9.9.9\n"
      "nameserver 8.8.8.8";  // no final line break
  EXPECT_EQ(ParseResolvConf(text),
            (std::vector<std::string>{"10.0.0.53", "10.0.0.54", "fd00::53", "8.8.8.8"}));
  EXPECT_TRUE(ParseResolvConf("").empty());
}

// Counts the processors the calling thread may run on (pid 0 means the caller). It returns -1 if
// the query fails.
int AllowedProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return -1;
  return CPU_COUNT(&set);
}

// This changes the test process's own affinity. Restrict(false) must restore the full starting
// set, which also leaves later tests unrestricted.
TEST(SettingsPlatform, ProcessorAffinityFirstThenAllAgain) {
  const int at_start = AllowedProcessors();
  ASSERT_GT(at_start, 0);
  SystemProcessorAffinity affinity;
  ASSERT_TRUE(affinity.Restrict(true));
  EXPECT_EQ(AllowedProcessors(), 1);
  ASSERT_TRUE(affinity.Restrict(false));
  EXPECT_EQ(AllowedProcessors(), at_start);
}

}  // namespace
}  // namespace corvanta
