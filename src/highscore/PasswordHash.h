#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zalindo {

/// The cost parameters an Argon2id hash string carries: "$argon2id$v=19$m=<KiB>,t=<passes>,
/// p=<lanes>$<salt>$<hash>", the form libsodium's crypto_pwhash_str writes.
struct Argon2Cost {
    std::uint32_t memoryKiB = 0;
    std::uint32_t passes = 0;
    std::uint32_t lanes = 0;
};

/// The longest hash string libsodium accepts, without its terminating zero byte.
inline constexpr std::size_t MaxHashStringLength = 127;

/// The most a stored deletion-password hash may ask of one verification. The game checks the
/// password while its ball and countdown keep running behind the window, and the settings file
/// is outside input: a hash that asks for gigabytes or thousands of passes is refused instead of
/// being computed.
inline constexpr std::uint32_t MaxHashMemoryKiB = 64u * 1024u;
inline constexpr std::uint32_t MaxHashPasses = 16;

/// Reads the cost of an Argon2id hash string. Returns nothing unless the whole text has exactly
/// the form above: version 19, decimal numbers without sign or leading zeros that fit 32 bits,
/// non-empty unpadded base64 salt and hash, and at most MaxHashStringLength characters.
std::optional<Argon2Cost> ReadArgon2idCost(std::string_view encoded);

/// Whether a stored hash string is well formed and cheap enough to verify: one lane, at most
/// MaxHashMemoryKiB and MaxHashPasses.
bool IsUsableDeleteHash(std::string_view encoded);

} // namespace zalindo
