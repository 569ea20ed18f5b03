// init_template.h - --init DIR: a small data set to start from, which
// studycheck checks clean: both forms of the chapter index, one chapter of
// two word pages, their four pictures (BMP and JPEG) and the icon sheet.
//
// It is written only into a new or empty folder, and never over anything:
// every file and folder is created new (O_EXCL), and when one cannot be,
// everything this call created is removed again, so DIR is left as it was
// (a folder that did not exist is removed too). Interrupting signals wait
// until the template is whole or gone.
#ifndef TOOLS_STUDYCHECK_INIT_TEMPLATE_H
#define TOOLS_STUDYCHECK_INIT_TEMPLATE_H

#include <string>

namespace studycheck {

// Writes the template into dir. Returns an empty string on success, else
// what went wrong, naming the path.
std::string write_template(const std::string &dir);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_INIT_TEMPLATE_H
