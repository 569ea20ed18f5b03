/**
 * @file
 * text_codec.h - multibyte text to 16-bit Unicode codes.
 *
 * On the device the text codec belongs to the application; the host
 * implementation (library gxcore_host) reads UTF-8.
 */
#ifndef GX_CORE_TEXT_CODEC_H
#define GX_CORE_TEXT_CODEC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** The code that stands for text that cannot be converted. */
#define TEXT_CODEC_REPLACEMENT 0xFFFDu

/**
 * Converts the first length bytes of the UTF-8 text into 16-bit codes in
 * out, at most limit of them, and ends them with a zero code; out must hold
 * limit + 1 codes. Conversion also ends at a zero byte.
 *
 * Every ill-formed sequence (a stray continuation byte, a bad lead byte, an
 * overlong form, a surrogate, a sequence cut short by the end of the text or
 * by a byte that cannot continue it) becomes one U+FFFD, as does every code
 * point above U+FFFF, which 16 bits cannot hold. Bytes at and after index
 * length are never read, and nothing is written after out[limit].
 *
 * Returns the number of codes written before the zero code; 0 (with nothing
 * written) when out is null or limit is negative. A null text or a length of
 * 0 or less gives an empty result.
 */
int convertMultibyteToUnicodeString(const char *text, int length, uint16_t *out, int limit);

#ifdef __cplusplus
}
#endif

#endif /* GX_CORE_TEXT_CODEC_H */
