// preview.h - --render: every word page the device reads drawn as its
// screen shows it (page-N.png, N counting across chapters), overview sheets
// of each chapter's pages (chapter-C-S.png, at most 40 pages a sheet, C the
// chapter's index), and index.html, which shows the sheets and each page
// with its problems beside it. Plain HTML with relative links: it opens from
// the folder in any browser.
#ifndef TOOLS_STUDYCHECK_PREVIEW_H
#define TOOLS_STUDYCHECK_PREVIEW_H

#include "tools/studycheck/output_dir.h"
#include "tools/studycheck/report.h"
#include "tools/studycheck/study_checks.h"

#include <string>

namespace studycheck {

// Renders set into out, showing the problems of report and the summary
// line. Shows a progress line on standard error when that is a terminal.
// Returns false when a file cannot be written, after saying so on standard
// error.
bool write_preview(const StudySet &set, const Report &report, const std::string &summary,
                   OutputDir &out);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_PREVIEW_H
