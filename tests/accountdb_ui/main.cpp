// Widget tests run Qt offscreen: no display is needed and no window appears.

#include <gtest/gtest.h>

#include <QApplication>

// ODBC drivers keep some of what they allocate while connecting until the
// process ends (as in tests/accountdb/lsan.supp); the full stacks let the
// suppression find the connect call.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:SQLConnect\nleak:libkrb5support\n";
}
extern "C" const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
