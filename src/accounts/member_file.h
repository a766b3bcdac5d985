#pragma once
// The member file of a mailing list (the file ListFile names): one member
// per line, lines ended by CR LF.
//
//   address                       default rights, no parameters
//   address;rights;parameters     otherwise ("address;rights" reads too)
//
// Rights are empty or a decimal bit set: 1 Receive, 2 Post, 4 Digest. An
// empty or 0 value means Receive and Post, the value 4 Receive, Post and
// Digest; any other value has Receive and Post only when their bits are
// set. Parameters are name=value pairs joined by "&"; each value is
// encoded: bytes other than letters, digits, "-", ".", "/" and "_" become
// "%" and two lower-case hexadecimal digits ("+" reads as a blank).
//
// Lines that are not members (blank lines, "#" and "//" comments, a line
// without an address or with rights that are not a number) are kept where
// they stood, and a member that was not changed is written back as it was
// read, so a load and save changes no byte the administrator did not edit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

inline constexpr unsigned kMemberReceive = 1;
inline constexpr unsigned kMemberPost = 2;
inline constexpr unsigned kMemberDigest = 4;

struct MemberRights {
  bool receive = true;
  bool post = true;
  bool digest = false;
  bool operator==(const MemberRights&) const = default;
};

// What a rights text means (see above); a text that is not a number counts
// as empty.
MemberRights RightsOfText(std::string_view rights);
// The rights text that stores `rights`: empty for Receive and Post without
// Digest, else the decimal bit set. Nothing for the sets the file cannot
// tell from another: none at all, and Digest alone (both 0 and 4 read as
// Receive and Post).
std::optional<std::string> RightsText(const MemberRights& rights);
// The words of the Rights column: "RECEIVE ", "POST ", "DIGEST " that apply.
std::string RightsWords(std::string_view rights);

// The memo's "name=value" lines (CR LF separated) as the stored parameter
// text, and back. Empty lines of the memo are left out.
std::string EncodeMemberParameters(std::string_view lines);
std::string DecodeMemberParameters(std::string_view stored);
// The Parameters column: the first 127 characters of the lines with each
// CR LF shown as "; ".
std::string ParametersSummary(std::string_view lines);

// Why a member cannot be stored as typed; empty when it can. The address
// must not be blank nor hold ";" or a line break (the line's separators);
// a parameter name must not hold "&" or ";" nor be empty.
std::string MemberFault(std::string_view address, std::string_view parameter_lines);

struct TMemberObject {
  std::string Address;
  std::string Rights;      // as stored: empty or a decimal bit set
  std::string Parameters;  // decoded "name=value" lines joined by CR LF

  bool operator==(const TMemberObject& other) const {
    return Address == other.Address && Rights == other.Rights && Parameters == other.Parameters;
  }

 private:
  friend class TMemberFile;
  std::vector<std::string> before_;  // kept lines (with their ends) in front of it
  std::string source_;               // the line as read, with its end; empty for a new member
  std::string read_address_, read_rights_, read_parameters_;
};

// The stored line of a member, without its line end.
std::string MemberLine(const TMemberObject& member);

class TMemberFile {
 public:
  void Load(std::string_view text);
  std::vector<TMemberObject>& Members() { return members_; }
  const std::vector<TMemberObject>& Members() const { return members_; }
  // Removes a member; the lines kept in front of it move to the next one.
  void Remove(std::size_t index);
  // The file's bytes: kept lines and unchanged members as read, changed and
  // new members in their stored form, each line ended by CR LF; members
  // added after the load follow everything that was read.
  std::string Text() const;

 private:
  std::vector<TMemberObject> members_;
  std::vector<std::string> tail_;  // kept lines after the last member
};

}  // namespace corvanta
