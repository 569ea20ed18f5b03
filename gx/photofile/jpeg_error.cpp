// ima_jpeg_error_exit: libjpeg's fatal errors end the load by a long jump.
#include "gx/photofile/jpeg_error.h"
#include "gx/photofile/photofile.h"

using photofile::JpegErrorRecord;

extern "C" void ima_jpeg_error_exit(j_common_ptr cinfo)
{
    // The message is formatted, as libjpeg expects of an error exit, and
    // dropped: the caller learns of the failure from gx_error_code.
    char message[200];
    static_assert(JMSG_LENGTH_MAX <= sizeof message, "room for any libjpeg message");
    (*cinfo->err->format_message)(cinfo, message);

    auto *record = reinterpret_cast<JpegErrorRecord *>(cinfo->err);
    std::longjmp(record->jump, 1);
}
