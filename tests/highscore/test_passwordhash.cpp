// The stored deletion-password hash comes from a settings file the user can edit: only the exact
// form libsodium writes is accepted, and a hash that would cost too much to verify is refused.

#include "highscore/PasswordHash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zalindo::IsUsableDeleteHash;
using zalindo::ReadArgon2idCost;

// In unpadded base64, 22 characters hold 16 bytes (132 bits, 4 left over) and 43 characters hold
// 32 bytes (258 bits, 2 left over).
const std::string Salt = "gGMApuFg6OU1aL3+5gfbmA";
const std::string Hash = "9q9cJQhLVeQmZTPlhHP9UCH2d6m2xjdZWEfYARsDCyk";

// The defaults keep the salt and hash well formed, so a case that breaks one part is refused for
// that part alone.
std::string Encoded(const std::string& params, const std::string& salt = Salt,
                    const std::string& hash = Hash) {
    return "$argon2id$v=19$" + params + "$" + salt + "$" + hash;
}

TEST(PasswordHash, ReadsTheCostOfAHashLibsodiumWrote) {
    const auto cost = ReadArgon2idCost(Encoded("m=16384,t=2,p=1"));
    // Stops the test on an empty result, which the next lines would dereference.
    ASSERT_TRUE(cost);
    EXPECT_EQ(cost->memoryKiB, 16384u);
    EXPECT_EQ(cost->passes, 2u);
    EXPECT_EQ(cost->lanes, 1u);
    EXPECT_TRUE(IsUsableDeleteHash(Encoded("m=16384,t=2,p=1")));
}

class MalformedHash : public testing::TestWithParam<std::string> {};

TEST_P(MalformedHash, IsRejected) {
    EXPECT_FALSE(ReadArgon2idCost(GetParam()));
    EXPECT_FALSE(IsUsableDeleteHash(GetParam()));
}

// 4294967296 is 2^32, one past the largest 32-bit value. The case with a zero byte relies on
// std::string carrying its length: a reader that stopped at the zero would see a well-formed hash
// and accept it.
INSTANTIATE_TEST_SUITE_P(
    Settings, MalformedHash,
    testing::Values("", "opalwinterdue", "$argon2id$", Encoded("m=16384,t=2,p=1") + " ",
                    " " + Encoded("m=16384,t=2,p=1"),
                    "$argon2i$v=19$m=16384,t=2,p=1$" + Salt + "$" + Hash,  // not Argon2id
                    "$argon2id$v=16$m=16384,t=2,p=1$" + Salt + "$" + Hash, // other version
                    Encoded("m=016384,t=2,p=1"), Encoded("m=-1,t=2,p=1"), Encoded("m=+1,t=2,p=1"),
                    Encoded("m=4294967296,t=2,p=1"), // beyond 32 bits
                    Encoded("m=99999999999999999999999,t=2,p=1"), Encoded("m=,t=2,p=1"),
                    Encoded("t=2,m=16384,p=1"), Encoded("m=16384,t=2"),
                    Encoded("m=16384,t=2,p=1", ""), Encoded("m=16384,t=2,p=1", Salt, ""),
                    Encoded("m=16384,t=2,p=1", Salt + "=="), Encoded("m=16384,t=2,p=1") + "$extra",
                    Encoded("m=16384,t=2,p=1", Salt, Hash + "-"),
                    Encoded("m=16384,t=2,p=1", Salt, Hash + std::string(1, '\0') + "x"),
                    Encoded("m=16384,t=2,p=1", Salt, Hash + std::string(80, 'A')))); // too long

struct CostCase {
    const char* params;
    bool usable;
};

class HashCost : public testing::TestWithParam<CostCase> {};

TEST_P(HashCost, OnlyCheapSingleLaneHashesAreUsed) {
    const std::string encoded = Encoded(GetParam().params);
    // Shows that a refusal below is about cost: without this, a mistyped case that expects false
    // would pass merely for being malformed.
    ASSERT_TRUE(ReadArgon2idCost(encoded)) << "well formed";
    EXPECT_EQ(IsUsableDeleteHash(encoded), GetParam().usable) << GetParam().params;
}

// The limits themselves are allowed: 65536 KiB (64 MiB) with 16 passes is used, while 65537 KiB or
// 17 passes is not. A zero in any parameter still parses, so the refusal has to come from the cost
// check.
INSTANTIATE_TEST_SUITE_P(
    Limits, HashCost,
    testing::Values(CostCase{"m=8,t=1,p=1", true}, CostCase{"m=65536,t=16,p=1", true},
                    CostCase{"m=65537,t=2,p=1", false}, CostCase{"m=4194304,t=2,p=1", false},
                    CostCase{"m=16384,t=17,p=1", false}, CostCase{"m=16384,t=0,p=1", false},
                    CostCase{"m=0,t=2,p=1", false}, CostCase{"m=16384,t=2,p=2", false},
                    CostCase{"m=16384,t=2,p=0", false}));

} // namespace
