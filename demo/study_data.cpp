// study_data.cpp - the sample study data read through quizdeck and the
// host queue and ordered list.
#include "demo/study_data.h"

#include "content/olist.h"
#include "content/queue.h"
#include "tools/study_records/study_records.h"

#include <cstdio>
#include <cstring>

namespace demo {
namespace {

// A title of the tab-separated form keeps its CR; print it without.
std::string printable(const char *title)
{
    std::string s(title);
    if (!s.empty() && s.back() == '\r')
        s.pop_back();
    return s;
}

std::vector<wp_chapter> chapters_of(List *list)
{
    std::vector<wp_chapter> out = study_records::copy_chapters(list);
    destroyList(list);
    return out;
}

// The word pages of one file: printed through wp_page_print from one
// reading, taken out of the queue for rendering from another.
std::vector<wp_page> read_pages(const std::string &path)
{
    std::printf("Word pages of %s:\n", path.c_str());
    Queue *printed = wp_page_create(path.c_str());
    wp_page_print(printed);
    destroyQueue(printed);

    Queue *queue = wp_page_create(path.c_str());
    std::vector<wp_page> pages = study_records::take_pages(queue);
    destroyQueue(queue);
    return pages;
}

} // namespace

std::vector<Chapter> read_study_data(const std::string &data_dir)
{
    std::vector<wp_chapter> indexed = chapters_of(wp_chapter_create("chapters.idx"));
    std::printf("Chapter index, key=value form (chapters.idx): %zu chapters\n", indexed.size());
    for (const wp_chapter &c : indexed)
        std::printf("  %d: %s  (space %d, path %s, file %s)\n", c.index, c.title, c.space, c.path,
                    c.file);

    std::vector<wp_chapter> tabbed = chapters_of(wp_chapter_create2("chapters.tsv"));
    std::printf("Chapter index, tab-separated form (chapters.tsv): %zu chapters\n", tabbed.size());
    for (const wp_chapter &c : tabbed)
        std::printf("  %d: %s\n", c.index, printable(c.title).c_str());
    std::printf("Lines of chapters.tsv outside comments: %d\n\n",
                _fread_chapter((data_dir + "chapters.tsv").c_str()));

    std::vector<Chapter> chapters;
    for (const wp_chapter &c : indexed)
        chapters.push_back({c, read_pages(data_dir + c.file)});
    return chapters;
}

} // namespace demo
