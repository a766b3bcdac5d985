#pragma once
// Sending one message through the mail server: the EICAR test message of
// the Anti-Virus page and the update-trigger commands.
//
// SendMail talks SMTP with the server and blocks until the dialogue ends;
// the page runs it on a worker thread and keeps its window live meanwhile.
// The dialogue: on the greeting 220 "HELO localhost"; on 220 or 250
// "MAIL From:" + sender; on 250 one "RCPT To:" per recipient; on 250 "DATA";
// on 354 the message; on 250 "QUIT", which counts as delivered.
// Continuation lines ("250-...") are skipped; any other reply, a silence
// longer than the timeout or a closed connection ends the dialogue.

#include <chrono>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

// The standard anti-virus test file (68 bytes).
std::string_view EicarTestFile();
// The test message's body: MIME headers, an empty line and the test file
// followed by CR LF CR LF, Base64 in lines of 60 characters; CR LF ends
// every line.
std::string EicarMessageBody();

// "Date: " (RFC 822 local time with its offset), "Subject: ", "From: ",
// "To: " lines, then the body, CR LF, "." and CR LF. `now` is a time_t.
std::string ComposeMailMessage(std::string_view subject, std::string_view sender,
                               std::string_view recipient, std::string_view body, std::time_t now);
// "Tue, 13 Dec 2026 10:15:00 +0100" for the local time zone.
std::string Rfc822Date(std::time_t now);

enum class MailOutcome { Delivered, NotConnected, Refused };
struct MailResult {
  MailOutcome outcome = MailOutcome::NotConnected;
  std::string last_reply;  // the server's last line (Refused)
};

// `host` is an address or a name. `message` as ComposeMailMessage gives it.
MailResult SendMail(const std::string& host, int port, std::string_view sender,
                    const std::vector<std::string>& recipients, std::string_view message,
                    std::chrono::milliseconds silence = std::chrono::seconds(60));

}  // namespace corvanta
