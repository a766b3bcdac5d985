/*
 * Works out the mailbox folder and the delivery folder from the layout, and plans a move only when
 * the delivery folder lies one level below the mailbox folder. The plan lists the source folder's
 * message files in sorted order. Planning reads the disk but changes nothing. ConvertMailbox then
 * renames each planned file into the target, picking a free numbered name when the plain one is
 * taken.
 */
#include "accounts/mailbox_conversion.h"

#include <algorithm>
#include <cctype>

#include "platform/ansi_text.h"
#include "platform/file_io.h"

namespace corvanta {
namespace {

// Each byte is cast to unsigned char before tolower, so bytes above 127 are not passed as negative
// values.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// `name` with "_n" before its extension.
std::string Numbered(const std::string& name, int n) {
  // The last dot splits the name: "a.b.tmp" with 2 gives "a.b_2.tmp", and a name without a dot
  // gets "_2" at its end.
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  return stem + "_" + std::to_string(n) + extension;
}

}  // namespace

bool IsMessageFile(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A name whose only dot comes first, such as ".tmp", has no stem and is no message file.
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string extension = Lower(name.substr(dot));
  return extension == ".tmp" || extension == ".imap";
}

MailboxConversion PlanMailboxConversion(const ServerLayout& layout, std::string_view mailbox_path,
                                        std::string_view imap_mailbox, bool to_imap) {
  MailboxConversion plan;
  const std::string mailbox = layout.MailboxFolder(mailbox_path, false, imap_mailbox);
  const std::string delivery = layout.MailboxFolder(mailbox_path, true, imap_mailbox);
  // Only a delivery folder directly below the mailbox folder is used: a
  // setting that names none, or one leading elsewhere ("..", nested
  // levels), leaves nothing to move.
  if (Trim(mailbox_path).empty() || delivery.size() <= mailbox.size() + 1 ||
      delivery.compare(0, mailbox.size(), mailbox) != 0)
    return plan;
  // This is the delivery folder's own name without its trailing separator: mailbox "C:\m\" and
  // delivery "C:\m\inbox\" give "inbox".
  const std::string child = delivery.substr(mailbox.size(), delivery.size() - mailbox.size() - 1);
  if (child == "." || child == ".." || child.find_first_of("\\/:") != std::string::npos)
    return plan;
  plan.from_folder = to_imap ? mailbox : delivery;
  plan.to_folder = to_imap ? delivery : mailbox;
  for (const std::string& name : ListFolder(plan.from_folder))
    if (IsMessageFile(name) && FileExists(plan.from_folder + name)) plan.messages.push_back(name);
  // Sorting fixes the move order, so numbered names are handed out in name order.
  std::sort(plan.messages.begin(), plan.messages.end());
  return plan;
}

Status ConvertMailbox(const MailboxConversion& plan, FileSystem& files, int& moved) {
  moved = 0;
  // An empty plan returns Ok without making the target folder.
  if (plan.messages.empty()) return Status::Ok();
  if (!EnsureFolder(plan.to_folder))
    return Status::Error(StatusCode::IoError, "The folder " + plan.to_folder + " cannot be made.");
  for (const std::string& name : plan.messages) {
    std::string target = name;
    // Numbering restarts at 1 for each message: if "1.tmp" and "1_1.tmp" are taken, the move goes
    // to "1_2.tmp".
    for (int n = 1; PathExists(plan.to_folder + target); ++n) target = Numbered(name, n);
    // The first failed rename stops the loop; `moved` then counts the files already in their new
    // place.
    if (!files.Rename(plan.from_folder + name, plan.to_folder + target))
      return Status::Error(StatusCode::IoError,
                           "The message " + plan.from_folder + name + " cannot be moved.");
    ++moved;
  }
  return Status::Ok();
}

}  // namespace corvanta
