/*
 * The message catalog is kept as two X-macro lists of (identifier, English text) pairs, and each
 * list is expanded twice. Here each entry becomes a std::string member of TMessageTexts. In
 * message_texts.cpp each entry becomes a RegisterString call that pairs the identifier, turned
 * into a string, with that member's address. Both expansions read the same list, so adding,
 * removing or moving one X(...) line changes the variable, the key a language file uses for it and
 * its registration position all at once. kDefaultToolbarText is the built-in text of the
 * DefaultToolbar entry.
 */
#pragma once
// The console's translatable message texts: every message the console shows
// that a language file can replace, each under the identifier language files
// address it by, with its built-in English text. "\r\n" in a text separates
// lines; the choice lists of the account-defaults dialog hold one choice per
// line.
//
// The texts live in one TMessageTexts, created once per program (see
// TConsoleStrings) and read by whoever shows a message at that moment, so a
// loaded translation holds for every later message. The two lists below are
// the registration groups, in registration order, which is also the order
// of the "STRINGS" section of an exported language file.

#include <string>

#include "shell/strings/localization_strings.h"

namespace corvanta {

// The built-in tool bar definition: one line per button, "caption;image;
// type;value", lines separated by CR LF.
inline constexpr char kDefaultToolbarText[] =
    ";;DIVIDER;\r\n"
    "New Domain;0;FUNCTION;NEWDOMAIN\r\n"
    "New User;2;FUNCTION;NEWACCOUNT(0)\r\n"
    "New Mailing List;6;FUNCTION;NEWACCOUNT(1)\r\n"
    "New List Server;12;FUNCTION;NEWACCOUNT(2)\r\n"
    "New Executable;4;FUNCTION;NEWACCOUNT(3)\r\n"
    "New Remote Account;7;FUNCTION;NEWACCOUNT(4)\r\n"
    "New Static Route;5;FUNCTION;NEWACCOUNT(5)\r\n"
    "New Notification;3;FUNCTION;NEWACCOUNT(6)\r\n"
    "New Catalog;13;FUNCTION;NEWACCOUNT(7)\r\n"
    ";;DIVIDER;\r\n"
    "Anti-Spam;1|MENUIMAGES;PANEL;AntiSpamPanel\r\n"
    "Anti-Virus;2|MENUIMAGES;PANEL;AntiVirusPanel\r\n"
    "Filtering;7|MENUIMAGES;PANEL;FilteringPanel";

// Labels and choice lists of the account-defaults dialog, which looks them
// up by identifier. Registered when the program starts.
#define CORVANTA_ACCOUNT_DEFAULT_STRINGS(X)                                                  \
  X(AD_GV_Bool, "No\r\nYes")                                                                 \
  X(AD_G_SAAV, "Service access - Antivirus")                                                 \
  X(AD_G_SAIAS, "Service access - AntiSpam")                                                 \
  X(AD_G_SACR, "Service access - Challenge Response")                                        \
  X(AD_G_SAIM, "Service access - Instant Messaging")                                         \
  X(AD_G_SAGW, "Service access - Groupware")                                                 \
  X(AD_G_SASMTP, "Service access - SMTP")                                                    \
  X(AD_G_SAPOP3IMAP, "Service access - POP3/IMAP")                                           \
  X(AD_G_SAWebMail, "Service access - Webmail")                                              \
  X(AD_D_AdminAlias, "Administrator's alias")                                                \
  X(AD_D_AdminEmail, "Administrator's email")                                                \
  X(AD_D_UnknownUsersAction, "Unknown users - Action")                                       \
  X(AD_D_ForwardUnknownTo, "Unknown users - Forward to email")                               \
  X(AD_D_InfoToAdmin, "Unknown users - Send info to admin")                                  \
  X(AD_D_DomainAdminLimit, "Domain admin account limit (# of Accounts)")                     \
  X(AD_D_DiskQuota, "Disk quota (kB)")                                                       \
  X(AD_D_MailboxSize, "User mailbox size (kB)")                                              \
  X(AD_D_MBSendLimit, "User send out data limit (MB/Day)")                                   \
  X(AD_D_NumberSendLimit, "User send out messages limit (#/Day)")                            \
  X(AD_D_MaxMessageSize, "User max message size (kB)")                                       \
  X(AD_D_ExpiresInDays, "Expires in (Days)")                                                 \
  X(AD_D_DeleteWhenExpired, "Delete when expires")                                           \
  X(AD_D_NotifyBeforeExp, "Enable Notify before expiration")                                 \
  X(AD_D_NotifyBeforeExpvalue, "Notify before expiration (Days)")                            \
  X(AD_DV_UnknownUsersAction, "Reject\r\nForward to email (catch-all account)\r\nDelete")    \
  X(AD_U_MailboxType, "Account type")                                                        \
  X(AD_U_MailboxSize, "Enable Mailbox size limit")                                           \
  X(AD_U_MailboxSizeValue, "Mailbox size limit (kB)")                                        \
  X(AD_U_MBSendLimit, "Send out data limit (MB/Day)")                                        \
  X(AD_U_NumberSendLimit, "Send out messages limit (#/Day)")                                 \
  X(AD_U_MaxMessageSize, "Max message size (kB)")                                            \
  X(AD_U_LocalMailOnly, "User can send mails only to local domain")                          \
  X(AD_U_DeleteMailOlder, "Enable Delete mails older than (Days)")                           \
  X(AD_U_DeleteMailOlderValue, "Delete mail than (Days)")                                    \
  X(AD_U_BWList, "Enable B&W list")                                                          \
  X(AD_U_SpamFolder, "Spam folder mode")                                                     \
  X(AD_U_Incomingcopy, "Incoming copies")                                                    \
  X(AD_U_OutgoingCopy, "Outgoing copies")                                                    \
  X(AD_U_Responder, "Auto responder mode")                                                   \
  X(AD_U_RespondWithFile, "Auto responder file")                                             \
  X(AD_U_ExpiresInDays, "Expires in (Days)")                                                 \
  X(AD_U_ExpiresIfInactive, "Expires if inactive for (Days)")                                \
  X(AD_U_DeleteAccountWhenExpired, "Delete account when expired")                            \
  X(AD_U_NotifyBeforeExp, "Enable Notify before expiration")                                 \
  X(AD_U_NotifyBeforeExpValue, "Notify before expiration (Days)")                            \
  X(AD_U_XEnvelopeTo, "Add X-Envelope-To: header")                                           \
  X(AD_U_NoMailingList, "No mailing list")                                                   \
  X(AD_U_AuthMode, "Authentication mode")                                                    \
  X(AD_U_AuthModeValue, "Authentication value")                                              \
  X(AD_UV_SpamMode, "Default\r\nDo not use Spam folder\r\nUse Spam folder")                  \
  X(AD_UV_AuthMode, "Standard\r\nNT Domain\r\nActive Directory\r\nAny password")             \
  X(AD_UV_MailboxType, "POP3\r\n\r\nIMAP\r\nIMAP & POP3")                                    \
  X(AD_UV_Responder, "Do not respond\r\nResponds always\r\nRespond once\r\nRespond after a " \
                     "period")

// Every other message. Registered the first time a language file is loaded
// or exported.
#define CORVANTA_CONSOLE_STRINGS(X)                                                                \
  X(ServiceRunning, "Running")                                                                     \
  X(ServiceNotRunning, "Stopped")                                                                  \
  X(cConfigUpdateOk, "The Update request was successfully processed.")                             \
  X(cConfigUpdateError, "The Update request could not be processed.")                              \
  X(cCFExportDone, "Content Filter export finished.")                                              \
  X(cCFImportDone, "Content Filter import finished.")                                              \
  X(cImport, "&Import Selected Filters Now...")                                                    \
  X(cExport, "&Export Selected Filters Now...")                                                    \
  X(cImportCaption, "Import")                                                                      \
  X(cExportCaption, "Export")                                                                      \
  X(cFilterRewrite,                                                                                \
    "There is already a content filter with the same ID and title '%s'.\r\nDo you want to "        \
    "overwrite it?")                                                                               \
  X(cExportDone, "Account export finished.")                                                       \
  X(cImportDone, "Account import finished.")                                                       \
  X(stsOnceAt, "Once At %s")                                                                       \
  X(stsEvery, "Every %s Minutes")                                                                  \
  X(stsBetween, "Between: %s")                                                                     \
  X(stsDisabled, "Disabled")                                                                       \
  X(DCheckingDNS, "Testing DNS Server '%s'...")                                                    \
  X(DDNSOk, "DNS Test Successful.")                                                                \
  X(DDNSError,                                                                                     \
    "DNS Test Error.\r\nEither the Internet connection is down or the DNS server is "              \
    "misconfigured.")                                                                              \
  X(DPrimary, "Testing Primary Domain '%s' for MX Record...")                                      \
  X(DPrimaryOk, "Primary Domain Test Successful.")                                                 \
  X(DPrimaryError,                                                                                 \
    "Primary Domain Test Error.\r\nEither the Internet connection is down or the Primary Domain "  \
    "does not have a proper MX record.")                                                           \
  X(DConnect, "Testing Internet Connectivity...")                                                  \
  X(DConnectOk, "Internet Connectivity Test Successful.")                                          \
  X(DConnectError,                                                                                 \
    "Internet Connectivity Test Error.\r\nEither the Internet connection is down or the "          \
    "destination host is unreachable.")                                                            \
  X(DServices, "Testing Internet Services...")                                                     \
  X(DServicesOK, "Internet Services Test Successful.")                                             \
  X(DServicesError,                                                                                \
    "Internet Services Test Failed.\r\nThe following services are not running: %s")                \
  X(DSendTest, "SMTP Message Transfer")                                                            \
  X(DSend, "Testing SMTP Message Transfer...")                                                     \
  X(DSendOK, "SMTP Message Transfer Test Successful.")                                             \
  X(DSendError, "SMTP Message Transfer Test Failed.\r\n%s")                                        \
  X(DAdminEmpty, "The primary domain administrator email address is blank.")                       \
  X(DServerDiagOK, "Server Diagnostics Successful.")                                               \
  X(ACouldnotConnet, "Could not connect to mail server '%s'.")                                     \
  X(ACouldnotdeliver,                                                                              \
    "%s message could not be delivered. Mail server responded with: \r\n\"%s\".")                  \
  X(ADelivered, "%s message was successfully sent to '%s'.")                                       \
  X(AExtension, "Extension")                                                                       \
  X(cUsers, "Users")                                                                               \
  X(cMailingLists, "Mailing Lists")                                                                \
  X(cListServers, "List Servers")                                                                  \
  X(cExecutables, "Executables")                                                                   \
  X(cRemoteAccounts, "Remote Accounts")                                                            \
  X(cStaticRoutes, "Static Routes")                                                                \
  X(cSMSs, "Notifications")                                                                        \
  X(cCatalogs, "Catalogs")                                                                         \
  X(cDomainIP, "Domain IP Address:")                                                               \
  X(cNoFind, "Cannot find \"%s\"")                                                                 \
  X(cCommandError, "Command error.")                                                               \
  X(cConfirmPrimary, "Are you sure to make this domain primary?")                                  \
  X(cClear, "Are you sure to clear the log?")                                                      \
  X(cCatalogEmpty, "Catalog name must not be blank.")                                              \
  X(cBeName, "Please, check the domain name. It must be filled.")                                  \
  X(cMailboxPassword, "Please, check the mailbox/password for duplicity.")                         \
  X(cCatalogDuplicty, "Please, check the item/catalog name for duplicity.")                        \
  X(cMailboxPasswordPolicy,                                                                        \
    "The password you specified is violating the password policy and makes your system "           \
    "vulnerable.\r\nDo you want to use this password?")                                            \
  X(cUserForwardToIncorrect, "Account cannot forward to itself!")                                  \
  X(cBeNameAlias, "Please, check the mailbox/alias. These must be filled.")                        \
  X(cLeave, "You have made some changes. Do you want to save them?")                               \
  X(cChooseDomain, "Please, specify the domain.")                                                  \
  X(cCheckConfirm, "Please, check the password and confirmation.")                                 \
  X(cPostMasterError,                                                                              \
    "Please, check the domain administrator email address. A primary domain administrator email "  \
    "address must not be blank.")                                                                  \
  X(cInvalidChar, "Please, check the entered characters. Some of the characters are not allowed.") \
  X(cCheckAliasDuplicity, "Please, check the alias for duplicity in the current domain.")          \
  X(cCheckDuplicityDomain, "Please, check the domain for duplicity.")                              \
  X(cDelete, "Are you sure to remove this item?")                                                  \
  X(cSaveAll, "Save changes in the configuration?")                                                \
  X(cRemoteBackupQuestion,                                                                         \
    "The size of the remote backup to download is %skB.\r\nAre you sure you want to continue?")    \
  X(cErrHostName,                                                                                  \
    "Please, check the mail server host name. It must be filled with proper characters.")          \
  X(cProcedureNotRemote, "This procedure can be done in the local configuration only.")            \
  X(cMaxExceeded, "The maximum number of items has been reached.")                                 \
  X(cSaveFile, "Save changes to the file?")                                                        \
  X(cRemoteError,                                                                                  \
    "Please, make sure the Server, Forward To and Schedule are properly configured and set.")      \
  X(cNewerVersion, "There is new %s %s version on the Internet. Do you want to download it now?")  \
  X(CCertOK, "Certificate created successfully.")                                                  \
  X(CCertFail, "Certificate could not be created.")                                                \
  X(cDNSTestOk, "DNS query test successful.")                                                      \
  X(cDNSTestFailed,                                                                                \
    "DNS query test failed. You should change the DNS server and test again until the test is "    \
    "successful.")                                                                                 \
  X(cBackupFolder, "Browse for folder to save the backup to")                                      \
  X(cBackupOk, "Backup successful.")                                                               \
  X(cBackupError, "Backup failure. The disk might be full or write protected.")                    \
  X(cRestoreOk, "Restore successful.")                                                             \
  X(cRestoreError, "Restore failure. The backup file was not found or might be corrupt.")          \
  X(cLogonOk, "User has been successfully logged on to the server")                                \
  X(cLoadingData, "Loading data...")                                                               \
  X(cNoConnect, "Could not connect to the server")                                                 \
  X(cErrUser, "Invalid username or password")                                                      \
  X(cDisconnected, "User has been disconnected from the server")                                   \
  X(cConnecting, "Connecting to %s...")                                                            \
  X(cAuthenticating, "Authenticating...")                                                          \
  X(cClearPassword,                                                                                \
    "The server takes the password as typed and the connection is not encrypted with SSL: the "    \
    "password travels readable.")                                                                  \
  X(cCertificateChanged,                                                                           \
    "The certificate of the server %s is not the one it presented before.\r\nKnown: "              \
    "%s\r\nNow: %s\r\nDo you trust the new certificate and log on?")                               \
  X(cLocalServer, "Local Server")                                                                  \
  X(cBasicInterface, "Basic Interface")                                                            \
  X(cAdvancedInterface, "Advanced Interface")                                                      \
  X(cCustomInterface, "Custom Interface")                                                          \
  X(cCommandErr,                                                                                   \
    "File I/O operation error. Please, check all the settings and ensure you have the rights to "  \
    "read and write.")                                                                             \
  X(cCommandTCPErr, "Remote operation error. Please, make sure you have the latest version.")      \
  X(cCommandVersionErr, "Incompatible version of the server and the client application.")          \
  X(cCommandSocketErr, "Socket transmission error.")                                               \
  X(cConfigChange,                                                                                 \
    "The main config file has been changed. You should reload the config file before any further " \
    "saving. Do you want to reload now?")                                                          \
  X(cConfigMigrateGW,                                                                              \
    "The GW Data Migration process deletes the Destination DSN tables and migrates all tables "    \
    "and records from the Source DSN to the Destination DSN.\r\n\r\nIt can take a very long time " \
    "to migrate all records, especially on systems with a large amount of accounts and groupware " \
    "records.\r\n\r\nAre you sure you want to migrate the GW data now?")                           \
  X(cODBCConnectionStr, "DSN;username;password")                                                   \
  X(cDBAction, "Are you sure?")                                                                    \
  X(cDBError, "ODBC library error.")                                                               \
  X(cConversionError, "Conversion error.")                                                         \
  X(cODBCTestOk, "ODBC connection test successful.")                                               \
  X(cODBCTablesOk, "Table creation successful.")                                                   \
  X(cODBCTablesErr, "Table creation error.")                                                       \
  X(cODBCIndexOk, "Index creation successful.")                                                    \
  X(cODBCTablesROk, "Table removal successful.")                                                   \
  X(cODBCTablesRErr, "Table removal error.")                                                       \
  X(cODBCIndexROk, "Index removal successful.")                                                    \
  X(cConvertToDBOk, "Conversion successful.")                                                      \
  X(cConvertToQuormOk, "Conversion successful.")                                                   \
  X(cODBCAlreadyData,                                                                              \
    "There are already some records in the database. Conversion To ODBC is possible only to an "   \
    "empty database.")                                                                             \
  X(cODBCDoConvert,                                                                                \
    "It is recommended that you convert your current domains and users to the newly created "      \
    "database. Would you like to do that now?")                                                    \
  X(cLDAPSynchro,                                                                                  \
    "You are just about to synchronize all users with the LDAP server. This process should be "    \
    "done only for the first time when used the Shared Address Book feature. It might take some "  \
    "time. Are you sure you continue?")                                                            \
  X(cLDAPSynchroOK, "Synchronization successful.")                                                 \
  X(cIMAPPOPConvert,                                                                               \
    "Do you want to convert old messages from the previous account type to the new one?")          \
  X(cIMAPPOPConvertDone, "Conversion successful.")                                                 \
  X(QueueStatusSending, "Sending...")                                                              \
  X(QueueStatusReceiving, "Receiving...")                                                          \
  X(ChartCount5Min, "Count (5 minutes)")                                                           \
  X(ChartCount30Min, "Count (30 minutes)")                                                         \
  X(ChartCount2Hour, "Count (2 hours)")                                                            \
  X(DefaultToolbar, kDefaultToolbarText)                                                           \
  X(ToolbarDivider, "Divider")                                                                     \
  X(cNotAvailableYet, "This function is not available yet.")                                      \
  X(cLanguageSkipped,                                                                              \
    "%s entries of the language file were skipped: they name no window, control, "                 \
    "message or navigation node, do not fit their control, or are malformed.")                     \
  X(cLanguageOutsideCodePage,                                                                      \
    "%s texts cannot be written in Windows-1252 and were written with \"?\" in the "               \
    "language file: %s")                                                                           \
  X(cFolderNotOpened, "No file manager could be started. The folder is:\r\n%s")                   \
  X(cNavigationFileError,                                                                         \
    "The navigation file cannot be used (%s). The built-in navigation is shown "                  \
    "instead.")                                                                                   \
  X(cSettingsNotLoaded,                                                                            \
    "The configuration of this server has not been loaded. Please, reload the configuration "     \
    "before saving.")                                                                              \
  X(cReloadFailed,                                                                                 \
    "The configuration could not be reloaded. Changes cannot be saved until a reload succeeds.")  \
  X(cServicesNotNotified,                                                                          \
    "These running services did not take the notice to reload the configuration:%s")             \
  X(DefaultHost, "[Default]")                                                                      \
  X(WebUser, "User")                                                                               \
  X(WebUserName, "Username")                                                                       \
  X(WebUserPass, "Password")                                                                       \
  X(WebErrorSourceDefault, "Default")                                                              \
  X(WebErrorSourceFile, "File")                                                                    \
  X(WebErrorSourceURL, "URL")                                                                      \
  X(WebExtension, "Extension")                                                                     \
  X(WebApplication, "Application")                                                                 \
  X(WebSourceURL, "Source URL")                                                                    \
  X(WebDestinationURL, "Destination URL")                                                          \
  X(WebError, "Error")                                                                             \
  X(WebSource, "Source")                                                                           \
  X(WebValue, "Value")                                                                             \
  X(WebMIME, "MIME")                                                                               \
  X(WebHeader, "Header")                                                                           \
  X(WebDocument, "Document")                                                                       \
  X(WebAlias, "Alias")                                                                             \
  X(WebPath, "Path")                                                                               \
  X(WebIP, "IP")                                                                                   \
  X(WebIPGrant, "Grant")                                                                           \
  X(WebIPDeny, "Deny")                                                                             \
  X(WebIPMode, "Access")                                                                           \
  X(MRead, "RECEIVE")                                                                              \
  X(MPost, "POST")                                                                                 \
  X(MDigest, "DIGEST")                                                                             \
  X(PRead, "READ")                                                                                 \
  X(PWrite, "WRITE")                                                                               \
  X(PDelete, "DELETE")                                                                             \
  X(cShellIconError, "Cannot create shell icon.")                                                  \
  X(cContentFilterExported, "Content Filter export finished.")                                     \
  X(cContentFilterImported, "Content Filter import finished.")                                     \
  X(cContentFilterSameID,                                                                          \
    "There is already a content filter with the same ID and title '%s'.\r\nDo you want to "        \
    "overwrite it?")                                                                               \
  X(cContentFilterDamaged,                                                                         \
    "content.dat ends in %s bytes that are no whole filter. They are kept at the end of the "      \
    "file.")                                                                                       \
  X(cAccountImportDamaged,                                                                         \
    "The account records of lines %s could not be read; those accounts were made from the other "  \
    "fields of their lines.")                                                                      \
  X(cAccountImportSkipped, "Lines %s name no account and were skipped.")                         \
  X(cTempFileError, "Cannot create a temporary file.")

// One variable per message, named by its identifier, holding its current
// text (the English text until a language file replaces it).
struct TMessageTexts {
// Each X(id, text) becomes a default member initializer, so a default-constructed TMessageTexts
// already holds every English text before anything is registered or loaded. The text argument can
// be any initializer for std::string. DefaultToolbar takes kDefaultToolbarText, and the two
// adjacent literals of AD_UV_Responder join into one text that ends "Respond after a period". All
// identifiers share one struct, so each must be a distinct C++ name across both lists. Equal texts
// under different names, such as AD_D_ExpiresInDays and AD_U_ExpiresInDays, stay separate
// variables that a language file can translate differently.
#define CORVANTA_MESSAGE_FIELD(id, text) std::string id = text;
  // The account-default group expands first, so its members are declared, and therefore
  // initialized, before the console members, in the same order the groups are registered.
  // Choice-list texts split at CR LF. "No\r\nYes" gives the two choices No and Yes. The text of
  // AD_UV_MailboxType, "POP3\r\n\r\nIMAP\r\nIMAP & POP3", gives four lines, and the second of them
  // is empty.
  CORVANTA_ACCOUNT_DEFAULT_STRINGS(CORVANTA_MESSAGE_FIELD)
  CORVANTA_CONSOLE_STRINGS(CORVANTA_MESSAGE_FIELD)
#undef CORVANTA_MESSAGE_FIELD
};

// Register the entries of each group into `table`, in the order above, each
// bound to its variable in `texts`. `texts` must outlive the table's use.
void RegisterAccountDefaultStrings(TLocalizationStrings& table, TMessageTexts& texts);
// The definitions call table.RegisterString once per entry, in list order. Each call passes the
// identifier spelled as a string, for example "DefaultToolbar", and the address of the member, for
// example &texts.DefaultToolbar, not its current text. The two functions do not depend on each
// other, which lets each group be registered at its own time, as the comments on the lists
// describe.
void RegisterConsoleStrings(TLocalizationStrings& table, TMessageTexts& texts);

}  // namespace corvanta
