/* See target_probes.h. */
#include "tests/target_facts/target_probes.h"

#include <setjmp.h>
#include <stdio.h>
#include <string.h>

#include <jpeglib.h>

/* The error manager comes first, so the cinfo->err pointer can be cast back to the whole record. */
struct probe_error {
    struct jpeg_error_mgr mgr; /* first: libjpeg's pointer is to it */
    jmp_buf escape;
};

static void probe_error_exit(j_common_ptr cinfo)
{
    /* Instead of libjpeg's default error exit, this jumps back to the setjmp in
       probe_jpeg_create_accepts. */
    longjmp(((struct probe_error *)cinfo->err)->escape, 1);
}

int probe_jpeg_create_accepts(int version, size_t structsize)
{
    struct jpeg_decompress_struct cinfo;
    struct probe_error error;
    memset(&cinfo, 0, sizeof cinfo); /* a refused creation leaves no memory manager */
    cinfo.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = probe_error_exit;
    /* setjmp returns nonzero only when it is reached again through probe_error_exit. */
    if (setjmp(error.escape)) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    /* A wrong version or structure size raises an error through error_exit, and control resumes
       above, where the function returns 0. */
    jpeg_CreateDecompress(&cinfo, version, structsize);
    jpeg_destroy_decompress(&cinfo);
    return 1;
}

uint32_t probe_colour_received(gx_rgba colour)
{
    /* For example, {0x11, 0x22, 0x33, 0x44} packs to 0x44332211. */
    return (uint32_t)colour.red | (uint32_t)colour.green << 8 | (uint32_t)colour.blue << 16 |
           (uint32_t)colour.alpha << 24;
}

uint32_t probe_word_received(uint32_t word)
{
    return word;
}
