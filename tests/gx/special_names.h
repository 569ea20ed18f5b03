// special_names.h - names that hold no regular file (FIFOs with and without
// a writer, a folder, /dev/null), and a reader's call on one of them made in
// a child process under a watchdog, so that a call that waits for ever fails
// its test instead of blocking the suite.
#ifndef TESTS_GX_SPECIAL_NAMES_H
#define TESTS_GX_SPECIAL_NAMES_H

#include "gx/gx_dc.h"
#include "tests/gx/test_files.h"

#include <functional>
#include <string>
#include <vector>

namespace gxtest {

struct SpecialName {
    std::string what;
    std::string path;
    int error; // the errno a reader leaves when it refuses the name
};

// The names, made in a fresh folder. One FIFO has a writer that never
// writes (held open by this object), so that reading it waits for ever;
// the other has none.
class SpecialNames {
public:
    SpecialNames();
    ~SpecialNames();
    SpecialNames(const SpecialNames &) = delete;
    SpecialNames &operator=(const SpecialNames &) = delete;

    const std::vector<SpecialName> &names() const { return names_; }

private:
    TempDir dir_;
    int silent_writer_ = -1;
    std::vector<SpecialName> names_;
};

// How a reader's call went in the child.
struct ChildCall {
    bool returned = false;         // false: it hung (ended by the watchdog) or crashed
    bool context = false;          // it returned a context (closed again)
    int code = 0;                  // gx_error_code after the call
    int error = 0;                 // errno after the call
    bool descriptors_kept = false; // as many descriptors open after as before
};

// Runs call in a child process that the watchdog ends after a while; call
// opens the name, fills in context, code and error, and closes what it
// got. Returns what it filled in, with returned and descriptors_kept.
ChildCall call_in_child(const std::function<void(ChildCall &)> &call);

// A reader's open and close (gx_bmp_open and gx_bmp_close, ...).
using ReaderOpen = gx_dc *(*)(const char *path);
using ReaderClose = void (*)(gx_dc *dc);

// Gives each special name to the reader in a watched child and expects it
// to fail at once with GX_ERR_FILE_OPEN and the name's errno, leaving no
// descriptor open.
void expect_each_refused_at_once(ReaderOpen open, ReaderClose close);

} // namespace gxtest

#endif // TESTS_GX_SPECIAL_NAMES_H
