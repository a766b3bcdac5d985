#pragma once
// Checked reads of the text slots of a request buffer that came off the
// wire.
//
// A stored record's text slot is read leniently (a length byte above the
// slot's capacity is clamped), but a request is outside input: a length
// byte that claims more characters than its slot holds means the buffer
// is not what its command code says, and the command is refused.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/record_field.h"

namespace corvanta {

// The text of `field` in `buffer`; nothing when the slot does not lie
// wholly inside the buffer or its length byte exceeds the capacity.
std::optional<std::string> ReadRequestText(std::span<const std::uint8_t> buffer, TextField field);
std::optional<std::string> ReadRequestText(std::string_view buffer, TextField field);

}  // namespace corvanta
