/*
 * Reads the cost numbers out of an Argon2id hash string and judges whether they stay within the
 * limits, without computing a hash. The helpers work on one shrinking view: each checks its front,
 * cuts off what matched, and leaves it as it was on failure.
 */
#include "highscore/PasswordHash.h"

#include <charconv>

namespace zalindo {

namespace {

constexpr std::string_view Prefix = "$argon2id$v=19$";

/// Consumes `literal` from the front of `text`.
bool Take(std::string_view& text, std::string_view literal) {
    if (!text.starts_with(literal))
        return false;
    text.remove_prefix(literal.size());
    return true;
}

/// Consumes a decimal number without sign or leading zeros that fits 32 bits.
bool TakeNumber(std::string_view& text, std::uint32_t& value) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    // "0" passes, "" and "016" do not.
    if (digits == 0 || (digits > 1 && text[0] == '0'))
        return false;
    // from_chars reports overflow: 4294967295 is read, 4294967296 is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + digits, value);
    if (error != std::errc() || end != text.data() + digits)
        return false;
    text.remove_prefix(digits);
    return true;
}

bool IsBase64(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

/// Consumes a non-empty run of unpadded base64, up to the next "$" or the end.
bool TakeBase64(std::string_view& text) {
    std::size_t length = 0;
    while (length < text.size() && IsBase64(text[length]))
        ++length;
    if (length == 0)
        return false;
    text.remove_prefix(length);
    return true;
}

} // namespace

std::optional<Argon2Cost> ReadArgon2idCost(std::string_view encoded) {
    if (encoded.size() > MaxHashStringLength)
        return std::nullopt;
    Argon2Cost cost;
    std::string_view rest = encoded;
    // The steps run left to right and stop at the first mismatch. "m=65536,t=2,p=1" gives 65536, 2
    // and 1; base64 padding fails, as "=" is neither base64 here nor the "$" or end expected next.
    if (!Take(rest, Prefix) || !Take(rest, "m=") || !TakeNumber(rest, cost.memoryKiB) ||
        !Take(rest, ",t=") || !TakeNumber(rest, cost.passes) || !Take(rest, ",p=") ||
        !TakeNumber(rest, cost.lanes) || !Take(rest, "$") || !TakeBase64(rest) ||
        !Take(rest, "$") || !TakeBase64(rest) || !rest.empty())
        return std::nullopt;
    return cost;
}

// Zero memory or passes is refused too; 65536 KiB is still accepted, 65537 is not.
bool IsUsableDeleteHash(std::string_view encoded) {
    const std::optional<Argon2Cost> cost = ReadArgon2idCost(encoded);
    return cost && cost->lanes == 1 && cost->passes >= 1 && cost->passes <= MaxHashPasses &&
           cost->memoryKiB >= 1 && cost->memoryKiB <= MaxHashMemoryKiB;
}

} // namespace zalindo
