// preview.h - --render: every word page the device reads drawn as its
// screen shows it (page-N.png, N counting across chapters, with the data
// set's icon sheet), overview sheets of each chapter's pages
// (chapter-C-P.png), one HTML page per part of a chapter (chapter-C-P.html,
// at most 40 word pages each) and index.html, which opens with the summary
// and the list of the pages and files with problems (preview_html.h). The
// files of an earlier run that this run does not write again are removed
// (preview_files.h).
#ifndef TOOLS_STUDYCHECK_PREVIEW_H
#define TOOLS_STUDYCHECK_PREVIEW_H

#include "tools/page_renderer/picture_cache.h"
#include "tools/studycheck/check/data_folder.h"
#include "tools/studycheck/preview/output_dir.h"
#include "tools/studycheck/check/report.h"
#include "tools/studycheck/check/study_checks.h"

#include <string>

namespace studycheck {

// Renders set into out, showing the problems of report and the summary
// line. The pictures come from pictures (which the checks filled, and
// whose loader reads through folder: data_pictures.h), the icon sheet
// through folder; nothing is opened by name. Shows a progress line on
// standard error when that is a terminal. Returns false when a file cannot
// be written, after saying so on standard error.
bool write_preview(const StudySet &set, const Report &report, const std::string &summary,
                   const DataFolder &folder, pages::PictureCache &pictures, OutputDir &out);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_PREVIEW_H
