#pragma once
// The content filter records: ContentFilterRecord (one per filter in
// "content.dat"), ContentConditionRecord (the records of a filter's
// condition file, ".cf"), ContentActionBlock (the whole of an action file,
// ".af") and TimeWindow (the local-time condition, Base64 in CONTAIN).
//
// Field names follow the element names of the "ContentFilter.xml" exchange
// where one exists. Integers are little-endian, booleans one byte, texts
// text[N] slots. Files hold the records back to back with no header.
//
// ContentFilterRecord, 1108 bytes:
//     0 Active   1 Title[62]   64 Delete   65 ExternalCondition   66..71 reserved
//    72 SmtpResponse[255]   328 ActionFileName[249]   578..591 reserved
//   592 Reject   593 Stop (0 = do not process the following filters)   594 Execute
//   595 ExecuteFilter[127]   723 ConditionFileName[127]   851 ExternalFilterType
//   852 Forward[242]   1095 TarpitSender   1096 ReadOnly   1097 Id (u32)
//  1101 MarkGenuine 1102 MarkSpam 1103 FixRfc822 1104 SmtpResponseActive
//  1105 StripAll 1106 HasActionFile 1107 Accept
//
// ContentConditionRecord, 524 bytes:
//     0 And   1 Expression   2 HeaderType   3 ContainType   4 Contain[255]
//   260 DummyString[249]   510 LogicalNot   511 BracketsLeft (u16)
//   513 BracketsRight (u16)   515 Case   516 MessageSizeSmaller   517..519 reserved
//   520 MessageSize (i32)
//
// TimeWindow, 42 bytes: 0 WeekdaysOn, 1..7 Sunday..Saturday, 8 TimesOn,
//   9 FromTime, 17 ToTime (fractions of a day), 25 DatesOn, 26 FromDate,
//   34 ToDate (days since 1899-12-30).
//
// ContentActionBlock, 1997 bytes: see the layout below; every text is a
// slot of the width given.

#include <cstdint>
#include <string_view>

#include "platform/record_field.h"

namespace corvanta {

inline constexpr std::size_t kContentFilterRecordSize = 1108;
inline constexpr std::size_t kContentConditionRecordSize = 524;
inline constexpr std::size_t kContentActionBlockSize = 1997;
inline constexpr std::size_t kTimeWindowSize = 42;

namespace content_filter {
// clang-format off
#define CORVANTA_CONTENT_FILTER_LAYOUT(X) \
  X(Bool, Active, 0, 1) \
  X(Text, Title, 1, 63) \
  X(Bool, Delete, 64, 1) \
  X(Bool, ExternalCondition, 65, 1) \
  X(Raw, Reserved66, 66, 6) \
  X(Text, SmtpResponse, 72, 256) \
  X(Text, ActionFileName, 328, 250) \
  X(Raw, Reserved578, 578, 14) \
  X(Bool, Reject, 592, 1) \
  X(Bool, Stop, 593, 1) \
  X(Bool, Execute, 594, 1) \
  X(Text, ExecuteFilter, 595, 128) \
  X(Text, ConditionFileName, 723, 128) \
  X(U8, ExternalFilterType, 851, 1) \
  X(Text, Forward, 852, 243) \
  X(Bool, TarpitSender, 1095, 1) \
  X(Bool, ReadOnly, 1096, 1) \
  X(U32, Id, 1097, 4) \
  X(Bool, MarkGenuine, 1101, 1) \
  X(Bool, MarkSpam, 1102, 1) \
  X(Bool, FixRfc822, 1103, 1) \
  X(Bool, SmtpResponseActive, 1104, 1) \
  X(Bool, StripAll, 1105, 1) \
  X(Bool, HasActionFile, 1106, 1) \
  X(Bool, Accept, 1107, 1)
// clang-format on
CORVANTA_DECLARE_FIELDS(CORVANTA_CONTENT_FILTER_LAYOUT)
}  // namespace content_filter

namespace content_condition {
// clang-format off
#define CORVANTA_CONTENT_CONDITION_LAYOUT(X) \
  X(Bool, And, 0, 1) \
  X(U8, Expression, 1, 1) \
  X(U8, HeaderType, 2, 1) \
  X(U8, ContainType, 3, 1) \
  X(Text, Contain, 4, 256) \
  X(Text, DummyString, 260, 250) \
  X(Bool, LogicalNot, 510, 1) \
  X(U16, BracketsLeft, 511, 2) \
  X(U16, BracketsRight, 513, 2) \
  X(U8, Case, 515, 1) \
  X(Bool, MessageSizeSmaller, 516, 1) \
  X(Raw, Reserved517, 517, 3) \
  X(I32, MessageSize, 520, 4)
// clang-format on
CORVANTA_DECLARE_FIELDS(CORVANTA_CONTENT_CONDITION_LAYOUT)
}  // namespace content_condition

namespace content_action {
// clang-format off
#define CORVANTA_CONTENT_ACTION_LAYOUT(X) \
  X(Bool, Respond, 0, 1) \
  X(Text, RespondFrom, 1, 64) \
  X(Text, RespondSubject, 65, 64) \
  X(Bool, RespondType, 129, 1) \
  X(Text, RespondMsg, 130, 256) \
  X(Bool, SendMessage, 386, 1) \
  X(Text, SendFrom, 387, 64) \
  X(Text, SendTo, 451, 64) \
  X(Text, SendSubject, 515, 64) \
  X(Bool, SendType, 579, 1) \
  X(Text, SendMsg, 580, 256) \
  X(Bool, Header, 836, 1) \
  X(Text, HeaderFileName, 837, 128) \
  X(Bool, HeaderFooter, 965, 1) \
  X(Text, HeaderFile, 966, 128) \
  X(Text, FooterFile, 1094, 128) \
  X(Bool, CopyMessage, 1222, 1) \
  X(Text, CopyMessageTo, 1223, 128) \
  X(Bool, Append, 1351, 1) \
  X(Text, AppendText, 1352, 256) \
  X(Text, AppendFile, 1608, 256) \
  X(Bool, Extract, 1864, 1) \
  X(Text, ExtractTo, 1865, 128) \
  X(U8, ExtractPackage, 1993, 1) \
  X(U8, RespondSendType, 1994, 1) \
  X(U8, SendSendType, 1995, 1) \
  X(Bool, AppendRewrite, 1996, 1)
// clang-format on
CORVANTA_DECLARE_FIELDS(CORVANTA_CONTENT_ACTION_LAYOUT)
}  // namespace content_action

namespace time_window {
// clang-format off
#define CORVANTA_TIME_WINDOW_LAYOUT(X) \
  X(Bool, WeekdaysOn, 0, 1) \
  X(Bool, Sunday, 1, 1) \
  X(Bool, Monday, 2, 1) \
  X(Bool, Tuesday, 3, 1) \
  X(Bool, Wednesday, 4, 1) \
  X(Bool, Thursday, 5, 1) \
  X(Bool, Friday, 6, 1) \
  X(Bool, Saturday, 7, 1) \
  X(Bool, TimesOn, 8, 1) \
  X(Date, FromTime, 9, 8) \
  X(Date, ToTime, 17, 8) \
  X(Bool, DatesOn, 25, 1) \
  X(Date, FromDate, 26, 8) \
  X(Date, ToDate, 34, 8)
// clang-format on
CORVANTA_DECLARE_FIELDS(CORVANTA_TIME_WINDOW_LAYOUT)
inline constexpr BoolField kDays[7] = {Sunday,   Monday, Tuesday, Wednesday,
                                       Thursday, Friday, Saturday};
}  // namespace time_window

CORVANTA_FIELD_TABLE(kContentFilterFields, CORVANTA_CONTENT_FILTER_LAYOUT)
CORVANTA_FIELD_TABLE(kContentConditionFields, CORVANTA_CONTENT_CONDITION_LAYOUT)
CORVANTA_FIELD_TABLE(kContentActionFields, CORVANTA_CONTENT_ACTION_LAYOUT)
CORVANTA_FIELD_TABLE(kTimeWindowFields, CORVANTA_TIME_WINDOW_LAYOUT)

struct ContentFilterRecord : FixedRecord<kContentFilterRecordSize> {};
struct ContentConditionRecord : FixedRecord<kContentConditionRecordSize> {};
struct ContentActionBlock : FixedRecord<kContentActionBlockSize> {};
struct TimeWindow : FixedRecord<kTimeWindowSize> {};

// A filter the console creates: zero bytes, Active and Reject set (so the
// message is rejected and the following filters are not processed).
ContentFilterRecord NewContentFilter();
// A condition the console creates: zero bytes, ContainType 8 (list of
// strings) and the given And.
ContentConditionRecord NewContentCondition(bool and_join);

// CONTAIN of the local-time condition: Base64 of the 42 bytes (56
// characters). Decoding keeps the first 42 bytes of a longer value and
// zero-fills a shorter one; text that is not Base64 gives an empty window.
std::string EncodeTimeWindow(const TimeWindow& window);
TimeWindow DecodeTimeWindow(std::string_view text);

}  // namespace corvanta
