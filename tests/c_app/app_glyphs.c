/* The application's glyph cache and text codec, written to their contracts
 * alone and unlike the host ones: a font file is the text "size=N", which
 * gives every capital letter and every code from 0xC0 to 0xFF a solid N x N
 * box (advance N + 1, last row on the baseline) and other codes no glyph;
 * the codec reads Latin-1, one byte a code. */
#include "gx/core/font_cache.h"
#include "gx/core/text_codec.h"

#include <stdlib.h>
#include <string.h>

struct FontCacheFont {
    int size;
};

void FontCacheInit(FontCache *cache, int bits)
{
    FontCacheDeInit(cache);
    cache->capacity_bits = bits;
}

void FontCacheDeInit(FontCache *cache)
{
    free(cache->font);
    cache->font = NULL;
    cache->renders = 0;
    cache->hits = 0;
}

int FontChanged(FILE *file, FontCache *cache)
{
    FontCacheDeInit(cache);
    int size = 0;
    if (file == NULL || fseek(file, 0, SEEK_SET) != 0 || fscanf(file, "size=%d", &size) != 1 ||
        size < 1 || size > 32)
        return 0;
    cache->font = malloc(sizeof *cache->font);
    if (cache->font == NULL)
        return 0;
    cache->font->size = size;
    return 1;
}

int ReadFontOfCode(FontCache *cache, FILE *file, uint16_t code, FontGlyph *glyph)
{
    if (file == NULL || cache->font == NULL)
        return 0;
    if (!((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xFF)))
        return 0;
    const int size = cache->font->size;
    const int row_bytes = (size + 7) / 8;
    memset(glyph, 0, sizeof *glyph);
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col)
            glyph->bitmap[row * row_bytes + col / 8] |= (uint8_t)(0x80u >> (col % 8));
    glyph->advance = (int8_t)(size + 1);
    glyph->width = (int8_t)size;
    glyph->height = (int8_t)size;
    ++cache->renders;
    return 1;
}

int convertMultibyteToUnicodeString(const char *text, int length, uint16_t *out, int limit)
{
    int n = 0;
    while (n < length && n < limit && text[n] != '\0') {
        out[n] = (unsigned char)text[n];
        ++n;
    }
    out[n] = 0;
    return n;
}
