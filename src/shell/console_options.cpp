#include "shell/console_options.h"

#include <algorithm>

namespace corvanta {

namespace f = console_option_fields;

void PrepareConsoleOptions(ConsoleOptions& options) {
  options.Set(f::LastServerPort, kDefaultServerPort);
}

void ApplyConsoleOptionDefaults(ConsoleOptions& options) {
  if (options.Get(f::MaxHistoryEntries) == 0) {
    options.Set(f::MaxHistoryEntries, 1000);
    options.Set(f::MonitorSessions, true);
  }
  if (options.Get(f::ShowUsersEdit) == 0) {
    options.Set(f::ShowUsersEdit, 1000);
    options.Set(f::PositionUsersEdit, 0);
  }
}

WindowPlacement DecideWindowPlacement(const ConsoleOptions& options, const ScreenArea& available) {
  WindowPlacement placement;
  // No size (or a nonsensical one) means the bounds were never saved.
  if (options.Get(f::WindowHeight) <= 0 || options.Get(f::WindowWidth) <= 0) {
    // An unknown screen (no area) keeps the full size at its origin.
    if (available.width > 0) placement.width = std::min(placement.width, available.width);
    if (available.height > 0) placement.height = std::min(placement.height, available.height);
    placement.left = available.left + std::max(0, (available.width - placement.width) / 2);
    placement.top = available.top + std::max(0, (available.height - placement.height) / 2);
    return placement;
  }
  // The bounds are saved as the normal ones also when the window was
  // maximized, so leaving the maximized state shows them.
  placement.maximized = !options.Get(f::WindowNotMaximized);
  placement.left = options.Get(f::WindowLeft);
  placement.top = options.Get(f::WindowTop);
  placement.width = options.Get(f::WindowWidth);
  placement.height = options.Get(f::WindowHeight);
  return placement;
}

}  // namespace corvanta
