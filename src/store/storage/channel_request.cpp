/*
 * Builds channel requests: an 8-byte little-endian head holding the code and a length, then the
 * Base64-encoded fields joined by ';'.
 */
#include "store/storage/channel_request.h"

#include "platform/base64.h"

namespace corvanta {

Bytes BuildChannelRequest(std::int32_t code, std::initializer_list<std::string_view> fields) {
  Bytes body;
  bool first = true;
  for (std::string_view field : fields) {
    if (!first) body += ';';
    first = false;
    body += Base64Encode(field);
  }
  Bytes request(8, '\0');
  auto* head = reinterpret_cast<std::uint8_t*>(request.data());
  StoreLE(head, code);
  // The count covers everything after its own first 4 bytes: an 8-byte head and a 12-byte body
  // give 16.
  StoreLE(head + 4, static_cast<std::uint32_t>(request.size() + body.size() - 4));
  request += body;
  return request;
}

Bytes DeleteOwnerRequest(std::string_view owner) {
  return BuildChannelRequest(kGroupWareFunctionRequest, {kDeleteOwnerFunction, owner, "", "", ""});
}

}  // namespace corvanta
