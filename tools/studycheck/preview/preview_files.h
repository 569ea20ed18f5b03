// preview_files.h - which files of OUTDIR the preview wrote. A run lists
// the files it wrote in "studycheck-files.txt"; the next run into the same
// folder removes those of them it does not write again, so that pages of an
// earlier, longer data set do not stay beside the current ones. Only names
// of the preview's own forms (index.html, page-N.png, chapter-C-P.png,
// chapter-C-P.html) that hold a regular file are removed; anything else in
// the folder is never touched.
#ifndef TOOLS_STUDYCHECK_PREVIEW_FILES_H
#define TOOLS_STUDYCHECK_PREVIEW_FILES_H

#include "tools/studycheck/preview/output_dir.h"

#include <set>
#include <string>

namespace studycheck {

constexpr const char *kPreviewFileList = "studycheck-files.txt";

class PreviewFiles {
public:
    // Reads the list of the previous run, if the folder holds one.
    explicit PreviewFiles(OutputDir &out);

    // Notes that this run wrote name.
    void wrote(const std::string &name) { now_.insert(name); }
    bool written(const std::string &name) const { return now_.count(name) != 0; }

    // Removes the files of the previous run that this one did not write,
    // then writes this run's list. False when the list cannot be written.
    bool finish();

private:
    OutputDir &out_;
    std::set<std::string> before_;
    std::set<std::string> now_;
};

// Whether name is of a form the preview writes.
bool preview_file_name(const std::string &name);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_PREVIEW_FILES_H
