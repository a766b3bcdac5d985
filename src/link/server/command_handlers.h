#pragma once
// The handlers of admind's commands, by family. Each answers as the local
// routine of the console would, with the reply layout of its command; the
// dispatcher (command_table.h) has checked the state and the length.

#include <string_view>

#include "link/server/command_table.h"

namespace corvanta::handlers {

// Login sequence (login_handlers.cpp).
Bytes Login(CommandContext& context, std::string_view request);  // CmdLogin
Bytes NegotiateCompression(CommandContext& context,
                           std::string_view request);  // CmdNegotiateCompression
Bytes GetServerVersion(CommandContext& context, std::string_view request);  // CmdGetServerVersion

// Settings and domains (domain_handlers.cpp).
Bytes GetSettings(CommandContext& context, std::string_view request);       // CmdGetSettings
Bytes SaveSettings(CommandContext& context, std::string_view request);      // CmdSaveSettings
Bytes SaveDomain(CommandContext& context, std::string_view request);        // CmdSaveDomain
Bytes GetDomain(CommandContext& context, std::string_view request);         // CmdGetDomain
Bytes DeleteDomain(CommandContext& context, std::string_view request);      // CmdDeleteDomain
Bytes SetDomainBinding(CommandContext& context, std::string_view request);  // CmdSetDomainBinding
Bytes GetDomainBinding(CommandContext& context, std::string_view request);  // CmdGetDomainBinding
Bytes GetDomainTable(CommandContext& context, std::string_view request);    // CmdGetDomainTable
Bytes RegisterDomainName(CommandContext& context,
                         std::string_view request);                     // CmdRegisterDomainName
Bytes RenameDomain(CommandContext& context, std::string_view request);  // CmdRenameDomain
Bytes MakePrimaryDomain(CommandContext& context, std::string_view request);  // CmdMakePrimaryDomain

// Accounts, remote accounts and resolution (account_handlers.cpp).
Bytes SaveAccount(CommandContext& context, std::string_view request);        // CmdSaveAccount
Bytes DeleteAccount(CommandContext& context, std::string_view request);      // CmdDeleteAccount
Bytes SaveRemoteAccount(CommandContext& context, std::string_view request);  // CmdSaveRemoteAccount
Bytes GetRemoteAccount(CommandContext& context, std::string_view request);   // CmdGetRemoteAccount
Bytes DeleteRemoteAccount(CommandContext& context,
                          std::string_view request);                       // CmdDeleteRemoteAccount
Bytes OpenAccountList(CommandContext& context, std::string_view request);  // CmdOpenAccountList
Bytes NextAccount(CommandContext& context, std::string_view request);      // CmdNextAccount
Bytes CloseAccountList(CommandContext& context, std::string_view request);   // CmdCloseAccountList
Bytes CountUserAccounts(CommandContext& context, std::string_view request);  // CmdCountUserAccounts
Bytes CheckLoginConflict(CommandContext& context,
                         std::string_view request);                       // CmdCheckLoginConflict
Bytes CheckAliasFree(CommandContext& context, std::string_view request);  // CmdCheckAliasFree
Bytes ResolveAddress(CommandContext& context, std::string_view request);  // CmdResolveAddress
Bytes SaveAccountByAddress(CommandContext& context,
                           std::string_view request);                    // CmdSaveAccountByAddress
Bytes ApplyDefaults(CommandContext& context, std::string_view request);  // CmdApplyDefaults

// Files (file_handlers.cpp).
Bytes DownloadFile(CommandContext& context, std::string_view request);      // CmdDownloadFile
Bytes UploadFile(CommandContext& context, std::string_view request);        // CmdUploadFile
Bytes FindFreeFileName(CommandContext& context, std::string_view request);  // CmdFindFreeFileName
Bytes ExtractLog(CommandContext& context, std::string_view request);        // CmdExtractLog
Bytes DeleteFolderTree(CommandContext& context, std::string_view request);  // CmdDeleteFolderTree

// Services (service_handlers.cpp).
Bytes ServiceStates(CommandContext& context, std::string_view request);    // CmdServiceStates
Bytes ServiceCounters(CommandContext& context, std::string_view request);  // CmdServiceCounters
Bytes PostServiceMessage(CommandContext& context,
                         std::string_view request);  // CmdPostServiceMessage
Bytes GetStorageStatistics(CommandContext& context,
                           std::string_view request);  // CmdGetStorageStatistics

// Anti-virus and anti-spam engines (hygiene_handlers.cpp).
Bytes GetAntiVirusInfo(CommandContext& context, std::string_view request);  // CmdGetAntiVirusInfo
Bytes GetAntiSpamInfo(CommandContext& context, std::string_view request);   // CmdGetAntiSpamInfo
// Whether the installation's anti-virus engine is present (StatusFlags of
// CmdServiceStates); the answer is kept for a minute.
bool ServedAntivirusPresent(CommandContext& context);

}  // namespace corvanta::handlers
