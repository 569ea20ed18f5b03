// fit_forms.h - a picture scaled into its place and put in the form the
// device shows best on its screen.
//
// The picture is scaled (never enlarged) to fit the place, keeping its
// proportions, with stb_image_resize (Mitchell filter when shrinking, in
// linear light). Then each form the device reads is made and shown as the
// device would show it: the file decoded by the device's own readers
// (dibfile, photofile; a JPEG in at most 128 colours) and drawn on a screen
// of the layout's depth. The form chosen is the one whose shown picture is
// closest to the scaled picture (PSNR); forms within kCloseEnoughDb of the
// best count as equal, and of those the smallest file wins (of two of one
// size, the dithered one: its shades do not break into bands). The forms:
//   - a 24-bit BMP;
//   - a 16-bit BMP (5-5-5, the graphics core's 16-bit pixels), each colour
//     rounded to the nearest the 16-bit screen shows;
//   - the same dithered (Floyd-Steinberg): smooth shades keep their
//     average colour;
//   - an 8-bit BMP, when the scaled picture has at most 256 colours as the
//     screen shows them (a drawing, a gray photo on a 16-bit screen): a
//     palette of exactly those, no dithering needed;
//   - a baseline JPEG (quality 90), shown by the device in 128 colours.
// A caller that wants one family (an output named .bmp or .jpg) restricts
// the choice to it.
#ifndef TOOLS_PICTURE_FIT_FIT_FORMS_H
#define TOOLS_PICTURE_FIT_FIT_FORMS_H

#include "tools/picture_fit/source_picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace picture_fit {

constexpr double kCloseEnoughDb = 0.5;

// The size a width x height picture takes in a room x room_height place:
// scaled down to fit, proportions kept, at least 1 x 1; unchanged when it
// fits already.
void fitted_size(int width, int height, int room_width, int room_height, int &out_width,
                 int &out_height);

// The picture scaled to width x height with stb_image_resize.
RgbImage scaled(const RgbImage &image, int width, int height);

enum class Form { kBmp24, kBmp16, kBmp16Dithered, kBmp8, kJpeg };
// "24-bit BMP", "16-bit BMP (5-5-5)", "16-bit BMP (5-5-5, dithered)",
// "8-bit BMP (palette of the shown colours)",
// "baseline JPEG (shown in 128 colours)".
const char *form_name(Form form);
// ".bmp" or ".jpg".
const char *form_extension(Form form);

enum class Family { kAny, kBmp, kJpeg };

struct Candidate {
    Form form;
    std::vector<uint8_t> file; // the bytes to write
    double psnr;               // of the shown picture against the scaled one, dB
};

struct Choice {
    std::vector<Candidate> candidates; // every form made, in the order above
    size_t chosen = 0;
    const Candidate &best() const { return candidates[chosen]; }
};

// Makes the forms of family for the scaled picture, shows each on a screen
// of screen_depth bits (16, 24 or 32) through the device's readers, and
// chooses. why is set and the result empty when a form cannot be shown.
Choice choose_form(const RgbImage &picture, int screen_depth, Family family, std::string &why);

// What a screen of depth bits shows of a picture file, read by the
// device's readers: its pixels as RGB. False when the readers refuse it.
bool shown_on_screen(const std::vector<uint8_t> &file, int depth, RgbImage &shown);

// PSNR of b against a (same size), in dB; 99 for identical pictures.
double psnr(const RgbImage &a, const RgbImage &b);

// Encoders of the forms.
std::vector<uint8_t> bmp24_file(const RgbImage &image);
std::vector<uint8_t> bmp16_file(const RgbImage &image, bool dithered);
// Empty when the picture has more than 256 colours as a screen of
// screen_depth bits shows them.
std::vector<uint8_t> bmp8_file(const RgbImage &image, int screen_depth);
std::vector<uint8_t> jpeg_file(const RgbImage &image, int quality = 90);

} // namespace picture_fit

#endif // TOOLS_PICTURE_FIT_FIT_FORMS_H
