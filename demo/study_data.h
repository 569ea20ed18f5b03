// study_data.h - the sample study data as the device's application reads it:
// the chapter index in both of its forms and each chapter's word pages.
#ifndef DEMO_STUDY_DATA_H
#define DEMO_STUDY_DATA_H

#include "content/quizdeck.h"

#include <string>
#include <vector>

namespace demo {

struct Chapter {
    wp_chapter record;          // from the key=value index
    std::vector<wp_page> pages; // from the chapter's word page file
};

// Reads the chapter index (key=value form, "chapters.idx") and each chapter's
// word page file from the data directory, printing what it read: the
// chapters of both index forms and the word pages in the form of
// wp_page_print. Returns the chapters in index order; empty when the index
// cannot be read.
std::vector<Chapter> read_study_data(const std::string &data_dir);

} // namespace demo

#endif // DEMO_STUDY_DATA_H
