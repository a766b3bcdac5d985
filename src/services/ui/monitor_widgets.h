#pragma once
// Small helpers the monitor pages share.

#include <QApplication>
#include <QString>
#include <string_view>

#include "shell/ui/qt_text.h"

namespace corvanta {

// The wait cursor for as long as it lives.
struct MonitorBusyCursor {
  MonitorBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~MonitorBusyCursor() { QApplication::restoreOverrideCursor(); }
  MonitorBusyCursor(const MonitorBusyCursor&) = delete;
  MonitorBusyCursor& operator=(const MonitorBusyCursor&) = delete;
};

// "1,234,567" from a whole number (the chart's "#,##0.###" for integers).
QString GroupedNumber(unsigned long long value);

}  // namespace corvanta
