// The facts common to every picture file, then those of its format.
#include "tools/gxtool/file_facts.h"

#include <sys/stat.h>

namespace gxtool {

// The format line comes first, even when the file cannot then be opened; the size and format lines
// need the open stream, which each reader gets at its start.
void print_file_facts(const char *path, image_loader::FileFormat format)
{
    std::printf("format: %s\n", image_loader::format_name(format));
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr)
        return;
    struct stat st;
    // The size comes from the opened descriptor, so it is the size of the file the reader reads;
    // the line is left out when fstat fails.
    if (fstat(fileno(file), &st) == 0)
        std::printf("file_size: %lld\n", static_cast<long long>(st.st_size));
    switch (format) {
    case image_loader::FileFormat::kBmp:
        print_bmp_facts(file);
        break;
    case image_loader::FileFormat::kJpeg:
        print_jpeg_facts(file);
        break;
    case image_loader::FileFormat::kPng:
        print_png_facts(file);
        break;
    // Any other format gets only the format and size lines.
    default:
        break;
    }
    // Closed here, once the format's reader has returned.
    std::fclose(file);
}

} // namespace gxtool
