// Naming a file's format by its first bytes, choosing the reader for it,
// and what the readers' error codes mean.
#include "tools/image_loader/image_loader.h"

#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/dibfile/regular_file.h"
#include "gx/photofile/photofile.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>

namespace image_loader {

namespace {

// A format's mark: bytes at an offset ('?' in the pattern matches any byte).
struct Mark {
    // The format this mark identifies.
    Format format;
    std::size_t offset;
    // Bytes to match at offset; they may hold NUL bytes, so length is kept rather than found with
    // strlen.
    const char *bytes;
    std::size_t length;
};

// sizeof literal - 1 counts embedded NULs and drops only the terminator, so "II*\0" has length 4.
#define MARK(format, offset, literal) {format, offset, literal, sizeof literal - 1}
// sniff takes the first mark that matches in this order.
const Mark kMarks[] = {
    MARK(Format::kBmp, 0, "BM"),
    MARK(Format::kJpeg, 0, "\xFF\xD8"),
    MARK(Format::kPng, 0, "\x89PNG\r\n\x1A\n"),
    MARK(Format::kGif, 0, "GIF87a"),
    MARK(Format::kGif, 0, "GIF89a"),
    MARK(Format::kTiff, 0, "II*\0"),
    MARK(Format::kTiff, 0, "MM\0*"),
    MARK(Format::kWebp, 0, "RIFF????WEBP"),
    MARK(Format::kIco, 0, "\0\0\1\0"),
    MARK(Format::kHeif, 4, "ftypheic"),
    MARK(Format::kHeif, 4, "ftypheix"),
    MARK(Format::kHeif, 4, "ftypmif1"),
    MARK(Format::kHeif, 4, "ftypavif"),
    MARK(Format::kJpegXl, 0, "\xFF\x0A"),
    MARK(Format::kJpegXl, 0, "\0\0\0\x0CJXL "),
    MARK(Format::kJpeg2000, 0, "\0\0\0\x0CjP  "),
    MARK(Format::kPsd, 0, "8BPS"),
    MARK(Format::kPdf, 0, "%PDF-"),
};
#undef MARK

bool has_mark(const Mark &mark, const unsigned char *head, std::size_t size)
{
    // Testing the offset first keeps size - offset from wrapping. A HEIF mark at offset 4 with
    // length 8 needs 12 bytes.
    if (size < mark.offset || size - mark.offset < mark.length)
        return false;
    for (std::size_t i = 0; i < mark.length; ++i)
        if (mark.bytes[i] != '?' && static_cast<unsigned char>(mark.bytes[i]) != head[mark.offset + i])
            return false;
    return true;
}

// Printable ASCII, tabs and line ends, and well-formed UTF-8 beyond ASCII
// (a sequence cut by the end of what was read included): what a text
// editor writes. A picture's first bytes always hold others.
bool looks_like_text(const unsigned char *head, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = head[i];
        if (c < 0x80) {
            // Any other C0 control or DEL means the bytes are not text.
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
                return false;
            continue;
        }
        // A lead byte from C2 to DF takes one continuation byte, E0 to EF two, and F0 to F4 three.
        // C0, C1, F5 and above, and a stray continuation byte are rejected.
        const int follow = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2
                           : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
        if (follow < 0)
            return false;
        // The ++i < size test ends the scan at the buffer's end without failing, so a sequence cut
        // at the last byte read still counts as text.
        for (int k = 0; k < follow && ++i < size; ++k)
            if ((head[i] & 0xC0) != 0x80)
                return false;
    }
    return true;
}

} // namespace

Format sniff(const unsigned char *head, std::size_t size)
{
    // Checked before the marks, so a zero-length read is named kEmpty rather than text.
    if (size == 0)
        return Format::kEmpty;
    for (const Mark &mark : kMarks)
        if (has_mark(mark, head, size))
            return mark.format;
    // The text test is reached only when no mark matched.
    return looks_like_text(head, size) ? Format::kText : Format::kOther;
}

const char *format_name(Format format)
{
    switch (format) {
    case Format::kEmpty:
        return "empty";
    case Format::kBmp:
        return "BMP";
    case Format::kJpeg:
        return "JPEG";
    case Format::kPng:
        return "PNG";
    case Format::kGif:
        return "GIF";
    case Format::kTiff:
        return "TIFF";
    case Format::kWebp:
        return "WebP";
    case Format::kIco:
        return "ICO";
    case Format::kHeif:
        return "HEIF";
    case Format::kJpegXl:
        return "JPEG XL";
    case Format::kJpeg2000:
        return "JPEG 2000";
    case Format::kPsd:
        return "Photoshop";
    case Format::kPdf:
        return "PDF";
    case Format::kText:
        return "text";
    case Format::kOther:
        break;
    }
    return "unknown";
}

Format format_named_by(const char *name)
{
    static const struct {
        const char *extension;
        Format format;
    } kExtensions[] = {
        {"bmp", Format::kBmp},   {"dib", Format::kBmp},       {"jpg", Format::kJpeg},
        {"jpeg", Format::kJpeg}, {"jpe", Format::kJpeg},      {"jfif", Format::kJpeg},
        {"png", Format::kPng},   {"gif", Format::kGif},       {"tif", Format::kTiff},
        {"tiff", Format::kTiff}, {"webp", Format::kWebp},     {"ico", Format::kIco},
        {"heic", Format::kHeif}, {"heif", Format::kHeif},     {"avif", Format::kHeif},
        {"jxl", Format::kJpegXl}, {"jp2", Format::kJpeg2000}, {"psd", Format::kPsd},
        {"pdf", Format::kPdf},
    };
    // Only '/' separates directories, so a dot in a directory name is never taken for the
    // extension.
    const char *slash = std::strrchr(name, '/');
    const char *base = slash != nullptr ? slash + 1 : name;
    const char *dot = std::strrchr(base, '.');
    // A name starting with its only dot, such as ".png", counts as having no extension.
    if (dot == nullptr || dot == base)
        return Format::kOther;
    std::string extension(dot + 1);
    // The cast to unsigned char keeps std::tolower defined for bytes above 0x7F.
    for (char &c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto &known : kExtensions)
        if (extension == known.extension)
            return known.format;
    return Format::kOther;
}

Format reader_for(Format format, Readers readers)
{
    // JPEG gets its own reader whatever the readers.
    if (format == Format::kJpeg)
        return Format::kJpeg;
    // PNG is read as PNG only with kDeviceAndPng; otherwise it falls to the BMP reader, which
    // refuses it.
    if (format == Format::kPng && readers == Readers::kDeviceAndPng)
        return Format::kPng;
    return Format::kBmp;
}

const char *reader_name(Format reader)
{
    // Any value other than kJpeg or kPng is named "BMP", matching load_with's default branch.
    return reader == Format::kJpeg || reader == Format::kPng ? format_name(reader) : "BMP";
}

gx_dc *load_with(Format reader, const char *path)
{
    switch (reader) {
    case Format::kJpeg:
        return gx_jpg_open(path);
    case Format::kPng:
        return gx_png_open(path);
    default:
        // Every other format goes to the BMP reader, which reports what is wrong.
        return gx_bmp_open(path);
    }
}

gx_dc *load_image(const char *path, Readers readers)
{
    // Left uninitialised, but sniff reads only the got bytes that fread filled.
    unsigned char head[kSniffBytes];
    std::size_t got = 0;
    // Opened without waiting, and only a regular file is read.
    if (FILE *file = dibfile::open_regular_file(path)) {
        got = std::fread(head, 1, sizeof head, file);
        std::fclose(file);
    }
    return load_with(reader_for(sniff(head, got), readers), path);
}

void close_image(gx_dc *dc)
{
    // A null context is skipped, since release is reached through the context itself.
    if (dc != nullptr)
        dc->release(dc);
}

const char *error_text(int code)
{
    // Maps gx_error_code values to short texts; any code not listed gives "unknown error".
    switch (code) {
    case GX_ERR_FILE_OPEN:
        return "cannot open the file for reading";
    case GX_ERR_NOT_BMP:
        return "not a BMP file";
    case GX_ERR_COMPRESSION:
        return "unsupported compression or image format";
    case GX_ERR_PALETTE:
        return "bad palette or channel masks";
    case GX_ERR_DEPTH:
        return "unsupported bits per pixel";
    case GX_ERR_FONT_OPEN:
        return "cannot open the font file";
    case GX_ERR_NO_MEMORY:
        return "image too large or out of memory";
    case GX_ERR_JPEG:
        return "JPEG decoding failed";
    default:
        return "unknown error";
    }
}

const char *jpeg_space_name(int space, const char *unnamed)
{
    // space is an int compared against libjpeg's J_COLOR_SPACE enumerators.
    switch (space) {
    case JCS_GRAYSCALE:
        return "gray";
    case JCS_YCbCr:
        return "YCbCr";
    case JCS_RGB:
        return "RGB";
    case JCS_CMYK:
        return "CMYK";
    case JCS_YCCK:
        return "YCCK";
    default:
        return unnamed;
    }
}

} // namespace image_loader
