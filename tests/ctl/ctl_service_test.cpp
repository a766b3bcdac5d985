// service list|start|stop|restart|message on the demo installation, whose
// services are stand-ins.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "ctl/ctl_test_support.h"
#include "platform/process_service_manager.h"
#include "platform/service_kinds.h"

namespace corvanta::testing {
namespace {

class CtlServiceTest : public ::testing::Test {
 protected:
  ~CtlServiceTest() override {
    ProcessServiceManager manager(demo_.Home() + "/", demo_.Home() + "/run/");
    for (const ServiceKindInfo& info : RunnableServices())
      if (auto pid = manager.HolderOf(info.kind); pid && *pid > 0) ::kill(*pid, SIGKILL);
  }
  DemoInstallation demo_;
};

TEST_F(CtlServiceTest, StartStopAndMessagesOnTheDemo) {
  CtlRun list = demo_.Run({"service", "list"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out.find("Running"), std::string::npos);
  EXPECT_NE(list.out.find("IMAP\tStopped"), std::string::npos) << list.out;

  EXPECT_EQ(demo_.Run({"service", "start", "imap"}).status, 0);
  list = demo_.Run({"--json", "service", "list"});
  EXPECT_NE(list.out.find(R"({"service":"POP3","state":"Running","running_time":")"),
            std::string::npos)
      << list.out;
  EXPECT_EQ(demo_.Run({"service", "message", "pop3", "1280", "1", "7"}).status, 0);
  // The post is not waited for: the service logs it when it gets to it.
  bool logged = false;
  for (int i = 0; i < 1000 && !logged; ++i) {
    logged = demo_.Read("logs/standin.log").find("pop3 Message 1280 1 7") != std::string::npos;
    if (!logged) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(logged);
  EXPECT_EQ(demo_.Run({"service", "message", "smtp", "1280"}).status, 1);  // not running
  EXPECT_EQ(demo_.Run({"service", "restart", "pop3"}).status, 0);
  EXPECT_EQ(demo_.Run({"service", "stop", "pop3"}).status, 0);
  list = demo_.Run({"service", "list"});
  EXPECT_NE(list.out.find("POP3\tStopped"), std::string::npos) << list.out;
}

TEST_F(CtlServiceTest, UsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"service"},
      {"service", "frobnicate"},
      {"service", "start"},
      {"service", "start", "ldap"},
      {"service", "stop", "nosuch"},
      {"service", "message", "smtp"},
      {"service", "message", "smtp", "12x"},
      {"service", "list", "extra"},
  };
  for (const auto& args : cases) EXPECT_EQ(demo_.Run(args).status, 2) << args.back();
}

}  // namespace
}  // namespace corvanta::testing
