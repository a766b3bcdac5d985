// The saved connections' text ("ConnMgr"), the last connection and the
// recent hosts in the options record.

#include "shell/conn_mgr.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "link/login_sequence.h"

namespace corvanta {
namespace {

// Every field except certificate_sha256 is set, and the description holds ';', a line feed, '%'
// and '+', bytes the line format gives a meaning to, so a round trip fails if any of them is
// written raw.
TConnObject Sample() {
  TConnObject c;
  c.host = "mail.example.com";
  c.administrator = "admin@example.com";
  c.password = StoredPasswordForm("secret");
  c.description = "head office; first floor\nline two 100% +plus";
  c.use_ssl = true;
  c.port = 32001;
  c.proxy_host = "proxy.example.com";
  c.proxy_port = 8080;
  c.use_proxy = true;
  return c;
}

TEST(ConnMgrTextTest, EveryFieldSurvivesAndSeparatorsInTextsAreEncoded) {
  TConnObject second;
  second.host = "10.0.0.2";
  second.certificate_sha256 = std::string(64, 'c');
  const std::vector<TConnObject> list{Sample(), second};
  const std::string text = EncodeConnMgr(list);
  // Two entries give a single line feed, so the line feed inside the description must have been
  // encoded.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);  // one line per entry
  EXPECT_EQ(DecodeConnMgr(text), list);
}

TEST(ConnMgrTextTest, NineFieldLinesAsOlderConsolesWriteAndReadThem) {
  TConnObject plain = Sample();
  const std::string line = EncodeConnMgr({plain});
  EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 9);  // no certificate, no tenth field
  // The text up to the second ';' is the host, then the administrator with '@' written as "%40".
  EXPECT_EQ(line.substr(0, line.find(';', line.find(';') + 1) + 1),
            "mail.example.com;admin%40example.com;");

  // Lines trimmed, empty lines skipped, "+" a blank, a missing number 0,
  // and a tenth field (the certificate) read when present.
  const std::string text =
      "  a.example.com;bob;;my+office;1;;;0  \r\n\n"
      "b.example.com;x;;;0;70000;p;1;81;abc;\n";
  // Field order, read from the second line: host, administrator, password, description, use_ssl,
  // port, proxy_host, use_proxy, proxy_port, certificate. The first line stops after use_proxy, so
  // its proxy_port is read as 0 and its certificate stays empty.
  const auto read = DecodeConnMgr(text);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].host, "a.example.com");
  EXPECT_EQ(read[0].description, "my office");
  EXPECT_TRUE(read[0].use_ssl);
  EXPECT_EQ(read[0].port, 0);
  EXPECT_EQ(read[0].proxy_port, 0);
  EXPECT_TRUE(read[0].certificate_sha256.empty());
  // Port 70000 becomes 0, while the fields after it are still read in their places, so one bad
  // number does not shift the rest.
  EXPECT_EQ(read[1].port, 0);  // out of range
  EXPECT_TRUE(read[1].use_proxy);
  EXPECT_EQ(read[1].proxy_port, 81);
  EXPECT_EQ(read[1].certificate_sha256, "abc");
  EXPECT_TRUE(DecodeConnMgr("").empty());
}

TEST(ConnMgrTextTest, LongTextsAreCutToTheirSlots) {
  TConnObject c;
  c.description = std::string(300, 'd');
  // A 300-character description comes back as 127 characters: a text longer than its slot is cut,
  // not refused.
  EXPECT_EQ(DecodeConnMgr(EncodeConnMgr({c})).front().description, std::string(127, 'd'));
}

TEST(RecentHostsTest, MostRecentFirstAndANinthHostPushesTheOldestOut) {
  ConsoleOptions options;
  std::vector<std::string> hosts;
  // Pushing host1 to host9 puts host9 in front. Pushing host5 again moves it to the front instead
  // of adding a copy, giving host5, host9, host8, host7, host6, host4, host3, host2, with host1
  // pushed out.
  for (int i = 1; i <= 9; ++i) PushRecentHost(hosts, "host" + std::to_string(i));
  PushRecentHost(hosts, "host5");  // moves up, no duplicate
  WriteRecentHosts(options, hosts);
  const auto read = ReadRecentHosts(options);
  ASSERT_EQ(read.size(), kRecentHostCount);
  EXPECT_EQ(read.front(), "host5");
  EXPECT_EQ(read[1], "host9");
  EXPECT_EQ(std::count(read.begin(), read.end(), "host5"), 1);
  EXPECT_EQ(read.back(), "host2");
  EXPECT_EQ(std::find(read.begin(), read.end(), "host1"), read.end());

  // A host is cut to 32 characters, and a host of only spaces is not kept, so two written hosts
  // read back as one.
  WriteRecentHosts(options, {std::string(40, 'h'), "  "});
  const auto cut = ReadRecentHosts(options);
  ASSERT_EQ(cut.size(), 1u);  // blanks skipped
  EXPECT_EQ(cut.front(), std::string(32, 'h'));
}

TEST(LastConnectionTest, RoundTripsThroughTheOptionsRecord) {
  ConsoleOptions options;
  PrepareConsoleOptions(options);
  EXPECT_EQ(ReadLastConnection(options).port_text, "32000");
  LastConnection last;
  last.host = "mail.example.com";
  last.port_text = "32001";
  last.administrator = "admin";
  last.description = "office";
  last.password = StoredPasswordForm("secret");
  last.use_ssl = true;
  last.use_proxy = true;
  last.proxy_host = "proxy";
  last.proxy_port = 8080;
  WriteLastConnection(options, last);
  const LastConnection read = ReadLastConnection(options);
  EXPECT_EQ(read.host, last.host);
  EXPECT_EQ(read.port_text, last.port_text);
  EXPECT_EQ(read.administrator, last.administrator);
  EXPECT_EQ(read.description, last.description);
  EXPECT_EQ(read.password, last.password);
  EXPECT_TRUE(read.use_ssl);
  EXPECT_TRUE(read.use_proxy);
  EXPECT_EQ(read.proxy_host, "proxy");
  EXPECT_EQ(read.proxy_port, 8080);

  // A password too long for its slot is not kept cut short.
  last.password = std::string(80, 'p');
  WriteLastConnection(options, last);
  EXPECT_EQ(ReadLastConnection(options).password, "");
}

// The first ConnectionMemory lives only inside the braces, so the second sees only what went
// through the registry backend: the saved list and the certificate given to StoreLast.
TEST(ConnectionMemoryTest, ListAndLastCertificateLiveInTheRegistry) {
  MemoryRegistry backend;
  TAdvancedRegistry registry(backend);
  ConsoleOptions options;
  {
    ConnectionMemory memory(registry, options);
    memory.Load();
    EXPECT_TRUE(memory.List().empty());
    memory.List().push_back(Sample());
    memory.SaveList();
    memory.StoreLast(LastConnection{}, "feed");
  }
  ConnectionMemory again(registry, options);
  again.Load();
  ASSERT_EQ(again.List().size(), 1u);
  EXPECT_EQ(again.List().front(), Sample());
  EXPECT_EQ(again.LastCertificate(), "feed");

  // A failed write keeps the list in memory.
  backend.fail_writes = true;
  again.List().clear();
  again.SaveList();
  EXPECT_TRUE(again.List().empty());
}

}  // namespace
}  // namespace corvanta
