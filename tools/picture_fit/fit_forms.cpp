// Scaling with stb_image_resize, the forms the device reads, and the choice
// by what its screen shows.
#include "tools/picture_fit/fit_forms.h"

#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "tools/image_loader/image_loader.h"
#include "tools/image_writers/jpeg_writer.h"

#include <jpeglib.h>
#include <stb/stb_image_resize.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace picture_fit {
namespace {

// BMP fields are little-endian, low byte first.
void put16(std::vector<uint8_t> &out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t> &out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The file and info headers of a bottom-up BMP (40-byte info header).
std::vector<uint8_t> bmp_headers(const RgbImage &image, int bits, uint32_t compression,
                                 uint32_t extra, uint32_t colours, size_t data_size)
{
    std::vector<uint8_t> out{'B', 'M'};
    // 54 is the 14-byte file header plus the 40-byte info header. extra is the palette's size, so
    // a 200-colour 8-bit file starts its pixels at byte 854.
    const uint32_t offset = 54 + extra;
    put32(out, static_cast<uint32_t>(offset + data_size));
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(image.width));
    // A positive height marks the rows as stored bottom row first.
    put32(out, static_cast<uint32_t>(image.height));
    put16(out, 1);
    put16(out, static_cast<unsigned>(bits));
    put32(out, compression);
    put32(out, static_cast<uint32_t>(data_size));
    put32(out, 2835); // 72 dots an inch
    put32(out, 2835);
    put32(out, colours);
    put32(out, 0);
    return out;
}

// Rows are padded to whole 4-byte words. A width of 3 at 24 bits gives (72 + 31) / 32 * 4 = 12
// bytes, of which 9 hold pixels.
size_t stride_of(int width, int bits)
{
    return (static_cast<size_t>(width) * bits + 31) / 32 * 4;
}

// RgbImage rows run top first, 3 bytes a pixel, so row y starts at y * width * 3.
const uint8_t *pixel(const RgbImage &image, int x, int y)
{
    return &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
}

// The picture in a file of anonymous memory, for the readers, which take a
// path. -1 when it cannot be made.
int memory_file(const std::vector<uint8_t> &bytes)
{
    // The descriptor goes to the caller, who must close it. The loop repeats short writes until
    // every byte is written, and it gives up on an error or a zero write.
    const int fd = memfd_create("gxtool-fit", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            close(fd);
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return fd;
}

} // namespace

// For example, 800 x 600 in 320 x 240 gives a scale of 0.4 and 320 x 240. 1000 x 3 in 100 x 100
// gives 0.1, and 0.3 rounds to 0, which the clamp raises to 1: 100 x 1.
void fitted_size(int width, int height, int room_width, int room_height, int &out_width,
                 int &out_height)
{
    if (width <= room_width && height <= room_height) {
        out_width = width;
        out_height = height;
        return;
    }
    const double scale = std::min(static_cast<double>(room_width) / width,
                                  static_cast<double>(room_height) / height);
    out_width = std::clamp(static_cast<int>(std::lround(width * scale)), 1, room_width);
    out_height = std::clamp(static_cast<int>(std::lround(height * scale)), 1, room_height);
}

RgbImage scaled(const RgbImage &image, int width, int height)
{
    // An unchanged size returns a copy with no filtering.
    if (width == image.width && height == image.height)
        return image;
    RgbImage out;
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<size_t>(width) * height * 3);
    // Stride 0 tells stb the rows are packed, 3 channels with no alpha. The sRGB call lets stb
    // convert to linear light and back.
    stbir_resize_uint8_srgb(image.rgb.data(), image.width, image.height, 0, out.rgb.data(), width,
                            height, 0, 3, STBIR_ALPHA_CHANNEL_NONE, 0);
    return out;
}

const char *form_name(Form form)
{
    switch (form) {
    case Form::kBmp24:
        return "24-bit BMP";
    case Form::kBmp16:
        return "16-bit BMP (5-5-5)";
    case Form::kBmp16Dithered:
        return "16-bit BMP (5-5-5, dithered)";
    case Form::kBmp8:
        return "8-bit BMP (palette of the shown colours)";
    case Form::kJpeg:
        return "baseline JPEG (shown in 128 colours)";
    }
    // Reached only for a value outside the enum.
    return "?";
}

const char *form_extension(Form form)
{
    return form == Form::kJpeg ? ".jpg" : ".bmp";
}

std::vector<uint8_t> bmp24_file(const RgbImage &image)
{
    const size_t stride = stride_of(image.width, 24);
    std::vector<uint8_t> out = bmp_headers(image, 24, 0, 0, 0, stride * image.height);
    // The bottom row is written first to match the positive height. Each pixel is written as B, G,
    // R.
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t *p = pixel(image, x, y);
            out.insert(out.end(), {p[2], p[1], p[0]});
        }
        out.resize(out.size() + stride - image.width * 3, 0);
    }
    return out;
}

std::vector<uint8_t> bmp16_file(const RgbImage &image, bool dithered)
{
    // The graphics core's 16-bit pixels are 5-5-5, and a 5-bit level L is
    // shown as L << 3 (0 to 248): each channel goes to the nearest shown
    // value. Floyd-Steinberg passes each pixel's error on to its
    // neighbours, so smooth shades keep their average colour instead of
    // breaking into bands.
    const float spread = dithered ? 1.f : 0.f;
    const int w = image.width, h = image.height;
    // Each row holds w + 2 slots of 3 channels, shifted by one. Pixel x reads slot x + 1; its
    // right neighbour is x + 2; below-left, below and below-right are x, x + 1 and x + 2. So no
    // neighbour index falls outside the row. Without dithering spread is 0 and every error stays
    // 0.
    std::vector<float> error_now((w + 2) * 3, 0.f), error_next((w + 2) * 3, 0.f);
    std::vector<uint16_t> words(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        std::fill(error_next.begin(), error_next.end(), 0.f);
        for (int x = 0; x < w; ++x) {
            const uint8_t *p = pixel(image, x, y);
            unsigned channel[3];
            for (int c = 0; c < 3; ++c) {
                const float want = std::clamp(p[c] + error_now[(x + 1) * 3 + c], 0.f, 255.f);
                // Examples: 200 / 8 = 25 is shown as 200; 255 / 8 = 31.875 rounds to 32 and is
                // capped at 31, shown as 248.
                const int level = std::min(31, static_cast<int>(std::lround(want / 8.f)));
                channel[c] = static_cast<unsigned>(level);
                const float e = (want - static_cast<float>(level << 3)) * spread;
                error_now[(x + 2) * 3 + c] += e * 7 / 16;
                error_next[x * 3 + c] += e * 3 / 16;
                error_next[(x + 1) * 3 + c] += e * 5 / 16;
                error_next[(x + 2) * 3 + c] += e * 1 / 16;
            }
            // Red goes in bits 10-14, green in 5-9 and blue in 0-4. The top bit stays 0.
            words[static_cast<size_t>(y) * w + x] =
                static_cast<uint16_t>(channel[0] << 10 | channel[1] << 5 | channel[2]);
        }
        // The next row's errors become current, and the old current buffer is cleared at the start
        // of the next row.
        std::swap(error_now, error_next);
    }
    const size_t stride = stride_of(w, 16);
    std::vector<uint8_t> out = bmp_headers(image, 16, 0, 0, 0, stride * h);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x)
            put16(out, words[static_cast<size_t>(y) * w + x]);
        out.resize(out.size() + stride - w * 2, 0);
    }
    return out;
}

std::vector<uint8_t> bmp8_file(const RgbImage &image, int screen_depth)
{
    // On a 16-bit screen each colour is first rounded to the nearest the
    // screen shows (5 bits a channel, shown as L << 3), which the palette
    // then holds exactly: fewer colours, and none cut down when drawn.
    const auto shown = [&](uint8_t c) {
        // (c + 4) / 8 rounds to the nearest level: 251 gives 31 (248), and 3 gives 0.
        return screen_depth == 16 ? static_cast<uint32_t>(std::min(31, (c + 4) / 8) << 3)
                                  : static_cast<uint32_t>(c);
    };
    const auto key_of = [&](const uint8_t *p) {
        // The key packs red into bits 16-23, green into 8-15 and blue into 0-7. Two pixels the
        // screen shows alike therefore share one entry.
        return shown(p[0]) << 16 | shown(p[1]) << 8 | shown(p[2]);
    };
    std::map<uint32_t, uint8_t> palette;
    for (size_t i = 0; i < image.rgb.size(); i += 3) {
        const uint32_t key = key_of(&image.rgb[i]);
        if (palette.count(key) == 0) {
            // A 257th distinct colour ends the encoding with an empty result. choose_form treats
            // that as a form not made, not as a failure.
            if (palette.size() == 256)
                return {};
            // The size before insertion is the new index, so indices 0 to 255 follow the order
            // colours first appear.
            palette.emplace(key, static_cast<uint8_t>(palette.size()));
        }
    }
    const size_t stride = stride_of(image.width, 8);
    const uint32_t colours = static_cast<uint32_t>(palette.size());
    std::vector<uint8_t> out =
        bmp_headers(image, 8, 0, 4 * colours, colours, stride * image.height);
    std::vector<uint8_t> entries(4 * colours, 0);
    for (const auto &[key, index] : palette) {
        // The low byte of the key is blue, so each entry is stored blue, green, red, 0, the BMP
        // palette order.
        entries[index * 4] = static_cast<uint8_t>(key);
        entries[index * 4 + 1] = static_cast<uint8_t>(key >> 8);
        entries[index * 4 + 2] = static_cast<uint8_t>(key >> 16);
    }
    out.insert(out.end(), entries.begin(), entries.end());
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t *p = pixel(image, x, y);
            // Every key was inserted by the first pass, so this lookup never adds an entry.
            out.push_back(palette[key_of(p)]);
        }
        out.resize(out.size() + stride - image.width, 0);
    }
    return out;
}

std::vector<uint8_t> jpeg_file(const RgbImage &image, int quality)
{
    // In memory, a picture of checked size: libjpeg has no cause to fail.
    const image_writers::SampleImage samples{image.width, image.height, 3, image.rgb};
    image_writers::JpegForm form;
    form.quality = quality;
    return image_writers::jpeg_file(samples, JCS_RGB, form);
}

bool shown_on_screen(const std::vector<uint8_t> &file, int depth, RgbImage &shown)
{
    const int fd = memory_file(file);
    if (fd < 0)
        return false;
    // The loader takes a path. Opening /proc/self/fd/N opens the memory file afresh, from its
    // start, so the descriptor can be closed once loading is done.
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    gx_dc *picture = image_loader::load_image(path.c_str());
    close(fd);
    if (picture == nullptr)
        return false;
    gx_dc *screen = gx_bmp_create(picture->width, picture->height, depth, 0);
    if (screen == nullptr) {
        image_loader::close_image(picture);
        return false;
    }
    // Drawing onto a bitmap of the layout's depth applies the same reduction a screen of that
    // depth would.
    gx_bitblt(screen, 0, 0, picture, 0, 0, picture->width, picture->height);
    shown.width = screen->width;
    shown.height = screen->height;
    shown.rgb.resize(static_cast<size_t>(shown.width) * shown.height * 3);
    uint8_t p[4];
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            // For each pixel, the first three of the four bytes get_pixel writes are stored.
            screen->get_pixel(screen, x, y, p);
            std::memcpy(&shown.rgb[(static_cast<size_t>(y) * shown.width + x) * 3], p, 3);
        }
    gx_bmp_close(screen);
    image_loader::close_image(picture);
    return true;
}

// Mean squared error over every channel byte, turned into decibels. For example, an error of 1 per
// byte gives 10 * log10(65025) = 48.1 dB. No difference at all, or an empty a, gives 99.
double psnr(const RgbImage &a, const RgbImage &b)
{
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i) {
        const double d = static_cast<double>(a.rgb[i]) - b.rgb[i];
        sum += d * d;
    }
    if (sum == 0 || a.rgb.empty())
        return 99.0;
    const double mse = sum / static_cast<double>(a.rgb.size());
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

Choice choose_form(const RgbImage &picture, int screen_depth, Family family, std::string &why)
{
    Choice choice;
    // A file that is empty was not made and is skipped. A file the reader refuses sets why from
    // gx_error_code and returns false; the short-circuit && then stops any further forms being
    // made.
    const auto add = [&](Form form, std::vector<uint8_t> file) {
        if (file.empty())
            return true;
        RgbImage shown;
        if (!shown_on_screen(file, screen_depth, shown)) {
            why = std::string("the device's reader refuses the ") + form_name(form) +
                  " made of it: " + image_loader::error_text(gx_error_code);
            return false;
        }
        choice.candidates.push_back({form, std::move(file), psnr(picture, shown)});
        return true;
    };
    bool ok = true;
    if (family != Family::kJpeg) {
        ok = ok && add(Form::kBmp24, bmp24_file(picture));
        ok = ok && add(Form::kBmp16, bmp16_file(picture, false));
        ok = ok && add(Form::kBmp16Dithered, bmp16_file(picture, true));
        ok = ok && add(Form::kBmp8, bmp8_file(picture, screen_depth));
    }
    if (family != Family::kBmp)
        ok = ok && add(Form::kJpeg, jpeg_file(picture));
    // On failure candidates is left empty, so callers must check it before calling best().
    if (!ok) {
        choice.candidates.clear();
        return choice;
    }
    // PSNR never falls below 0 dB, because the error of a byte is at most 255, so 0 is a safe
    // start.
    double best = 0;
    for (const Candidate &c : choice.candidates)
        best = std::max(best, c.psnr);
    size_t chosen = 0;
    bool any = false;
    for (size_t i = 0; i < choice.candidates.size(); ++i) {
        const Candidate &c = choice.candidates[i];
        if (c.psnr < best - kCloseEnoughDb)
            continue;
        // Among forms within kCloseEnoughDb of the best, the smallest file wins. With <=, a later
        // form of equal size replaces an earlier one, so the dithered 16-bit form beats the plain
        // one. For example, with a best of 45.2 dB, only forms at 44.7 dB or more take part.
        if (!any || c.file.size() <= choice.candidates[chosen].file.size())
            chosen = i;
        any = true;
    }
    choice.chosen = chosen;
    return choice;
}

} // namespace picture_fit
