// context_ptr.h - a bitmap context of dibfile owned by the test: closed
// with gx_bmp_close when the pointer goes.
#ifndef TESTS_GX_CONTEXT_PTR_H
#define TESTS_GX_CONTEXT_PTR_H

#include "gx/dibfile/dibfile.h"

#include <memory>

namespace gxtest {

struct ContextCloser {
    void operator()(gx_dc *dc) const { gx_bmp_close(dc); }
};
using ContextPtr = std::unique_ptr<gx_dc, ContextCloser>;

} // namespace gxtest

#endif // TESTS_GX_CONTEXT_PTR_H
