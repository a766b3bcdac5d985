/*
 * Holds the fixed table of console panels as compile-time data; ConsolePanels exposes all of it
 * and FindConsolePanel looks a single name up in it.
 */
#include "shell/panel_catalogue.h"

namespace corvanta {

namespace {

// ConsolePanels gives panels out in the order of this table. Names are matched exactly, case
// included. The table has no URLPanel entry, so kUrlPanel is not found here.
constexpr PanelInfo kPanels[] = {
    {"AccountsPanel", "Domains & Accounts"},
    {"AccountGlobalPanel", "Global Settings"},
    {"UserGroupsPanel", "User Groups"},
    {"SharedFoldersPanel", "Shared Folders"},
    {"ServicesPanel", "Services"},
    {"StoragePanel", "Storage & Paths"},
    {"LoggingPanel", "Logging"},
    {"BackupPanel", "System Backup"},
    {"InternetConnectionPanel", "Internet Connection"},
    {"AtomicClockPanel", "Network Time Servers"},
    {"WizardPanel", "Set-up Wizards"},
    {"SMTPServerPanel", "SMTP"},
    {"SecurityPanel", "Security"},
    {"AdvancedPanel", "Advanced"},
    {"PatternsPanel", "Patterns"},
    {"ETRNATRNPanel", "ETRN/ATRN Settings"},
    {"TCPIPSSLPanel", "SSL Tunnels"},
    {"PoliciesPanel", "Policies"},
    {"FilteringPanel", "Content Filtering"},
    {"AntiSpamPanel", "Anti-Spam"},
    {"AntiVirusPanel", "Anti-Virus"},
    {"WebServicePanel", "Web Service"},
    {"FTPServicePanel", "FTP Service"},
    {"InstantMessagingPanel", "Instant Messaging"},
    {"GroupWarePanel", "GroupWare"},
    {"RemoteServerWatchdogPanel", "Remote Server Watchdog"},
    {"TaskSchedulePanel", "Task Schedule"},
    {"TrafficPanel", "Traffic Charts"},
    {"CountersPanel", "Traffic Counters"},
    {"VolumePanel", "Volume Statistics"},
    {"SessionsPanel", "Sessions"},
    {"UserStatisticsPanel", "User Statistics"},
    {"MessageQueuePanel", "Message Queue"},
    {"LogsPanel", "Logs"},
};

}  // namespace

std::span<const PanelInfo> ConsolePanels() {
  // The span views the static array directly, so it stays valid for the whole run.
  return kPanels;
}

const PanelInfo* FindConsolePanel(std::string_view name) {
  // A linear scan compares names by content; an unknown name returns nullptr.
  for (const PanelInfo& panel : kPanels)
    if (panel.name == name) return &panel;
  return nullptr;
}

}  // namespace corvanta
