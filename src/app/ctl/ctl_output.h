#pragma once
// Where corvanta-ctl writes: results to `out`, messages to `err`, as text or
// as JSON. Every command ends with one of the three exit statuses below.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::ctl {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the operation failed; the reason is on `err`
inline constexpr int kExitUsage = 2;   // the command line was wrong; nothing was done

class CtlOutput {
 public:
  CtlOutput(std::ostream& out, std::ostream& err, bool json) : out_(out), err_(err), json_(json) {}

  std::ostream& Out() { return out_; }
  bool Json() const { return json_; }

  // "corvanta-ctl: " + message on `err`; returns kExitUsage.
  int Usage(std::string_view message);
  // "corvanta-ctl: " + message on `err`; returns kExitFailed.
  int Fail(std::string_view message);
  // A message that does not end the command (the operations' own reports).
  // It is printed as one line: a CR LF inside becomes a blank, and other
  // control characters are escaped as PrintableText does.
  void Note(std::string_view message);

 private:
  std::ostream& out_;
  std::ostream& err_;
  bool json_;
};

// UTF-8 text made safe to print as one field of a text line: tab, line
// feed and carriage return become "\\t", "\\n" and "\\r", every other control
// character (C0, DEL and the C1 range) "\\xNN", so names read from a
// damaged file can neither break a line nor steer the terminal.
std::string PrintableText(std::string_view utf8);

// A JSON string literal of UTF-8 text: quotes, backslash and control
// characters escaped, other characters as they are.
std::string JsonString(std::string_view utf8);

// Rows of Windows-1252 fields under `keys`: one JSON object per row, or
// one tab-separated line per row.
void PrintRows(CtlOutput& output, const std::vector<std::string>& keys,
               const std::vector<std::vector<std::string>>& rows);

}  // namespace corvanta::ctl
