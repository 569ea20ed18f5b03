// Decoding any picture with libjpeg, libpng and the device's BMP reader.
#include "tools/picture_fit/source_picture.h"

#include "gx/dibfile/dibfile.h"
#include "gx/gx_dc.h"
#include "tools/image_loader/image_loader.h"

#include <libexif/exif-data.h>
#include <jpeglib.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace picture_fit {
namespace {

struct FileClose {
    void operator()(FILE *f) const { std::fclose(f); }
};

// libjpeg's fatal errors come back here with the decoder's message.
struct JpegErrors {
    // This is the first member, so the jpeg_error_mgr pointer that libjpeg keeps in info->err can
    // be cast back to the whole struct in jpeg_fatal.
    jpeg_error_mgr manager;
    jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

// Installed as error_exit, it writes libjpeg's text into the struct's buffer and jumps back to the
// setjmp in read_jpeg, so it never returns into libjpeg.
void jpeg_fatal(j_common_ptr info)
{
    auto *errors = reinterpret_cast<JpegErrors *>(info->err);
    info->err->format_message(info, errors->message);
    longjmp(errors->back, 1);
}

void jpeg_quiet(j_common_ptr, int) {} // warnings: the picture is decoded as far as it goes

// The orientation an APP1 EXIF block holds, 1 when none.
int exif_orientation(const jpeg_saved_marker_ptr markers)
{
    // Walks the saved markers, skipping any that is not APP1 or does not start with "Exif" and two
    // zero bytes; the first block libexif can parse decides the result.
    for (jpeg_saved_marker_ptr m = markers; m != nullptr; m = m->next) {
        if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 ||
            std::memcmp(m->data, "Exif\0\0", 6) != 0)
            continue;
        // A block libexif cannot parse is passed over, and the search goes on to the next marker.
        ExifData *data = exif_data_new_from_data(m->data, m->data_length);
        if (data == nullptr)
            continue;
        int orientation = 1;
        // The tag is read only when it is a SHORT with at least one component, in the byte order
        // the block itself declares.
        if (ExifEntry *entry = exif_data_get_entry(data, EXIF_TAG_ORIENTATION))
            if (entry->format == EXIF_FORMAT_SHORT && entry->components >= 1)
                orientation = exif_get_short(entry->data, exif_data_get_byte_order(data));
        exif_data_unref(data);
        // Values outside 1..8 count as 1, so oriented never gets an unknown code; a parsed block
        // without the tag also ends the search here with 1.
        return orientation >= 1 && orientation <= 8 ? orientation : 1;
    }
    return 1;
}

// Decodes from the stream read_source_picture opened and rewound to its start; when it returns
// false, why holds the reason and picture may already be partly filled.
bool read_jpeg(FILE *file, SourcePicture &picture, std::string &why)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpeg_fatal;
    errors.manager.emit_message = jpeg_quiet;
    std::vector<uint8_t> row;
    // setjmp comes before jpeg_create_decompress, so an error in creation, header or scanlines
    // lands here with libjpeg's message.
    if (setjmp(errors.back)) {
        why = std::string("libjpeg cannot decode it: ") + errors.message;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    // Keeps APP1 markers up to 0xFFFF bytes, so exif_orientation can read them from marker_list
    // once the header is read.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    // The product is taken in 64 bits so two 32-bit sides cannot overflow; 12000 x 9000 =
    // 108,000,000 is refused here before any pixel memory is taken.
    if (static_cast<int64_t>(info.image_width) * info.image_height > kMaxSourcePixels) {
        why = "it has " + std::to_string(info.image_width) + " x " +
              std::to_string(info.image_height) + " pixels, more than gxtool fits (" +
              std::to_string(kMaxSourcePixels) + ")";
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The stored space is captured before out_color_space is set, because picture.kind names what
    // the file holds, not what libjpeg outputs.
    const J_COLOR_SPACE stored = info.jpeg_color_space;
    const bool cmyk = stored == JCS_CMYK || stored == JCS_YCCK;
    // libjpeg turns YCCK into CMYK; both are converted to RGB here.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // A file with multiple scans is named progressive; the space name comes from image_loader with
    // "other" as its fallback.
    picture.kind = std::string("JPEG (") + (jpeg_has_multiple_scans(&info) ? "progressive" : "baseline") +
                   ", " + image_loader::jpeg_space_name(stored, "other") + ")";
    picture.orientation = exif_orientation(info.marker_list);
    // Adobe's CMYK files store inverted samples (0 is full ink).
    const bool inverted = cmyk && info.saw_Adobe_marker;
    // Output width, height and component count are only final after this call, so the buffers are
    // sized after it.
    jpeg_start_decompress(&info);
    RgbImage &image = picture.image;
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    image.rgb.assign(static_cast<size_t>(image.width) * image.height * 3, 0);
    // One scanline of output: three bytes a pixel for RGB, four for CMYK.
    row.resize(static_cast<size_t>(info.output_width) * info.output_components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {row.data()};
        // The row index is read before jpeg_read_scanlines advances output_scanline past it.
        const int y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, rows, 1);
        uint8_t *out = &image.rgb[static_cast<size_t>(y) * image.width * 3];
        for (int x = 0; x < image.width; ++x) {
            if (!cmyk) {
                std::memcpy(out + x * 3, &row[x * 3], 3);
                continue;
            }
            const uint8_t *p = &row[x * 4];
            // Plain CMYK stores ink, so 255 minus a sample is the light it passes; the channel is
            // that light times black's, rounded: c = 200, k = 128 gives (25600 + 127) / 255 = 100.
            const int c = inverted ? p[0] : 255 - p[0], m = inverted ? p[1] : 255 - p[1],
                      ye = inverted ? p[2] : 255 - p[2], k = inverted ? p[3] : 255 - p[3];
            // c, m, ye, k: the light each ink lets through.
            out[x * 3] = static_cast<uint8_t>((c * k + 127) / 255);
            out[x * 3 + 1] = static_cast<uint8_t>((m * k + 127) / 255);
            out[x * 3 + 2] = static_cast<uint8_t>((ye * k + 127) / 255);
        }
    }
    // Errors raised while finishing still jump to the setjmp branch above.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Opens the file again by path through libpng's simplified API instead of using the stream already
// open.
bool read_png(const std::string &path, SourcePicture &picture, std::string &why)
{
    png_image png;
    // The simplified API needs png_image zeroed with its version set before begin_read.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        why = std::string("libpng cannot read it: ") + png.message;
        png_image_free(&png);
        return false;
    }
    // The same 64-bit size guard as for JPEG, applied to the header's sizes before anything is
    // allocated.
    if (static_cast<int64_t>(png.width) * png.height > kMaxSourcePixels) {
        why = "it has " + std::to_string(png.width) + " x " + std::to_string(png.height) +
              " pixels, more than gxtool fits (" + std::to_string(kMaxSourcePixels) + ")";
        png_image_free(&png);
        return false;
    }
    // Asking for RGB without alpha makes finish_read compose any transparency over the background
    // colour passed to it, white here.
    png.format = PNG_FORMAT_RGB; // transparency laid on the background below
    const png_color white{255, 255, 255};
    RgbImage &image = picture.image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // PNG_IMAGE_SIZE gives the buffer for three bytes a pixel, tightly packed, which is the
    // RgbImage layout.
    image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    // Row stride 0 means tightly packed rows; no colour map is passed because the format has none.
    if (!png_image_finish_read(&png, &white, image.rgb.data(), 0, nullptr)) {
        why = std::string("libpng cannot read it: ") + png.message;
        png_image_free(&png);
        return false;
    }
    picture.kind = "PNG";
    return true;
}

bool read_bmp(const std::string &path, SourcePicture &picture, std::string &why)
{
    gx_dc *dc = gx_bmp_open(path.c_str());
    // On failure the reason is taken from gx_error_code through image_loader's text.
    if (dc == nullptr) {
        why = std::string("the BMP reader refuses it: ") +
              image_loader::error_text(gx_error_code);
        return false;
    }
    RgbImage &image = picture.image;
    image.width = dc->width;
    image.height = dc->height;
    image.rgb.resize(static_cast<size_t>(dc->width) * dc->height * 3);
    uint8_t p[4];
    for (int y = 0; y < dc->height; ++y)
        for (int x = 0; x < dc->width; ++x) {
            // get_pixel fills a four-byte buffer, and only its first three bytes are copied into
            // the pixel's place.
            dc->get_pixel(dc, x, y, p);
            std::memcpy(&image.rgb[(static_cast<size_t>(y) * dc->width + x) * 3], p, 3);
        }
    gx_bmp_close(dc);
    picture.kind = "BMP";
    return true;
}

} // namespace

bool read_source_picture(const std::string &path, SourcePicture &picture, std::string &why)
{
    // Resets picture first, so nothing from an earlier call survives into this one.
    picture = SourcePicture();
    std::unique_ptr<FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        why = std::string("cannot open it: ") + std::strerror(errno);
        return false;
    }
    // Up to eight bytes are read for the signature, and then the stream is rewound so read_jpeg
    // starts at the file's first byte.
    unsigned char head[8] = {};
    const size_t got = std::fread(head, 1, sizeof head, file.get());
    std::rewind(file.get());
    bool ok;
    // JPEG needs 0xFF 0xD8, PNG the full eight-byte signature, BMP "BM"; a file too short for a
    // test falls through to the next, and an empty one gets "it is empty".
    if (got >= 2 && head[0] == 0xFF && head[1] == 0xD8)
        ok = read_jpeg(file.get(), picture, why);
    else if (got == 8 && png_sig_cmp(head, 0, 8) == 0)
        ok = read_png(path, picture, why);
    else if (got >= 2 && head[0] == 'B' && head[1] == 'M')
        ok = read_bmp(path, picture, why);
    else {
        why = got == 0 ? "it is empty" : "it is not a picture gxtool reads (BMP, JPEG or PNG)";
        return false;
    }
    // Only read_jpeg sets orientation, so PNG and BMP pictures are never turned here.
    if (ok && picture.orientation != 1)
        picture.image = oriented(picture.image, picture.orientation);
    return ok;
}

// Builds a new image and leaves in unchanged; orientation 6 on a 4 x 3 picture gives 3 x 4, with
// the output's top-left pixel taken from the source's bottom-left, so the picture turns clockwise.
RgbImage oriented(const RgbImage &in, int orientation)
{
    // 5 to 8 swap the axes; 2, 3, 4 (and the mirrored ones) flip them.
    const bool swap = orientation >= 5;
    RgbImage out;
    out.width = swap ? in.height : in.width;
    out.height = swap ? in.width : in.height;
    // Turning keeps the pixel count, so the buffer size stays the same.
    out.rgb.resize(in.rgb.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int sx = 0, sy = 0; // the source pixel shown at (x, y)
            switch (orientation) {
            case 2: sx = in.width - 1 - x; sy = y; break;
            case 3: sx = in.width - 1 - x; sy = in.height - 1 - y; break;
            case 4: sx = x; sy = in.height - 1 - y; break;
            case 5: sx = y; sy = x; break;
            case 6: sx = y; sy = in.height - 1 - x; break;
            case 7: sx = in.width - 1 - y; sy = in.height - 1 - x; break;
            case 8: sx = in.width - 1 - y; sy = x; break;
            // Orientation 1 and any other value copy the pixels as they are.
            default: sx = x; sy = y; break;
            }
            std::memcpy(&out.rgb[(static_cast<size_t>(y) * out.width + x) * 3],
                        &in.rgb[(static_cast<size_t>(sy) * in.width + sx) * 3], 3);
        }
    return out;
}

} // namespace picture_fit
