/**
 * @file
 * dibfile.h - bitmap device contexts and the BMP file reader.
 *
 * A bitmap context (kind GX_KIND_BITMAP) has 1, 4, 8, 16, 24 or 32 bits per
 * pixel and the operations of its depth in its slots. On failure a creating
 * function stores a code in gx_error_code, releases everything it built and
 * returns null.
 *
 * What each depth's slots do
 *   get_pixel reads a pixel at every depth. Drawing is complete at 16 bits
 *   only; the other depths keep the device's unfinished operations, which
 *   print a line `"<to be implemented>: dibfile -> NAME"` (the first part in
 *   Korean, EUC-KR) on standard output and change nothing:
 *   - 16 bits: clear, set_pixel, hline and vline all draw;
 *   - 24 bits: set_pixel draws; clear, hline and vline are unfinished;
 *   - 1 and 32 bits: set_pixel, clear, hline and vline are unfinished;
 *   - 4 bits: set_pixel does nothing, silently; clear, hline and vline are
 *     unfinished;
 *   - 8 bits: set_pixel, clear, hline and vline are unfinished.
 *   A program that draws (text, pictures copied with gx_bitblt) therefore
 *   draws into a 16-bit context, or a 24-bit one that it fills pixel by pixel.
 *
 * What a caller may rely on
 *   - Sizes. Width and height are each 1 to GX_MAX_DIMENSION pixels and the
 *     pixel buffer (stride x height bytes) is at most GX_MAX_PIXEL_BYTES, so
 *     every size and offset of a context fits signed 32-bit arithmetic. A
 *     request outside these limits fails with GX_ERR_NO_MEMORY (13) before
 *     anything large is allocated. gx_bmp_create and gx_given_bmp_mastering
 *     accept at most GX_MAX_PALETTE_ENTRIES palette entries (more: 13).
 *   - gx_bmp_create and gx_given_bmp_mastering check the sizes before the
 *     depth: an unsupported bpp fails with GX_ERR_DEPTH (10) once the sizes
 *     are known to be sound.
 *   - The pixel buffer of a new context starts zeroed (palette index 0, or
 *     black for the direct-colour depths).
 *   - Indexed contexts (1, 4 and 8 bits) always own a palette block with room
 *     for every index the depth can hold (2, 16 or 256 entries, more if the
 *     palette is larger); entries beyond palette_count are zero, so any pixel
 *     value reads as a colour (black beyond the real palette) and never
 *     outside the block. palette_count still reports the real count, which
 *     may be 0.
 *   - A 16- or 32-bit channel mask wider than 8 bits reads as its top 8
 *     significant bits.
 *   - The 16-bit clear writes the pixels of every row and leaves the row
 *     padding bytes as they were.
 *
 * The BMP reader (gx_bmp_open)
 *   - Only reads the file. It opens it for reading and writing ("r+b"),
 *     and for reading alone when writing is refused (no write permission,
 *     read-only media), so every regular file the process may read is
 *     loaded; a file that cannot be opened for reading (missing, not
 *     readable) fails with GX_ERR_FILE_OPEN (6). So does, at once, a name
 *     that holds no regular file (a directory, a FIFO, a device, a socket):
 *     the open never waits, and what it opened is checked before anything
 *     is read, so a FIFO without a writer cannot block the call and a
 *     device is never read; errno is then EISDIR for a directory and
 *     ENOTSUP for the others. The file is always closed before the call
 *     returns.
 *   - The palette (or, for bit fields, the three channel masks) is
 *     everything from its start to the data offset, in whole 4-byte
 *     entries. It starts at offset 54, after a 40-byte info header. After
 *     an info header of 52, 56, 64, 108 or 124 bytes (info_size; OS/2 2.x,
 *     V4, V5 and their kin) the palette of an image without bit fields
 *     starts at 14 + info_size, when that is not past the data offset;
 *     bit-field images keep their masks at 54, where these headers hold
 *     them. Any other info_size leaves the palette at 54.
 *   - Refuses, with the code given: no "BM" or fewer than 52 header bytes
 *     (7); a compression other than none, 8-bit run-length or bit fields, a
 *     run-length file whose bit count is not 8, or a top-down run-length
 *     file (8); a data offset below 54, a palette larger than
 *     GX_MAX_PALETTE_ENTRIES or longer than the file, and bit-field 16/32-bit
 *     images with fewer than three masks (9); a bit count other than 1, 4,
 *     8, 16, 24, 32 (10); sizes outside the limits above (13).
 *   - Top-down files (negative height) are loaded like any other: the
 *     context's rows are in the usual bottom-up layout, and height and the
 *     header's bmp_height are positive.
 *   - Uncompressed and bit-field data: the pixel buffer holds exactly
 *     stride x height bytes; what the file does not provide (short file or
 *     small data_size) reads as zero.
 *   - 8-bit run-length data: decoded into a zeroed buffer of stride x height
 *     bytes, rows stride bytes apart as the 8-bit operations read them, so
 *     pixels that no code wrote read as index 0. The codes address the rows
 *     laid end to end: a run or absolute run that passes the end of a row
 *     goes on at the start of the next. A run cut by the end of the image
 *     stops there, a delta or end of line that leaves the image ends
 *     decoding, and so does data that stops inside a code or without an
 *     end-of-bitmap code. rle_data keeps at most data_size bytes, never more
 *     than the file holds after the data offset (and at most
 *     GX_MAX_PIXEL_BYTES).
 *   - The header's data_size tells the size of what the context owns: the
 *     pixel buffer for uncompressed and bit-field images, the kept
 *     compressed bytes (rle_data) for run-length images. A caller that
 *     walks pixels or rle_data by data_size thus never leaves the buffer,
 *     whatever the file announced.
 */
#ifndef GX_DIBFILE_DIBFILE_H
#define GX_DIBFILE_DIBFILE_H

#include "gx/gx_dc.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Largest width and largest height of a context, in pixels. */
#define GX_MAX_DIMENSION 32767
/** Largest pixel buffer (stride x height) of a context: 256 MiB. */
#define GX_MAX_PIXEL_BYTES (256u * 1024u * 1024u)
/** Largest palette, in 4-byte entries. */
#define GX_MAX_PALETTE_ENTRIES 65536

/** A new empty bitmap; palette_count > 0 gives that many zeroed (black)
 * palette entries for the caller to fill. Returns a context the caller owns
 * and releases with gx_bmp_close, or null with gx_error_code set (sizes and
 * depth as above). */
gx_dc *gx_bmp_create(int32_t width, int32_t height, int32_t bpp, int32_t palette_count);

/** The same in a record the caller allocated on the heap and zero-filled.
 * On failure the record has been freed: the caller must not touch it. A null
 * record fails with GX_ERR_NO_MEMORY. */
gx_dc *gx_given_bmp_mastering(gx_dc *dc, int32_t width, int32_t height, int32_t bpp,
                              int32_t palette_count);

/** Releases a context; null is ignored. */
void gx_bmp_close(gx_dc *dc);

/** Reads a BMP file (uncompressed, bit fields or 8-bit run-length) into a new
 * context, which the caller owns and releases with gx_bmp_close; null with
 * gx_error_code set when the file is refused (see "The BMP reader" above). */
gx_dc *gx_bmp_open(const char *path);

#ifdef __cplusplus
}
#endif

#endif /* GX_DIBFILE_DIBFILE_H */
