/*
 * Thin wrappers that carry binary data in strings or byte vectors and turn libsodium's C results
 * into values, exceptions or an empty optional. Every function that calls the library passes
 * through EnsureSodium first, so callers need no start-up step.
 */
#include "base/Crypto.h"

#include <sodium.h>

#include <stdexcept>

namespace base {
namespace {

void EnsureSodium() {
    // Initialised once, even with several threads calling. sodium_init gives 1 when the library
    // was already started, hence the test for >= 0; a failure is remembered and throws on each
    // later call.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium could not start");
}

}  // namespace

std::vector<std::uint8_t> Sha256(std::string_view bytes) {
    EnsureSodium();
    std::vector<std::uint8_t> digest(crypto_hash_sha256_BYTES);
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return digest;
}

std::string HexEncode(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const auto b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

std::string Sha256Hex(std::string_view bytes) { return HexEncode(Sha256(bytes)); }

std::string RandomBytes(std::size_t count) {
    EnsureSodium();
    std::string bytes(count, '\0');
    randombytes_buf(bytes.data(), count);
    return bytes;
}

std::uint32_t RandomBelow(std::uint32_t bound) {
    EnsureSodium();
    // randombytes_uniform avoids the bias a plain remainder would have; a bound of 0 gives 0.
    return bound == 0 ? 0 : randombytes_uniform(bound);
}

std::string NewGuid() {
    const std::string bytes = RandomBytes(16);
    std::uint8_t raw[16];
    for (int i = 0; i < 16; ++i) raw[i] = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
    // Keeps the low four bits and fixes the high ones: 0xAB becomes 0x4B.
    raw[6] = static_cast<std::uint8_t>((raw[6] & 0x0F) | 0x40);  // version 4
    raw[8] = static_cast<std::uint8_t>((raw[8] & 0x3F) | 0x80);  // variant 1
    return HexEncode(raw);
}

std::string Base64Encode(std::string_view bytes) {
    EnsureSodium();
    // The length includes a terminating NUL: 5 bytes need 9 characters here and leave 8.
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    text.pop_back();  // the terminating NUL
    return text;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    EnsureSodium();
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // The decoder may stop early and still report success, so the end pointer must also have
    // reached the end of the text.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                          nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

}  // namespace base
