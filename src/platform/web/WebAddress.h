#pragma once

#include <optional>
#include <string>

namespace platform {

// Addresses as a browser treats them.
namespace web_address {

// Percent-encodes what a browser would not send raw: spaces and other control bytes, bytes
// above 0x7E, and " < > ` . Escapes already present stay as they are.
std::string encodeForRequest(const std::string& address);

// `reference` resolved against `base` ("../x.png", "/ad/", "?page=2", "#top", full addresses).
std::string resolve(const std::string& base, const std::string& reference);

// %XX escapes undone; nothing when an escape is broken.
std::optional<std::string> percentDecode(const std::string& text);

// The bytes of a "data:" address (base64 or percent-encoded); nothing when it is not one or is
// malformed.
std::optional<std::string> dataBytes(const std::string& address);

}  // namespace web_address

}  // namespace platform
