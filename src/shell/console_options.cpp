#include "shell/console_options.h"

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

WindowPlacement DecideWindowPlacement(const ConsoleOptions& options) {
  WindowPlacement placement;
  if (options.Get(f::WindowHeight) == 0) return placement;
  if (options.Get(f::WindowNotMaximized)) {
    placement.maximized = false;
    placement.use_saved_bounds = true;
    placement.left = options.Get(f::WindowLeft);
    placement.top = options.Get(f::WindowTop);
    placement.width = options.Get(f::WindowWidth);
    placement.height = options.Get(f::WindowHeight);
  }
  return placement;
}

}  // namespace corvanta
