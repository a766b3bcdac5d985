/*
 * AiosmtpdServer runs aiosmtpd as a child process and, instead of throwing, leaves a reason in
 * Failure() so a test can skip when the tool is absent; Messages() reads back what the child
 * stored. RefusingSmtpServer binds its own listening socket and answers on a background thread,
 * one connection at a time, appending every received line to a log that Received() copies under a
 * mutex. Each one stops its server in its destructor.
 */
#pragma once
// SMTP servers for the test-message tests, on 127.0.0.1 with free ports:
// Debian's aiosmtpd storing what it takes in a Maildir, and a server of the
// test's own that refuses the sender with 550.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_program.h"
#include "support/loopback_ports.h"
#include "support/temp_dir.h"

namespace corvanta::testing {

class AiosmtpdServer {
 public:
  // Starts the server; Failure() says why when it did not come up.
  AiosmtpdServer() {
    // Checked before a port is taken: on this failure Port() stays 0 and no child is started.
    if (!std::filesystem::exists("/usr/bin/python3")) {
      failure_ = "/usr/bin/python3 is missing";
      return;
    }
    port_ = FreeLoopbackPort();
    if (port_ == 0) {
      failure_ = "no free loopback port";
      return;
    }
    child_ = std::make_unique<ChildProgram>(std::vector<std::string>{
        "/usr/bin/python3", "-m", "aiosmtpd", "-n", "-l", "127.0.0.1:" + std::to_string(port_),
        "-c", "aiosmtpd.handlers.Mailbox", dir_.Native() + "/maildir"});
    // Polls up to 200 times at 50 ms, about 10 seconds, before reporting failure; a child that
    // never listened is still stopped by the destructor.
    for (int i = 0; i < 200; ++i) {
      if (LoopbackAccepts(port_)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    failure_ = "aiosmtpd did not listen (is python3-aiosmtpd installed?): " + child_->Line();
  }
  // Stops the child with SIGTERM and then waits for it to exit, so no server outlives the test.
  ~AiosmtpdServer() {
    if (child_) {
      child_->Signal(SIGTERM);
      child_->Wait();
    }
  }
  const std::string& Failure() const { return failure_; }
  int Port() const { return port_; }
  // The messages delivered so far, whole.
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    // The Mailbox handler delivers into a Maildir, where messages land in "new". If that folder
    // does not exist yet, the error_code form yields an empty iteration, and the result is an
    // empty vector. The order follows the directory listing.
    const std::filesystem::path folder = std::filesystem::path(dir_.Native()) / "maildir" / "new";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      std::ifstream file(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << file.rdbuf();
      messages.push_back(text.str());
    }
    return messages;
  }

 private:
  TempDir dir_;
  int port_ = 0;
  std::string failure_;
  std::unique_ptr<ChildProgram> child_;
};

// Accepts connections, greets, takes HELO and answers MAIL with 550 (the
// greeting goes out as a continued reply first).
class RefusingSmtpServer {
 public:
  RefusingSmtpServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 in the zeroed address lets the kernel choose a free loopback port, which getsockname
    // reads back. If any step fails, Port() stays 0 and no thread starts.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RefusingSmtpServer() {
    // stop_ is set first, so the loop ends once accept returns. The shutdown is what makes the
    // accept blocked in Serve return an error, so join does not wait forever.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  int Port() const { return port_; }
  // Returns a copy taken under the lock because the Serve thread keeps appending.
  std::string Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  void Serve() {
    while (!stop_) {
      // A client is served until it closes, and only then is the next accepted.
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      auto send = [client](std::string_view text) {
        (void)::send(client, text.data(), text.size(), MSG_NOSIGNAL);
      };
      send("220-test server\r\n220 ready\r\n");
      std::string buffer;
      char chunk[512];
      for (;;) {
        const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        buffer.append(chunk, static_cast<std::size_t>(n));
        std::size_t end;
        // Only complete CRLF lines are handled. For "HELO a\r\nMA", HELO is answered and "MA"
        // waits in the buffer for the rest.
        while ((end = buffer.find("\r\n")) != std::string::npos) {
          const std::string line = buffer.substr(0, end);
          buffer.erase(0, end + 2);
          {
            std::lock_guard lock(mutex_);
            // Each line is logged without its CRLF, ended by "\n", before the reply goes out.
            received_ += line + "\n";
          }
          // rfind(..., 0) == 0 is a case-sensitive prefix test, so "helo" gets 500.
          if (line.rfind("HELO", 0) == 0)
            send("250 hello\r\n");
          else if (line.rfind("MAIL", 0) == 0)
            send("550 5.7.1 Sender refused\r\n");
          else
            send("500 what\r\n");
        }
      }
      ::close(client);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::string received_;
};

}  // namespace corvanta::testing
