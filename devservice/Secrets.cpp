/*
 * Makes random tokens, identifiers and sign-in codes with OpenSSL, and digests and compares
 * secrets. The three generators draw their bytes from randomBytes() and differ in how they spell
 * them. A failure of OpenSSL is thrown as std::runtime_error, so no caller goes on with a
 * half-made value.
 */
#include "Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace orbel::devservice::secrets {

namespace {

template <size_t N>
std::array<unsigned char, N> randomBytes() {
    std::array<unsigned char, N> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(N)) != 1) throw std::runtime_error("no random bytes available");
    return bytes;
}

}  // namespace

std::string newToken() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const auto bytes = randomBytes<32>();
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char byte : bytes) {
        // Fewer than 6 bits are pending before each byte, so at most 13 matter; older ones shifted
        // out at the top have been written already.
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(buffer >> bits) & 0x3F];
        }
    }
    // 256 bits fill 42 characters and leave 4 bits, which two zero bits widen into the 43rd.
    if (bits > 0) out += kAlphabet[(buffer << (6 - bits)) & 0x3F];
    return out;
}

std::string newIdentifier() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : randomBytes<16>()) {
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    }
    return out;
}

std::string newCode() {
    // Rejection sampling keeps every code equally likely: 4294967295 is not a multiple of 10^8.
    constexpr uint32_t kRange = 100'000'000;
    // This is 4,200,000,000, or 42 whole ranges; the roughly 2% of draws at or above it are drawn
    // again.
    constexpr uint32_t kLimit = UINT32_MAX - UINT32_MAX % kRange;
    uint32_t value = 0;
    do {
        const auto bytes = randomBytes<4>();
        value = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
    } while (value >= kLimit);
    std::string code = std::to_string(value % kRange);
    // The remainder has at most 8 digits, so the padding is never negative: 1234567 becomes
    // "01234567".
    return std::string(8 - code.size(), '0') + code;
}

std::vector<unsigned char> sha256(std::string_view text) {
    std::vector<unsigned char> digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    digest.resize(length);
    return digest;
}

bool constantTimeEqual(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    // The size check comes first because CRYPTO_memcmp reads a.size() bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace orbel::devservice::secrets
