// test_canvas.h - a device context that records what is drawn into it.
//
// The context has only its sizes, a foreground colour and a set_pixel slot;
// gx_set_pixel clips to the sizes and then calls the slot, which notes the
// pixel here. Pictures of the canvas are strings, one line per row, '#' for
// a drawn pixel and '.' for an untouched one.
#ifndef TESTS_GX_TEST_CANVAS_H
#define TESTS_GX_TEST_CANVAS_H

#include "gx/core/gx_core.h"
#include "gx/gx_dc.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

struct RecordingCanvas {
    static constexpr int kMaxWidth = 160;
    static constexpr int kMaxHeight = 160;

    gx_dc dc;         // first, so that the slot finds the canvas
    int calls;        // set_pixel calls
    int outside;      // calls for points outside the context (none expected)
    int wrong_colour; // calls with another colour than the foreground
    uint8_t ink[kMaxHeight][kMaxWidth];

    // A zero-filled canvas of the given size with a recognisable foreground.
    static void init(RecordingCanvas &canvas, int width, int height)
    {
        canvas = RecordingCanvas{};
        canvas.dc.width = width;
        canvas.dc.height = height;
        canvas.dc.set_pixel = &record;
        gx_color(&canvas.dc.fg_color, 12, 34, 56, 255);
        gx_color(&canvas.dc.bg_color, 0, 0, 0, 255);
    }

    static void record(gx_dc *dc, int32_t x, int32_t y, gx_rgba colour)
    {
        RecordingCanvas &canvas = *reinterpret_cast<RecordingCanvas *>(dc);
        ++canvas.calls;
        if (x < 0 || y < 0 || x >= dc->width || y >= dc->height || x >= kMaxWidth ||
            y >= kMaxHeight) {
            ++canvas.outside;
            return;
        }
        const gx_rgba fg = dc->fg_color;
        if (colour.red != fg.red || colour.green != fg.green || colour.blue != fg.blue ||
            colour.alpha != fg.alpha)
            ++canvas.wrong_colour;
        canvas.ink[y][x] = 1;
    }

    // Rows top..top+rows-1, columns left..left+columns-1.
    std::string picture(int left, int top, int columns, int rows) const
    {
        std::string text;
        for (int y = top; y < top + rows; ++y) {
            for (int x = left; x < left + columns; ++x)
                text += ink[y][x] ? '#' : '.';
            text += '\n';
        }
        return text;
    }

    std::string picture() const { return picture(0, 0, dc.width, dc.height); }

    int inked(int left, int top, int columns, int rows) const
    {
        int count = 0;
        for (int y = top; y < top + rows; ++y)
            for (int x = left; x < left + columns; ++x)
                count += ink[y][x];
        return count;
    }

    int inked() const { return inked(0, 0, dc.width, dc.height); }
};

static_assert(std::is_standard_layout<RecordingCanvas>::value,
              "the slot casts the context to its canvas");

// Lines joined with newlines, each ending with one, as RecordingCanvas::picture makes them.
inline std::string lines(std::initializer_list<const char *> rows)
{
    std::string text;
    for (const char *row : rows)
        text += std::string(row) + '\n';
    return text;
}

#endif // TESTS_GX_TEST_CANVAS_H
