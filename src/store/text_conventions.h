#pragma once
// Comment removal and item splitting, shared by every reader of a server
// text file.

#include <string>
#include <string_view>

namespace corvanta {

// Removes "#" and "// " line comments (a doubled marker stands for the
// marker itself) and one "/*...*/" block. A line with no comment comes back
// unchanged; one with a comment comes back trimmed. An unterminated "/*"
// keeps its text.
std::string StripComments(std::string_view line);

// Item `index` of `text` split at `separator`, after runs of blanks shrink
// to one; trimmed unless keep_blanks; with_rest appends the separator and
// everything after the item (less one trailing separator).
std::string SplitItem(std::string_view text, int index, char separator, bool keep_blanks = false,
                      bool with_rest = false);

// The escaping StripComments undoes: "#" doubled, "// " as "/// / ", so a
// value written into a server text file reads back unchanged.
std::string EscapeCommentMarkers(std::string_view text);

}  // namespace corvanta
