#pragma once
// Hashes, GUIDs, Base64 and cryptographic randomness, from libsodium.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// SHA-256 of the bytes, as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);
std::vector<std::uint8_t> Sha256(std::string_view bytes);

// A new random GUID written as 32 lower-case hexadecimal digits without separators.
std::string NewGuid();

std::string Base64Encode(std::string_view bytes);
// The decoded bytes, or none when the text is not standard Base64 (padding required, no white space).
std::optional<std::string> Base64Decode(std::string_view text);

std::string HexEncode(std::span<const std::uint8_t> bytes);

// Cryptographically random bytes.
std::string RandomBytes(std::size_t count);
// A uniform cryptographic random number in [0, bound).
std::uint32_t RandomBelow(std::uint32_t bound);

}  // namespace base
