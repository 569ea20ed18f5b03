// Host implementation of the text codec: UTF-8 to 16-bit codes.
//
// A lead byte fixes how many bytes its character takes and the range its
// first continuation byte must lie in; those ranges shut out overlong forms,
// surrogates and values above U+10FFFF, so every accepted sequence is
// well-formed UTF-8. An ill-formed sequence is replaced by one U+FFFD for its
// longest well-formed beginning, and decoding goes on at the first byte that
// did not fit (the usual practice for UTF-8 decoders).
#include "gx/core/text_codec.h"

#include <cstdint>

namespace {

struct SequenceShape {
    int bytes;         // 0: the byte cannot start a character
    uint8_t first_min; // range of the first continuation byte
    uint8_t first_max;
};

constexpr SequenceShape shape_of(uint8_t lead)
{
    if (lead < 0x80)
        return {1, 0, 0};
    if (lead < 0xC2)
        return {0, 0, 0}; // continuation byte, or overlong 2-byte lead
    if (lead < 0xE0)
        return {2, 0x80, 0xBF};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF}; // no overlong 3-byte forms
    if (lead == 0xED)
        return {3, 0x80, 0x9F}; // no surrogates
    if (lead < 0xF0)
        return {3, 0x80, 0xBF};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF}; // no overlong 4-byte forms
    if (lead < 0xF4)
        return {4, 0x80, 0xBF};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F}; // nothing above U+10FFFF
    return {0, 0, 0};
}

// Decodes the character starting at s, of which `available` bytes may be
// read (at least 1). Stores its code and returns the bytes it took.
int decode_one(const uint8_t *s, int available, uint16_t &code)
{
    const SequenceShape shape = shape_of(s[0]);
    if (shape.bytes == 0) {
        code = TEXT_CODEC_REPLACEMENT;
        return 1;
    }
    if (shape.bytes == 1) {
        code = s[0];
        return 1;
    }
    uint32_t value = s[0] & (0xFFu >> (shape.bytes + 1)); // the lead's payload bits
    for (int k = 1; k < shape.bytes; ++k) {
        const uint8_t min = k == 1 ? shape.first_min : 0x80;
        const uint8_t max = k == 1 ? shape.first_max : 0xBF;
        if (k >= available || s[k] < min || s[k] > max) {
            code = TEXT_CODEC_REPLACEMENT;
            return k;
        }
        value = (value << 6) | (s[k] & 0x3Fu);
    }
    code = value > 0xFFFF ? TEXT_CODEC_REPLACEMENT : static_cast<uint16_t>(value);
    return shape.bytes;
}

} // namespace

extern "C" int convertMultibyteToUnicodeString(const char *text, int length, uint16_t *out,
                                               int limit)
{
    if (out == nullptr || limit < 0)
        return 0;
    const auto *bytes = reinterpret_cast<const uint8_t *>(text);
    int count = 0;
    int at = 0;
    while (bytes != nullptr && at < length && count < limit && bytes[at] != 0)
        at += decode_one(bytes + at, length - at, out[count++]);
    out[count] = 0;
    return count;
}
