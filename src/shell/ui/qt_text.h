#pragma once
// Text crossing between the console's Windows-1252 strings and Qt.

#include <QString>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace corvanta {

inline QString FromAnsi(std::string_view ansi) {
  return QString::fromStdString(AnsiToUtf8(ansi));
}
inline std::string ToAnsi(const QString& text) {
  return Utf8ToAnsi(text.toStdString());
}

}  // namespace corvanta
