// picture_checks.h - the pictures word pages name, loaded once each with
// the device's readers (chosen by the file's first bytes, as the demo and
// gxtool do), examined (picture_examination) and checked against their
// place on the page. A name not found gets a "did you mean" when its folder
// holds a name close to it.
//
// Each picture is opened once through the data folder (confined to it, a
// regular file of at most kMaxPictureBytes) and read once, into anonymous
// memory; the readers and the examination read that copy, so that the BMP
// reader, which opens its file for writing first, never opens the data.
// Given the preview's picture cache, the checks hand it each picture they
// decoded (and each name that gave no file), so that --render reads and
// decodes each picture once per run (data_pictures.h loads the others the
// same way).
#ifndef TOOLS_STUDYCHECK_PICTURE_CHECKS_H
#define TOOLS_STUDYCHECK_PICTURE_CHECKS_H

#include "gx/dibfile/dibfile.h"
#include "tools/page_renderer/picture_cache.h"
#include "tools/studycheck/check/data_folder.h"
#include "tools/studycheck/check/report.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace studycheck {

// The largest picture file the readers take in full: file and info headers
// of at most 14 + 124 bytes, the largest palette, the largest pixel buffer
// (256.3 MiB). A JPEG of the largest size is smaller.
constexpr std::uint64_t kMaxPictureBytes =
    14 + 124 + 4ull * GX_MAX_PALETTE_ENTRIES + GX_MAX_PIXEL_BYTES;

class PictureChecks {
public:
    // keep, when not null, takes the pictures decoded (by their names).
    explicit PictureChecks(const DataFolder &folder, pages::PictureCache *keep = nullptr)
        : folder_(folder), keep_(keep)
    {
    }
    // Reports the problems of picture (a name relative to the data
    // directory) at line of file. Returns false when the name leads out of
    // the data folder (it was not opened).
    bool check(Report &report, const std::string &file, LineNumber line,
               const std::string &picture);
    const DataFolder &folder() const { return folder_; }
    int count() const { return static_cast<int>(found_.size()); }

private:
    struct Finding {
        bool error;
        std::string text;
        bool in_file = false; // a fault of the file, not of the name: told once
    };
    std::vector<Finding> examine(const std::string &picture);

    const DataFolder &folder_;
    pages::PictureCache *keep_;
    std::map<std::string, std::vector<Finding>> found_;
    std::set<std::string> outside_;
};

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_PICTURE_CHECKS_H
