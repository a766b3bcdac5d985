/*
 * Creates the content filter and condition records the console starts from, each a fresh all-zero
 * record with a few fields set. It also converts the local-time condition window to and from the
 * Base64 text kept in CONTAIN.
 */
#include "store/records/content_filter_record.h"

#include "platform/base64.h"

namespace corvanta {

ContentFilterRecord NewContentFilter() {
  ContentFilterRecord record;
  record.Set(content_filter::Active, true);
  record.Set(content_filter::Reject, true);
  return record;
}

ContentConditionRecord NewContentCondition(bool and_join) {
  ContentConditionRecord record;
  record.Set(content_condition::And, and_join);
  record.Set(content_condition::ContainType, std::uint8_t{8});
  return record;
}

std::string EncodeTimeWindow(const TimeWindow& window) {
  return Base64Encode(window.View());
}

TimeWindow DecodeTimeWindow(std::string_view text) {
  TimeWindow window;
  if (std::optional<std::string> bytes = Base64Decode(text)) window.Assign(*bytes);
  return window;
}

}  // namespace corvanta
