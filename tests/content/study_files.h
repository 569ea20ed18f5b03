// Test support for the study content readers: files written into the data
// directory the test build of quizdeck reads from, and the records the
// readers produced, gathered for comparison.
#ifndef TESTS_CONTENT_STUDY_FILES_H
#define TESTS_CONTENT_STUDY_FILES_H

#include "content/quizdeck.h"
#include "tools/study_records/study_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace study_test {

// Lines joined, each followed by CR LF.
std::string crlf(std::initializer_list<std::string> lines);

// The eight value lines of a word page.
std::string page_values(const std::string &query, int ans);

// Everything fn printed on standard output.
std::string printed_by(const std::function<void()> &fn);

// A zero-filled record with the given fields, as the readers leave them.
wp_page make_page(int index, const char *query, const char *path, const char *pic1,
                  const char *pic2, const char *pic3, const char *pic4, int ans, int timeout);
wp_chapter make_chapter(int index, int space, const char *title, const char *path = "",
                        const char *file = "");

// The records the readers handed over, taken as the components' contract
// allows (tools/study_records): every page out of a queue, freed; copies of
// a list's chapters in its order.
using study_records::copy_chapters;
using study_records::take_pages;

struct DestroyQueue {
    void operator()(Queue *queue) const { destroyQueue(queue); }
};
using QueuePtr = std::unique_ptr<Queue, DestroyQueue>;

struct DestroyList {
    void operator()(List *list) const { destroyList(list); }
};
using ListPtr = std::unique_ptr<List, DestroyList>;

// Each test writes its files into the data directory under names of its
// own (tests run in parallel) and removes them when it ends.
class StudyFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes contents to a new file in the data directory; returns its name
    // relative to the directory, padded with 'x' to name_length if shorter.
    std::string write_file(const std::string &contents, std::size_t name_length = 0);
    // Entries of the data directory that exist but are no regular file the
    // readers can open: a directory, a FIFO without a writer (opening it
    // would block) and, when its path fits, a Unix socket. Returns their names.
    std::vector<std::string> make_unopenable();
    // The full path of a name in the data directory.
    static std::string full_path(const std::string &name);

private:
    std::string unique_name(std::size_t length = 0);
    std::vector<std::string> made_;
};

} // namespace study_test

bool operator==(const wp_page &a, const wp_page &b);
bool operator==(const wp_chapter &a, const wp_chapter &b);
void PrintTo(const wp_page &page, std::ostream *out);
void PrintTo(const wp_chapter &chapter, std::ostream *out);

#endif // TESTS_CONTENT_STUDY_FILES_H
