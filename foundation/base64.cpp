/*
 * Turns bytes into text by cutting each group of three into four 6-bit indexes, then pads the
 * remainder.
 */
#include "foundation/base64.h"

namespace {
constexpr char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int SEXTET_MASK = 0x3F;
}  // namespace

std::string EncodeBase64(std::span<const std::uint8_t> Bytes) {
    std::string Text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    Text.reserve((Bytes.size() + 2) / 3 * 4);
    std::size_t Index = 0;
    for (; Index + 3 <= Bytes.size(); Index += 3) {
        // The first byte lands on top: 1, 2, 3 make 0x010203, indexes 0, 16, 8, 3, so "AQID".
        const std::uint32_t Group = Bytes[Index] << 16 | Bytes[Index + 1] << 8 | Bytes[Index + 2];
        Text += BASE64_ALPHABET[Group >> 18 & SEXTET_MASK];
        Text += BASE64_ALPHABET[Group >> 12 & SEXTET_MASK];
        Text += BASE64_ALPHABET[Group >> 6 & SEXTET_MASK];
        Text += BASE64_ALPHABET[Group & SEXTET_MASK];
    }
    const std::size_t Rest = Bytes.size() - Index;
    if (Rest == 0) return Text;
    // The missing bytes count as zero bits; "=" marks each of them.
    const std::uint32_t Group = Bytes[Index] << 16 | (Rest == 2 ? Bytes[Index + 1] << 8 : 0);
    Text += BASE64_ALPHABET[Group >> 18 & SEXTET_MASK];
    Text += BASE64_ALPHABET[Group >> 12 & SEXTET_MASK];
    // Bytes 1, 2 end as "AQI=", a single 1 as "AQ==".
    Text += Rest == 2 ? BASE64_ALPHABET[Group >> 6 & SEXTET_MASK] : '=';
    Text += '=';
    return Text;
}
