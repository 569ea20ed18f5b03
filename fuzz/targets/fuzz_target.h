// fuzz_target.h - the entry functions of the fuzz targets.
//
// Each target's body is one function that takes an input as libFuzzer hands
// it over, feeds it to one reader and checks what comes back. The same
// function is called by the libFuzzer binary (fuzz/libfuzzer_entry.cpp) and
// by the replay test of the normal suite (tests/fuzz_replay/), so a found
// input replays exactly as it was found. Each returns 0.
#ifndef FUZZ_TARGETS_FUZZ_TARGET_H
#define FUZZ_TARGETS_FUZZ_TARGET_H

#include <cstddef>
#include <cstdint>

// gx_bmp_open on the input as a file, then the pixel operations of the context.
int fuzz_bmp_open(const uint8_t *data, size_t size);
// gx_jpg_open on the input as a file, then the pixel operations of the context.
int fuzz_jpg_open(const uint8_t *data, size_t size);
// gx_png_open on the input as a file, then the pixel operations of the context.
int fuzz_png_open(const uint8_t *data, size_t size);
// The host layer's picture examination on the input as a file, every reader
// of gxtool allowed; what it says of the file.
int fuzz_picture_examination(const uint8_t *data, size_t size);
// The input as a font file: gx_set_font, then gx_text_out through the glyph cache.
int fuzz_text_out(const uint8_t *data, size_t size);
// _fread_quizdeck on the input as a word page file; the queue it fills.
int fuzz_fread_quizdeck(const uint8_t *data, size_t size);
// wp_chapter_create on the input as a key=value chapter index; the list.
int fuzz_chapter_create(const uint8_t *data, size_t size);
// wp_chapter_create2 on the input as a tab-separated chapter index; the list.
int fuzz_chapter_create2(const uint8_t *data, size_t size);
// _fread_chapter on the input, compared with a count made here.
int fuzz_fread_chapter(const uint8_t *data, size_t size);
// page_layout::parse_layout on the input as a page layout file; an accepted
// layout keeps every place on its screen, a refusal names its place.
int fuzz_page_layout(const uint8_t *data, size_t size);
// studycheck's line scan (causes of a whole file, lines, records, line
// checks, tab-separated entries) on the input as bytes.
int fuzz_studycheck_lines(const uint8_t *data, size_t size);
// studycheck's chapter checks on the input as chapters.idx and chapters.tsv.
int fuzz_studycheck_chapters(const uint8_t *data, size_t size);

namespace fuzz {

// Ends the process with a message on standard error when a reader's result
// breaks what its interface promises; libFuzzer reports it as a crash.
void check(bool holds, const char *what);

} // namespace fuzz

#endif // FUZZ_TARGETS_FUZZ_TARGET_H
