// preview.h - --render: every word page the device reads drawn as its
// screen shows it (page-N.png, N counting across chapters, with the data
// set's icon sheet), one HTML page per part of a chapter (chapter-C-P.html,
// at most 40 word pages each, opening with a grid of their thumbnails) and
// index.html, which opens with the summary and the problems grouped by
// cause (preview_html.h). The files of an earlier run that this run does
// not write again are removed (preview_files.h).
//
// A run into a folder that holds an earlier preview draws again only the
// pages whose inputs changed (page_digest.h, page_manifest.h); the others
// are kept as they are. Pages are encoded on `jobs` threads while the next
// ones are drawn; the files are the same whatever their number.
//
// At most kMaxPreviewPages word pages are drawn: the pages past them are
// counted in the index, chapter by chapter, and their problems stay in the
// report. The index lists at most kMaxPreviewChapters chapters and counts
// the rest, whose pages are not drawn. The first file that cannot be
// written ends the run, with one message.
#ifndef TOOLS_STUDYCHECK_PREVIEW_H
#define TOOLS_STUDYCHECK_PREVIEW_H

#include "tools/page_renderer/picture_cache.h"
#include "tools/study_checks/data_folder.h"
#include "tools/studycheck/preview/output_dir.h"
#include "tools/study_checks/report.h"
#include "tools/study_checks/study_checks.h"

#include <string>

namespace studycheck {

// The most word pages one run draws: some 150 MB of pages, a few minutes
// on one core.
constexpr int kMaxPreviewPages = 10000;
// The most chapters the index lists: a chapter index of many small chapters
// (or of one file named again and again) makes an index of a few MB, not
// one that grows with the chapters.
constexpr int kMaxPreviewChapters = 10000;

// Renders set into out, showing the problems of report and the summary
// line. The pictures come from pictures (which the checks filled, and
// whose loader reads through folder: data_pictures.h), the icon sheet
// through folder; nothing is opened by name. Shows a progress line on
// standard error when that is a terminal. Returns false when a file cannot
// be written, after saying so on standard error.
bool write_preview(const StudySet &set, const Report &report, const std::string &summary,
                   const DataFolder &folder, pages::PictureCache &pictures, OutputDir &out,
                   int jobs);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_PREVIEW_H
