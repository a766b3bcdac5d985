#pragma once
// "taskschedule.dat" in ConfigDir: one scheduled task per line (TItemLines),
// six fields separated by ",":
//   1 program "|" parameters (as typed)
//   2 the task's ScheduleBlock in Base64, always
//   3 "1" when a message is sent, else "0"
//   4 the message: sender, recipient and subject in Base64, "0" for a typed
//     text or "1" for a message file, the text or file name in Base64, the
//     five joined by "|"
//   5 description (percent-encoded)
//   6 the kind: 0 executable, 1 StdCall library, 2 Cdecl library
// The program and parameters are written as typed, so CheckScheduledTask
// refuses a "," in either and a "|" in the program.

#include <optional>
#include <string>
#include <string_view>

#include "store/records/schedule_block.h"

namespace corvanta {

inline constexpr int kTaskExecTypes = 3;

struct TaskMessage {
  std::string Sender;
  std::string Recipient;
  std::string Subject;
  bool FromFile = false;  // Body names a message file
  std::string Body;
  bool operator==(const TaskMessage&) const = default;
};

struct ScheduledTask {
  std::string Program;
  std::string Parameters;
  ScheduleBlock Schedule;
  bool SendEmail = false;
  std::string Message;  // field 4 as stored (DecodeTaskMessage reads it)
  std::string Description;
  int ExecType = 0;  // a stored kind outside 0..2 reads as 0
  bool operator==(const ScheduledTask&) const = default;
};

ScheduledTask ParseScheduledTask(std::string_view line);
std::string BuildScheduledTask(const ScheduledTask& task);
std::optional<std::string> CheckScheduledTask(const ScheduledTask& task);

// Field 4 and back; a typed text loses its trailing blanks when read.
TaskMessage DecodeTaskMessage(std::string_view field);
std::string EncodeTaskMessage(const TaskMessage& message);

}  // namespace corvanta
