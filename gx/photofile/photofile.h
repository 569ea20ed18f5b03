/**
 * @file
 * photofile.h - JPEG files into 8-bit palette device contexts (libjpeg).
 *
 * gx_jpg_open decodes a JPEG file with libjpeg and keeps the picture in a
 * context of kind GX_KIND_JPEG with 8 bits per pixel, built by
 * gx_given_bmp_mastering, so every operation of an 8-bit bitmap context
 * works on it. A grayscale file gets a 256-entry gray ramp (pixel value i is
 * gray level i); any other file is colour-quantised by libjpeg to at most 128
 * colours with the library's default quantiser and dithering, and
 * palette_count is the number of colours libjpeg actually chose. The pixels
 * are palette indexes in the usual bottom-up rows: the first scanline of the
 * file is the last row of the pixel buffer.
 *
 * What a caller may rely on
 *   - On failure gx_jpg_open returns null with gx_error_code set, and the
 *     file, the decoder and everything built so far are released:
 *       6  (GX_ERR_FILE_OPEN) the file cannot be opened for reading, or
 *          the name holds no regular file (a directory, a FIFO, a device,
 *          a socket). The open never waits and what it opened is checked
 *          before anything is read, so a FIFO without a writer cannot
 *          block the call; errno is EISDIR for a directory and ENOTSUP for
 *          the others;
 *       13 (GX_ERR_NO_MEMORY) the record or a buffer cannot be allocated, or
 *          the declared size is outside the limits of dibfile.h
 *          (GX_MAX_DIMENSION, GX_MAX_PIXEL_BYTES at one byte per pixel).
 *          The size is checked right after the header is read, before the
 *          decoder allocates its image buffers;
 *       14 (GX_ERR_JPEG) libjpeg reports a fatal error (not a JPEG file, an
 *          empty file, a broken header), or the file's colour space is one
 *          the palette cannot hold: CMYK, YCCK and other colour spaces that
 *          libjpeg does not convert to RGB are refused. Also when libjpeg
 *          would need more than GX_JPEG_MAX_DECODER_BYTES for its buffers
 *          of the whole picture (below), refused when the decoding starts,
 *          before they are allocated. Also for a file of more than
 *          GX_JPEG_MAX_SCANS scans (below).
 *   - libjpeg's working memory. A colour picture is quantised in two passes
 *     over a buffer of all its pixels, 3 bytes each; a progressive file
 *     keeps all its coefficients, 2 bytes a sample (3 samples a pixel
 *     without chroma subsampling, 2 with 4:2:2, 1.5 with 4:2:0). Together
 *     these may take at most GX_JPEG_MAX_DECODER_BYTES, by default 448 MiB:
 *     enough for colour photos of up to 50 megapixels, baseline or
 *     progressive, whatever their chroma subsampling (the largest need, 9
 *     bytes a pixel, is a progressive file without subsampling; 7 with
 *     4:2:2, 6 with 4:2:0, 3 for a baseline one), and for progressive gray
 *     pictures of up to about 234 million pixels; baseline gray pictures
 *     need no such buffer. The context limits of dibfile.h apply as well. A
 *     small file can thus make the decoder allocate at most this much,
 *     besides the context's pixel buffer. The value is the one photofile
 *     was compiled with: a device build with less memory defines
 *     GX_JPEG_MAX_DECODER_BYTES lower when it compiles the module, the need
 *     being proportional to the pixels.
 *   - Scans. A progressive (or other multi-scan) file may have at most
 *     GX_JPEG_MAX_SCANS (256) scans, far more than encoders write (libjpeg's
 *     own progression has 10, a gray one 6). libjpeg decodes each scan over
 *     the whole picture, so a small file of thousands of empty scans would
 *     otherwise cost seconds of work; the scan past the limit fails with
 *     GX_ERR_JPEG as soon as its start marker is read, before it is decoded.
 *   - libjpeg's warnings take its default handling: the load goes on, and
 *     libjpeg prints the first warning on standard error. A file cut short
 *     inside its image data is such a case: libjpeg warns ("Premature end of
 *     JPEG file"), pads the missing data, and the load succeeds with the
 *     picture libjpeg's own decoder makes of the cut file. A file cut before
 *     its image data fails with GX_ERR_JPEG.
 *   - The text of a fatal libjpeg message is formatted and dropped, never
 *     printed.
 *   - The context's release operation, and gx_jpg_close, free the palette,
 *     the pixel buffer and the record.
 *
 * The header compiles as C11 and as C++17 and needs jpeglib.h only to call
 * ima_jpeg_error_exit.
 */
#ifndef GX_PHOTOFILE_PHOTOFILE_H
#define GX_PHOTOFILE_PHOTOFILE_H

#include "gx/gx_dc.h"

/** Marks a function that never returns, in C11 and in C++. */
#ifdef __cplusplus
extern "C" {
#define GX_PHOTOFILE_NORETURN [[noreturn]]
#else
#define GX_PHOTOFILE_NORETURN _Noreturn
#endif

/** The most memory libjpeg may take for its buffers of a whole picture: 9
 * bytes a pixel for a 50-megapixel progressive colour photo without chroma
 * subsampling (450 MB), with room to spare. A build may define it lower
 * when compiling photofile. */
#ifndef GX_JPEG_MAX_DECODER_BYTES
#define GX_JPEG_MAX_DECODER_BYTES (448L * 1024 * 1024)
#endif

/** The most scans a file may have. */
#define GX_JPEG_MAX_SCANS 256

/** libjpeg's common decoder record (j_common_ptr points to one). */
struct jpeg_common_struct;

/** Loads the JPEG file at path into a new context, which the caller owns and
 * releases with gx_jpg_close; null on failure, with gx_error_code set as
 * described above. */
gx_dc *gx_jpg_open(const char *path);

/** Releases a context from gx_jpg_open; null is ignored. */
void gx_jpg_close(gx_dc *dc);

/** The error exit gx_jpg_open installs in libjpeg's error manager: formats
 * the pending message, drops it, and long-jumps back into gx_jpg_open, which
 * fails with GX_ERR_JPEG. Only meaningful for a decoder set up by
 * gx_jpg_open; it never returns. */
GX_PHOTOFILE_NORETURN void ima_jpeg_error_exit(struct jpeg_common_struct *cinfo);

#undef GX_PHOTOFILE_NORETURN

#ifdef __cplusplus
}
#endif

#endif /* GX_PHOTOFILE_PHOTOFILE_H */
