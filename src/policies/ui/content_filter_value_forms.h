#pragma once
// The small dialogs behind the links of the filter editor's description:
// one per kind of value. Each works on the caller's record or block and
// changes it only when the dialog is accepted with OK; Cancel and Esc keep
// the old value. Every dialog is modal and named (object name) after its
// role, its controls after what they edit. The object name is the dialog's
// form in language files: each is in the language export and takes a
// loaded file's texts when it is shown.

#include <string>

#include "store/records/content_filter_record.h"

class QWidget;

namespace corvanta {

class Prompt;

// "And/Or": AndRadio, OrRadio.
bool EditJoin(QWidget* parent, bool& and_join);
// "String Condition": ContainEdit, ContainListBox, NotBox, CaseSensitive and
// (for the body and whole-message kinds) IgnoreXML.
bool EditStringCondition(QWidget* parent, ContentConditionRecord& condition, bool parse_xml);
// "Antivirus": HasVirus, PassProt, NoVirus (Case bits 1, 2, 3).
bool EditAntivirus(QWidget* parent, ContentConditionRecord& condition);

// The numeric conditions share their controls, MessageSizeSmallerBox and
// MessageSizeEdit; their captions and labels differ, so each kind is a
// dialog of its own name: "MessageSizeForm", "SpamProbabilityForm",
// "SpamHitsForm".
enum class NumberCondition { SizeKb, Probability, Hits };
// An entry that does not convert, or does not fit MESSAGESIZE once scaled,
// shows an error and keeps the dialog open.
bool EditNumberCondition(QWidget* parent, Prompt& prompt, ContentConditionRecord& condition,
                         NumberCondition kind);
// "Executable": ExecutableEdit, ExecType and, for the action only,
// ExternalCondition. `type` is 0 StdCall DLL, 1 Cdecl DLL, 2 Executable.
bool EditExecutable(QWidget* parent, Prompt& prompt, std::string& path, std::uint8_t& type,
                    bool* external_condition, std::size_t max_length);
// A one-line text in ValueEdit: "DNSBL Server" ("DNSBLServerForm"), "Email
// Address" ("EmailAddressForm") or "SMTP Response" ("SMTPResponseForm").
enum class TextValue { DnsblServer, EmailAddress, SmtpResponse };
bool EditTextValue(QWidget* parent, TextValue kind, std::string& text, std::size_t max_length);
// "Sender/Recipient": the MessageSize bits.
bool EditSenderRecipient(QWidget* parent, ContentConditionRecord& condition);
// "RFC822 Message Violation": BareLFs, CRLFDOTCRLF, EOF (Case bits 0, 1, 2).
bool EditRfc822(QWidget* parent, ContentConditionRecord& condition);
// "Time Criteria": the TimeWindow in CONTAIN. Times are hh:mm ("." counts as
// ":"), dates yyyy/mm/dd; an entry that does not convert shows an error.
bool EditTimeCriteria(QWidget* parent, Prompt& prompt, ContentConditionRecord& condition);

// "Message Action": Reject, Accept, Delete (exactly one set).
bool EditMessageAction(QWidget* parent, ContentFilterRecord& record);
// "Spam/Genuine": SpamRadio, GenuineRadio.
bool EditSpamGenuine(QWidget* parent, ContentFilterRecord& record);
// "Message" for action 4 (respond) or 5 (send; only it shows ToEdit).
bool EditMessage(QWidget* parent, Prompt& prompt, ContentActionBlock& block, bool send);
// "Headers": the header action list over the header action text.
bool EditHeaders(QWidget* parent, Prompt& prompt, std::string& text);
// "Header/Footer": the text and HTML files of the header and the footer.
bool EditHeaderFooter(QWidget* parent, Prompt& prompt, ContentActionBlock& block);
// "Extract Attachments": Directory, Package, Overwrite.
bool EditExtract(QWidget* parent, ContentActionBlock& block);
// "Add Text": AppendText, AppendFile, AppendRewrite.
bool EditAppend(QWidget* parent, Prompt& prompt, ContentActionBlock& block);

// Header/footer values: "text;html" split at the first ";" (trimmed), and
// joined back (the HTML file alone when there is no text file).
std::pair<std::string, std::string> SplitHeaderFooter(std::string_view value);
std::string JoinHeaderFooter(std::string_view text_file, std::string_view html_file);

}  // namespace corvanta
