// Remembering the files of a preview run, and removing those of the
// previous run that this one did not write again.
#include "tools/studycheck/preview/preview_files.h"

#include <fstream>
#include <regex>

#include <sys/stat.h>
#include <unistd.h>

namespace studycheck {

namespace {

// The first line of the list, so that a file of that name that studycheck
// did not write is never taken for one.
const char kSignature[] =
    "# files written by studycheck --render; the next run removes those it does not write again";

} // namespace

bool preview_file_name(const std::string &name)
{
    static const std::regex own("index\\.html|page-[1-9][0-9]{0,9}\\.png|"
                                "chapter--?[0-9]{1,10}-[1-9][0-9]{0,9}\\.(png|html)");
    return std::regex_match(name, own);
}

PreviewFiles::PreviewFiles(OutputDir &out) : out_(out)
{
    const std::string path = out_.path() + "/" + kPreviewFileList;
    struct stat facts;
    if (lstat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode))
        return;
    std::ifstream list(path);
    std::string line;
    if (!std::getline(list, line) || line != kSignature)
        return;
    while (std::getline(list, line))
        if (preview_file_name(line))
            before_.insert(line);
}

bool PreviewFiles::finish()
{
    for (const std::string &name : before_) {
        if (now_.count(name) != 0)
            continue;
        const std::string path = out_.path() + "/" + name;
        struct stat facts;
        if (lstat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode))
            unlink(path.c_str());
    }
    std::string text = std::string(kSignature) + "\n";
    for (const std::string &name : now_)
        text += name + "\n";
    return out_.write_text(kPreviewFileList, text);
}

} // namespace studycheck
