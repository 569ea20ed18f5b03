// picture_facts.h - whether a picture file holds the whole picture it
// declares, read to its end independently of the device's readers.
//
// The device's readers accept a BMP whose pixel data ends early and a JPEG
// that libjpeg can only partly decode: they fill what is missing, and
// libjpeg's warnings go bare to standard error. A tool that puts pictures
// in front of a person (studycheck, gxtool) asks here instead:
// examine_picture reads the BMP header and measures the file against it, or
// runs libjpeg over the whole JPEG with its warnings collected as text;
// picture_problems turns the facts into sentences that say what is missing
// and what the device shows in its place.
//
// CapturedStderr holds what the device's own reader prints on standard
// error while it loads (libjpeg's warnings), so that the tool reports each
// with its picture, or drops it when examine_picture already has.
#ifndef TOOLS_PICTURE_FACTS_PICTURE_FACTS_H
#define TOOLS_PICTURE_FACTS_PICTURE_FACTS_H

#include <cstdint>
#include <string>
#include <vector>

namespace picture_facts {

// Chosen by the first bytes, as the image loader chooses the reader.
enum class Format { kBmp, kJpeg };

struct PictureFacts {
    Format format = Format::kBmp;
    bool opened = false;          // a regular file that could be read
    std::uint64_t file_bytes = 0; // its size
    // BMP: the byte where its pixel data starts, and where the data the
    // header declares ends (0 when the header cannot say: too short, or
    // run-length data without a size).
    std::uint64_t data_offset = 0;
    std::uint64_t needed_bytes = 0;
    int bits_per_pixel = 0;
    bool top_down = false;
    // Rows of the picture, and of them the rows whose data the file does
    // not hold (BMP without compression; JPEG of a single scan). For a JPEG
    // ended early in a later scan of several, rows_missing is 0 and
    // ended_in_scan says which scan it was.
    int rows = 0;
    int rows_missing = 0;
    bool ended_early = false; // the data stops before the picture does
    int ended_in_scan = 0;
    // libjpeg's warnings, in the order given, each once.
    std::vector<std::string> warnings;
};

// Reads the file at path to its end. A path that is no regular file, or
// cannot be read, gives opened == false and nothing else.
PictureFacts examine_picture(const char *path);

// What is wrong with the file, each a sentence without the file's name, e.g.
// "the file ends after 18000 of the 160138 bytes its header declares: the
// top 94 of its 120 rows are missing, and the device shows them black".
// Empty when the file holds its whole picture and libjpeg said nothing.
std::vector<std::string> picture_problems(const PictureFacts &facts);

// Standard error redirected into memory from construction until text() or
// destruction. Not nestable; one thread.
class CapturedStderr {
public:
    CapturedStderr();
    ~CapturedStderr();
    CapturedStderr(const CapturedStderr &) = delete;
    CapturedStderr &operator=(const CapturedStderr &) = delete;

    // Restores standard error and returns what was written to it meanwhile.
    std::string text();

private:
    int memory_ = -1;
    int saved_ = -1;
};

} // namespace picture_facts

#endif // TOOLS_PICTURE_FACTS_PICTURE_FACTS_H
