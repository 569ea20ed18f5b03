// Fuzz target: the host layer's picture examination (sniffing, the readers
// with every kind gxtool reads, the BMP header, one libjpeg pass, the PNG
// reader's own report), as gxtool runs it on a file opened once.
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/scratch_file.h"

#include "tools/picture_examination/picture_examination.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

int fuzz_picture_examination(const uint8_t *data, size_t size)
{
    const fuzz::ScratchFile &file = fuzz::input_as_file(data, size);
    const int fd = open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
    fuzz::check(fd >= 0, "the input file opens");
    gx_dc *dc = nullptr;
    const picture_examination::Examination ex = picture_examination::examine(
        fd, image_loader::Readers::kDeviceAndPng,
        picture_examination::context_loader("/proc/self/fd/" + std::to_string(fd), dc));
    fuzz::check(ex.loaded == (dc != nullptr), "loaded says whether there is a context");
    fuzz::check(ex.loaded || ex.problems.empty() || ex.reader == image_loader::Format::kJpeg,
                "only a JPEG reader's words are problems of a refused file");
    fuzz::check(!ex.loaded || ex.cause.empty(), "a loaded picture has no refusal cause");
    fuzz::check(ex.file_bytes == size, "the file's size is the input's");
    fuzz::check(ex.rows_missing <= ex.rows, "no more rows missing than the picture has");
    fuzz::check(!ex.facts.empty() && ex.facts[0].name == "format", "the format comes first");
    image_loader::close_image(dc);
    close(fd);
    return 0;
}
