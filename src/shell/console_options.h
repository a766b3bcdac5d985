#pragma once
// ConsoleOptions: the console's own options record, kept whole as the binary
// registry value "Settings" (2584 bytes), read at start and written at exit.
//
// Several views own fields of it; the fields listed here are the ones the
// layout documents. Every byte no field names is carried through unchanged,
// so a record written by a newer console survives a run of this one.
//
// Byte layout (little-endian; Text = text[N] slot of N + 1 bytes):
//   0 window bounds (left, top, height, width)   16 accounts tree width
//  24 connect dialog: last administrator, host, port text
// 408 last version check (day date)              416 server monitor state
// 424 accounts list limits                       432 session history options
// 836 recent hosts, 8 x text[32]                1100 text editor state
// 1108 not-maximized flag                        1110 find-accounts texts
// 1366 last console login name                   1398 server monitor texts
// 1654 connection flags, version-check switch    1660 navigation pane width
// 1664 selected navigation node                  1792 queue/log and statistics pages
// 2060 last connection (description, password, proxy)
// 2320 tray and refresh switches                 2322 chosen language file

#include <cstddef>
#include <string_view>

#include "platform/record_field.h"

namespace corvanta {

inline constexpr std::size_t kConsoleOptionsSize = 2584;

// clang-format off
#define CORVANTA_CONSOLE_OPTIONS_LAYOUT(X) \
  X(I32, WindowLeft, 0, 4) \
  X(I32, WindowTop, 4, 4) \
  X(I32, WindowHeight, 8, 4) \
  X(I32, WindowWidth, 12, 4) \
  X(I32, AccountsTreeWidth, 16, 4) \
  X(Raw, Reserved20, 20, 4) \
  X(Text, LastAdminName, 24, 128) \
  X(Text, LastServerHost, 152, 128) \
  X(Text, LastServerPort, 280, 128) \
  X(Date, LastVersionCheck, 408, 8) \
  X(I32, MonitorViewState, 416, 4) \
  X(Raw, MonitorListSelections, 420, 3) \
  X(Raw, Reserved423, 423, 1) \
  X(I32, ShowUsersEdit, 424, 4) \
  X(I32, PositionUsersEdit, 428, 4) \
  X(Bool, MonitorSessions, 432, 1) \
  X(Raw, Reserved433, 433, 3) \
  X(I32, MaxHistoryEntries, 436, 4) \
  X(Raw, Reserved440, 440, 1) \
  X(Raw, HistoryFilterExclusions, 441, 8) \
  X(Text, HistoryFilterIP, 449, 128) \
  X(Text, HistoryFilterValue, 577, 128) \
  X(Text, HistoryFilterDuration, 705, 64) \
  X(Text, HistoryFilterAmount, 769, 64) \
  X(Raw, Reserved833, 833, 1) \
  X(U8, DeleteAccountOption, 834, 1) \
  X(U8, MonitorSelection, 835, 1) \
  X(Raw, RecentHosts, 836, 264) \
  X(Bool, EditorMaximized, 1100, 1) \
  X(Raw, Reserved1101, 1101, 3) \
  X(I32, EditorExampleHeight, 1104, 4) \
  X(Bool, WindowNotMaximized, 1108, 1) \
  X(Raw, Reserved1109, 1109, 1) \
  X(Text, FindAccountsUser, 1110, 128) \
  X(Text, FindAccountsDomain, 1238, 128) \
  X(Text, LastLoginName, 1366, 32) \
  X(Text, MonitorSetting1, 1398, 128) \
  X(Text, MonitorSetting2, 1526, 128) \
  X(Bool, LastConnectionSSL, 1654, 1) \
  X(Bool, NoVersionCheck, 1655, 1) \
  X(Raw, Reserved1656, 1656, 4) \
  X(I32, LeftPanelWidth, 1660, 4) \
  X(Text, SelectedNodeID, 1664, 128) \
  X(Raw, QueueLogSettings, 1792, 202) \
  X(Raw, UserStatisticsSettings, 1994, 66) \
  X(Text, LastConnectionDescription, 2060, 64) \
  X(Text, LastConnectionPassword, 2124, 64) \
  X(Bool, LastConnectionProxy, 2188, 1) \
  X(Raw, Reserved2189, 2189, 1) \
  X(U16, LastProxyPort, 2190, 2) \
  X(Text, LastProxyHost, 2192, 128) \
  X(Bool, NoTrayIcon, 2320, 1) \
  X(Bool, AutoRefreshStatistics, 2321, 1) \
  X(Text, LanguageFile, 2322, 256) \
  X(Raw, Reserved2578, 2578, 6)
// clang-format on

namespace console_option_fields {
CORVANTA_DECLARE_FIELDS(CORVANTA_CONSOLE_OPTIONS_LAYOUT)
CORVANTA_FIELD_TABLE(kConsoleOptionsLayout, CORVANTA_CONSOLE_OPTIONS_LAYOUT)
}  // namespace console_option_fields

// RecentHosts holds this many text[32] slots, most recent first.
inline constexpr std::size_t kRecentHostCount = 8;
inline constexpr std::size_t kRecentHostSlot = 33;

using ConsoleOptions = FixedRecord<kConsoleOptionsSize>;

inline constexpr std::string_view kDefaultServerPort = "32000";

// Put in before the registry value is read, so that a missing value keeps it.
void PrepareConsoleOptions(ConsoleOptions& options);
// Applied after the read: a maximum history of 0 becomes 1000 together with
// session monitoring on; a maximum of accounts shown of 0 becomes 1000 with
// the start position 0.
void ApplyConsoleOptionDefaults(ConsoleOptions& options);

// The part of the screen windows may take (without panels and docks).
struct ScreenArea {
  int left = 0, top = 0, width = 0, height = 0;
};

// The size of the window at the first start: room for the settings panels.
inline constexpr int kFirstWindowWidth = 1100;
inline constexpr int kFirstWindowHeight = 750;

// Where the main window starts: its normal bounds, and whether it is
// maximized over them.
struct WindowPlacement {
  bool maximized = false;
  int left = 0, top = 0, width = kFirstWindowWidth, height = kFirstWindowHeight;
};
// Height 0 (or width 0) means the bounds were never saved (the first start): 1100 x 750,
// or the available area where that is smaller, centred on it. Otherwise the
// saved bounds, maximized over them when the window was saved maximized.
WindowPlacement DecideWindowPlacement(const ConsoleOptions& options, const ScreenArea& available);

}  // namespace corvanta
