// The row texts of the services list.

#include <gtest/gtest.h>

#include "services/service_texts.h"

namespace corvanta {
namespace {

// Times here are fractions of a day, so each case's seconds are divided by 86400 before being
// added to the start; 25 hours is 25/24 ≈ 1.04 days.
TEST(ServiceTexts, RunningTime) {
  const double start = 45000.0;
  struct Case {
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "0:00:00"},
      {5 * 3600 + 7 * 60 + 9, "5:07:09"},
      {23 * 3600 + 59 * 60, "23:59:00"},
      {24 * 3600, "1.00 Days"},
      {25 * 3600, "1.04 Days"},
      {-60, "0:00:00"},  // a start in the future counts as no time
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunningTimeText(start, start + c.seconds / 86400.0), c.text) << c.seconds;
}

TEST(ServiceTexts, Transferred) {
  EXPECT_EQ(TransferredText(0), "0.00kB");
  // 1048576 bytes is exactly 1024 kB and still shows in kB; one byte more switches to MB.
  EXPECT_EQ(TransferredText(1048576), "1024.00kB");
  EXPECT_EQ(TransferredText(1048577), "1.00MB");
  EXPECT_EQ(TransferredText(2621440), "2.50MB");
}

TEST(ServiceTexts, ARecordWithoutStartTimeShowsBlankColumns) {
  ServiceStatusRecord record;
  record.SetInt(ServiceStatusRecord::kConnections1, 3);
  // Without a start time every column stays blank, even with a connection count set.
  EXPECT_EQ(RowTextsOf(record, 45000.0), ServiceRowTexts{});
  record.SetStartTime(45000.0);
  record.SetInt(ServiceStatusRecord::kConnections2, 4);
  record.SetInt(ServiceStatusRecord::kPeak1, 9);
  record.SetInt(ServiceStatusRecord::kPeak2, 1);
  record.SetByteCounter(3, 2048);
  // Half a day after the start gives 12 hours; the expected texts show the two connection counters
  // summed (3 + 4 = 7) and the two peaks summed (9 + 1 = 10).
  EXPECT_EQ(RowTextsOf(record, 45000.5), (ServiceRowTexts{"12:00:00", "7", "10", "2.00kB"}));
}

}  // namespace
}  // namespace corvanta
