// jpeg_error.h - how a fatal libjpeg error gets back to gx_jpg_open.
//
// libjpeg reports a fatal error by calling its error manager's error_exit,
// which must not return. The decoder's error pointer points at a
// JpegErrorRecord; ima_jpeg_error_exit (jpeg_error.cpp) reaches the record's
// jump buffer through that pointer (the manager is the record's first
// member) and long-jumps back to the setjmp in decode_file
// (jpeg_reader.cpp), the one frame that decodes.
//
// The long jump crosses libjpeg's C frames and lands in C++ code: no frame
// between the setjmp and the error may hold an object with a destructor,
// and nothing may be thrown through libjpeg.
#ifndef GX_PHOTOFILE_JPEG_ERROR_H
#define GX_PHOTOFILE_JPEG_ERROR_H

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

#include <type_traits>

namespace photofile {

struct JpegErrorRecord {
    jpeg_error_mgr manager; // first: the decoder's err points here
    std::jmp_buf jump;      // where ima_jpeg_error_exit lands
};

static_assert(std::is_standard_layout_v<JpegErrorRecord>,
              "the error manager pointer converts to the record");

} // namespace photofile

#endif // GX_PHOTOFILE_JPEG_ERROR_H
