// picture_checks.h - the pictures word pages name, loaded once each with
// the device's readers (chosen by the file's first bytes, as the demo and
// gxtool do), read to their end (picture_facts) and checked against their
// place on the page. A name not found gets a "did you mean" when its folder
// holds a name close to it.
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
        bool in_file = false; // a fault of the file, not of the name: told once
    };
    std::map<std::string, std::vector<Finding>> found_;
};

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_PICTURE_CHECKS_H
