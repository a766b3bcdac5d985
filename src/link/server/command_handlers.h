#pragma once
// The handlers of admind's commands, by family. Each answers as the local
// routine of the console would, with the reply layout of its command; the
// dispatcher (command_table.h) has checked the state and the length.

#include <string_view>

#include "link/server/command_table.h"

namespace corvanta::handlers {

// Login sequence (login_handlers.cpp).
Bytes Login(CommandContext& context, std::string_view request);                 // 4096
Bytes NegotiateCompression(CommandContext& context, std::string_view request);  // 4137
Bytes GetServerVersion(CommandContext& context, std::string_view request);      // 4148

// Settings and domains (domain_handlers.cpp).
Bytes GetSettings(CommandContext& context, std::string_view request);         // 4097
Bytes SaveSettings(CommandContext& context, std::string_view request);        // 4098
Bytes SaveDomain(CommandContext& context, std::string_view request);          // 4099
Bytes GetDomain(CommandContext& context, std::string_view request);           // 4100
Bytes DeleteDomain(CommandContext& context, std::string_view request);        // 4101
Bytes SetDomainBinding(CommandContext& context, std::string_view request);    // 4112
Bytes GetDomainBinding(CommandContext& context, std::string_view request);    // 4113
Bytes GetDomainTable(CommandContext& context, std::string_view request);      // 4123
Bytes RegisterDomainName(CommandContext& context, std::string_view request);  // 4124
Bytes RenameDomain(CommandContext& context, std::string_view request);        // 4125
Bytes MakePrimaryDomain(CommandContext& context, std::string_view request);   // 4126

// Accounts, remote accounts and resolution (account_handlers.cpp).
Bytes SaveAccount(CommandContext& context, std::string_view request);           // 4102
Bytes DeleteAccount(CommandContext& context, std::string_view request);         // 4104
Bytes SaveRemoteAccount(CommandContext& context, std::string_view request);     // 4105
Bytes GetRemoteAccount(CommandContext& context, std::string_view request);      // 4106
Bytes DeleteRemoteAccount(CommandContext& context, std::string_view request);   // 4107
Bytes OpenAccountList(CommandContext& context, std::string_view request);       // 4109
Bytes NextAccount(CommandContext& context, std::string_view request);           // 4110
Bytes CloseAccountList(CommandContext& context, std::string_view request);      // 4111
Bytes CountUserAccounts(CommandContext& context, std::string_view request);     // 4114
Bytes CheckLoginConflict(CommandContext& context, std::string_view request);    // 4127
Bytes CheckAliasFree(CommandContext& context, std::string_view request);        // 4128
Bytes ResolveAddress(CommandContext& context, std::string_view request);        // 4135
Bytes SaveAccountByAddress(CommandContext& context, std::string_view request);  // 4141

// Files and services (file_handlers.cpp).
Bytes DownloadFile(CommandContext& context, std::string_view request);        // 4117
Bytes UploadFile(CommandContext& context, std::string_view request);          // 4118
Bytes FindFreeFileName(CommandContext& context, std::string_view request);    // 4119
Bytes DeleteFolderTree(CommandContext& context, std::string_view request);    // 4134
Bytes PostServiceMessage(CommandContext& context, std::string_view request);  // 4131

}  // namespace corvanta::handlers
