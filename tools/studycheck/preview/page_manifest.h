// page_manifest.h - the pages an earlier run drew, and from what: OUTDIR's
// "studycheck-pages.txt" lists, under a signature line, one
// "page-N.png SIZE DIGEST" line a page (page_digest.h). A page is kept only
// when its digest is the same and the folder still holds a regular file of
// that name and size; anything else is drawn again.
//
// The list on disk never vouches for a page being drawn: before a run
// draws anything it writes the list of the pages it keeps, and the full
// list once it is done, so a run that stops half way leaves the pages it
// did not finish to be drawn again.
#ifndef TOOLS_STUDYCHECK_PAGE_MANIFEST_H
#define TOOLS_STUDYCHECK_PAGE_MANIFEST_H

#include "tools/studycheck/preview/output_dir.h"

#include <map>
#include <string>

namespace studycheck {

constexpr const char *kPageManifest = "studycheck-pages.txt";

class PageManifest {
public:
    // Reads the list of the previous run, if the folder holds one.
    explicit PageManifest(OutputDir &out);

    // Whether name is the page drawn from digest, by an earlier run.
    bool current(const std::string &name, const std::string &digest) const;
    // Notes name as drawn from digest, size bytes long.
    void record(const std::string &name, const std::string &digest, long long size);
    // Writes the pages recorded so far. False (error() of the folder
    // saying why) when it cannot be written; a file of that name that
    // studycheck did not write is left as it is, and nothing is recorded.
    bool save();

private:
    struct Entry {
        long long size;
        std::string digest;
    };
    OutputDir &out_;
    bool ours_ = true; // no file of that name, or one studycheck wrote
    std::map<std::string, Entry> before_;
    std::map<std::string, Entry> now_;
};

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_PAGE_MANIFEST_H
