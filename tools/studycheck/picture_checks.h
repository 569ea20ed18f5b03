// picture_checks.h - the pictures word pages name, loaded once each with
// the device's readers (chosen by the file's first bytes, as the demo and
// gxtool do) and checked against their place on the page.
#ifndef TOOLS_STUDYCHECK_PICTURE_CHECKS_H
#define TOOLS_STUDYCHECK_PICTURE_CHECKS_H

#include "tools/studycheck/report.h"

#include <map>
#include <string>
#include <vector>

namespace studycheck {

class PictureChecks {
public:
    // Reports the problems of picture (a name relative to the data
    // directory) at line of file.
    void check(Report &report, const std::string &file, int line, const std::string &picture);
    int count() const { return static_cast<int>(found_.size()); }

private:
    struct Finding {
        bool error;
        std::string text;
    };
    std::map<std::string, std::vector<Finding>> found_;
};

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_PICTURE_CHECKS_H
