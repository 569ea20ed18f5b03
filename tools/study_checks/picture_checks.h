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
#ifndef TOOLS_STUDY_CHECKS_PICTURE_CHECKS_H
#define TOOLS_STUDY_CHECKS_PICTURE_CHECKS_H

#include "gx/dibfile/dibfile.h"
#include "tools/page_renderer/picture_cache.h"
#include "tools/study_checks/data_folder.h"
#include "tools/study_checks/report.h"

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

// Each picture file is examined once per run, keyed by the file it is
// (device and inode), whatever spelling of its name or of its folder leads
// to it; each name is walked once. A fault of the file is told in full at
// the first line that names it; every later line that shows it gets a
// short reference to that message, so that the preview's page says so
// too; up to kMostReferences a picture (the report's own limit for a
// file), after which the rest are counted in one line (finish), as a
// compiler stops listing after a number of errors.
constexpr std::uint64_t kMostReferences = kMostListed;

class PictureChecks {
public:
    // keep, when not null, takes the pictures decoded (by their names).
    explicit PictureChecks(const DataFolder &folder, pages::PictureCache *keep = nullptr)
        : folder_(folder), keep_(keep)
    {
    }
    // Reports the problems of picture (a name relative to the data
    // directory), shown in place slot (0..3) of a page, at line of file.
    // Returns false when the name leads out of the data folder (it was not
    // opened).
    bool check(Report &report, const std::string &file, LineNumber line,
               const std::string &picture, int slot);
    // Reports the references left out.
    void finish(Report &report);
    const DataFolder &folder() const { return folder_; }
    // Distinct pictures checked: each file once, each name that gave none.
    std::uint64_t count() const { return examined_.size(); }

private:
    struct Finding {
        bool error;
        std::string text;
        bool in_file = false; // a fault of the file, not of the name: told once
    };
    struct Examined {
        std::vector<Finding> findings;
        bool outside = false;
        bool faulty = false;      // an error of the file was found
        int width = 0, height = 0; // as decoded; 0 when it was not
        std::string picture;      // its name as first named
        std::string shown;        // "picture NAME" as first named
        std::string first_file;   // where it was first named
        LineNumber first_line = 0;
        bool told_place[4] = {};  // its size against the place of each slot
        // Where its size against the place of each slot was told (0: it
        // fits), and whether as an error (it covers a text of the page).
        LineNumber place_line[4] = {};
        std::string place_file[4];
        bool place_error[4] = {};
        std::uint64_t references = 0;
        std::uint64_t unlisted = 0;
    };
    Examined examine(const std::string &picture, const DataFile &file);
    void tell_size(Report &report, Examined &e, const std::string &file, LineNumber line,
                   int slot);
    void refer(Report &report, Examined &e, const std::string &file, LineNumber line,
               LineNumber told_at, const std::string &told_in, bool error = true);

    const DataFolder &folder_;
    pages::PictureCache *keep_;
    std::map<std::string, std::string> keys_; // picture name -> key of examined_
    std::map<std::string, Examined> examined_;
    std::map<std::string, std::string> first_name_; // key -> the name it was decoded under
};

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_PICTURE_CHECKS_H
