/*
 * Reads and writes one line of the task schedule file, along with the nested message field.
 * ParseScheduledTask splits on "," and falls back to empty or zero values for missing or
 * unreadable fields. BuildScheduledTask joins the six fields back. CheckScheduledTask refuses
 * program or parameter text that would shift those splits. DecodeTaskMessage and EncodeTaskMessage
 * convert the "|"-joined Base64 parts of field 4.
 */
#include "other/task_schedule.h"

#include "platform/ansi_text.h"
#include "platform/base64.h"
#include "platform/percent_codec.h"

namespace corvanta {
namespace {

// A missing item reads as an empty string, and a present one loses its surrounding blanks.
std::string Item(const std::vector<std::string>& items, std::size_t i) {
  return i < items.size() ? Trim(items[i]) : std::string();
}

// Text that cannot be decoded yields an empty string rather than an error, so a damaged field
// reads as blank.
std::string FromBase64(std::string_view text) {
  return Base64Decode(text).value_or(std::string());
}

}  // namespace

ScheduledTask ParseScheduledTask(std::string_view line) {
  const std::vector<std::string> fields = SplitAll(line, ',');
  ScheduledTask task;
  const std::string command = Item(fields, 0);
  // Only the first "|" splits, so any further bars stay in Parameters. With no bar, the whole
  // command is the program.
  const std::size_t bar = command.find('|');
  task.Program = command.substr(0, bar);
  if (bar != std::string::npos) task.Parameters = command.substr(bar + 1);
  // The schedule bytes are decoded from Base64, so an unreadable field gives
  // ScheduleBlock::FromBytes an empty input.
  task.Schedule = ScheduleBlock::FromBytes(FromBase64(Item(fields, 1)));
  task.SendEmail = Item(fields, 2) == "1";
  task.Message = Item(fields, 3);
  task.Description = PercentDecode(Item(fields, 4));
  // Any value outside 0..kTaskExecTypes-1 becomes 0. For example, "7" or "-1" reads as kind 0, the
  // executable.
  const long long type = LeadingInteger(Item(fields, 5));
  task.ExecType = type >= 0 && type < kTaskExecTypes ? static_cast<int>(type) : 0;
  return task;
}

std::string BuildScheduledTask(const ScheduledTask& task) {
  return task.Program + "|" + task.Parameters + "," + Base64Encode(task.Schedule.View()) + "," +
         (task.SendEmail ? "1" : "0") + "," + task.Message + "," + PercentEncode(task.Description) +
         "," + std::to_string(task.ExecType);
}

std::optional<std::string> CheckScheduledTask(const ScheduledTask& task) {
  // The program is also refused for CR or LF, which would split the file line. A "|" is allowed in
  // the parameters because parsing splits only at the first bar.
  if (task.Program.find_first_of(",|\r\n") != std::string::npos ||
      task.Parameters.find_first_of(",\r\n") != std::string::npos)
    return "The executable must not contain \",\" or \"|\", the parameters must not contain "
           "\",\".";
  return std::nullopt;
}

TaskMessage DecodeTaskMessage(std::string_view field) {
  const std::vector<std::string> items = SplitAll(field, '|');
  TaskMessage message;
  message.Sender = FromBase64(Item(items, 0));
  message.Recipient = FromBase64(Item(items, 1));
  message.Subject = FromBase64(Item(items, 2));
  message.FromFile = Item(items, 3) == "1";
  message.Body = FromBase64(Item(items, 4));
  // A message file name is kept as decoded, while typed text drops its trailing blanks.
  if (!message.FromFile) message.Body = TrimRight(message.Body);
  return message;
}

std::string EncodeTaskMessage(const TaskMessage& message) {
  return Base64Encode(message.Sender) + "|" + Base64Encode(message.Recipient) + "|" +
         Base64Encode(message.Subject) + "|" + (message.FromFile ? "1" : "0") + "|" +
         Base64Encode(message.Body);
}

}  // namespace corvanta
