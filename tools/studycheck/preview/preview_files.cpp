// Remembering the files of a preview run, and removing those of the
// previous run that this one did not write again.
#include "tools/studycheck/preview/preview_files.h"

#include <regex>

namespace studycheck {

namespace {

// The first line of the list, so that a file of that name that studycheck
// did not write is never taken for one.
const char kSignature[] =
    "# files written by studycheck --render; the next run removes those it does not write again";

// The longest list worth reading: far more names than a preview writes.
constexpr size_t kMaxListBytes = 16 * 1024 * 1024;

} // namespace

bool preview_file_name(const std::string &name)
{
    static const std::regex own("index\\.html|page-[1-9][0-9]{0,9}\\.png|"
                                "chapter--?[0-9]{1,10}-[1-9][0-9]{0,9}\\.(png|html)");
    return std::regex_match(name, own);
}

PreviewFiles::PreviewFiles(OutputDir &out) : out_(out)
{
    // The list is read from the held folder, never through a link; one
    // longer than any list of the preview's own names is not one.
    std::vector<std::string> lines;
    if (!out_.read_list(kPreviewFileList, kSignature, kMaxListBytes, lines))
        return;
    for (const std::string &line : lines)
        if (preview_file_name(line))
            before_.insert(line);
}

bool PreviewFiles::finish()
{
    // Only regular files of the preview's own name forms, in the held
    // folder, are ever removed.
    for (const std::string &name : before_)
        if (now_.count(name) == 0)
            out_.remove_file(name);
    std::string text = std::string(kSignature) + "\n";
    for (const std::string &name : now_)
        text += name + "\n";
    return out_.write_text(kPreviewFileList, text);
}

} // namespace studycheck
