// Running the device's readers with their standard output captured in an
// anonymous memory file, so that nothing is written to disk and however
// much a reader prints is kept.
#include "tools/studycheck/device_readers.h"

#include "content/olist.h"
#include "content/queue.h"

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace studycheck {

namespace {

// What `read` printed on standard output while it ran, on one line.
template <typename Read>
std::string captured(Read read)
{
    std::fflush(stdout);
    const int memory = memfd_create("studycheck-reader", 0);
    const int saved = memory >= 0 ? dup(STDOUT_FILENO) : -1;
    if (saved < 0 || dup2(memory, STDOUT_FILENO) < 0) {
        if (saved >= 0)
            close(saved);
        if (memory >= 0)
            close(memory);
        read(); // cannot capture: let it print
        return {};
    }
    read();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string said;
    char buffer[4096];
    lseek(memory, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(memory, buffer, sizeof buffer)) > 0;)
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == '\n' && !said.empty())
                said += "; ";
            else if (static_cast<unsigned char>(c) >= ' ')
                said += c;
        }
    close(memory);
    while (said.size() >= 2 && said.compare(said.size() - 2, 2, "; ") == 0)
        said.resize(said.size() - 2);
    return said;
}

void collect_chapter(void *record, void *context)
{
    static_cast<std::vector<wp_chapter> *>(context)->push_back(
        *static_cast<wp_chapter *>(record));
}

} // namespace

PageRead read_word_pages(const std::string &name)
{
    PageRead result{false, {}, {}};
    Queue *queue = createQueue();
    if (queue == nullptr)
        return result;
    result.said = captured([&] { result.ok = _fread_quizdeck(name.c_str(), queue) == 0; });
    while (emptyQueue(queue) == 0) {
        void *record = nullptr;
        if (dequeue(queue, &record) != 0 || record == nullptr)
            break;
        result.pages.push_back(*static_cast<wp_page *>(record));
        std::free(record);
    }
    destroyQueue(queue);
    return result;
}

ChapterRead read_chapters(const std::string &name, bool tab_separated)
{
    ChapterRead result{false, {}, {}};
    List *list = nullptr;
    result.said = captured([&] {
        list = tab_separated ? wp_chapter_create2(name.c_str()) : wp_chapter_create(name.c_str());
    });
    result.ok = list != nullptr;
    if (list != nullptr) {
        walkList(list, collect_chapter, &result.chapters);
        destroyList(list);
    }
    return result;
}

} // namespace studycheck
