// Running the device's readers with their standard output captured in an
// anonymous memory file, so that nothing is written to disk and however
// much a reader prints is kept.
#include "tools/study_checks/device_readers.h"

#include "content/olist.h"
#include "content/queue.h"
#include "tools/study_records/study_records.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace studycheck {

namespace {

// What `read` printed on standard output while it ran, on one line. When no
// memory file can be made, what it prints is dropped instead.
template <typename Read>
std::string captured(Read read)
{
    std::fflush(stdout);
    const int memory = memfd_create("studycheck-reader", 0);
    const int sink = memory >= 0 ? memory : open("/dev/null", O_WRONLY);
    const int saved = dup(STDOUT_FILENO);
    const bool redirected = sink >= 0 && saved >= 0 && dup2(sink, STDOUT_FILENO) >= 0;
    read();
    std::fflush(stdout);
    if (redirected)
        dup2(saved, STDOUT_FILENO);
    if (saved >= 0)
        close(saved);
    std::string said;
    if (redirected && memory >= 0) {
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
        while (said.size() >= 2 && said.compare(said.size() - 2, 2, "; ") == 0)
            said.resize(said.size() - 2);
    }
    if (sink >= 0)
        close(sink);
    return said;
}

} // namespace

std::string refusal(const std::string &said)
{
    return said.empty() ? std::string("it is not a readable file")
                        : "the reader says \"" + said + "\"";
}

PageRead read_word_pages(const std::string &name)
{
    PageRead result{false, {}, {}};
    Queue *queue = createQueue();
    if (queue == nullptr)
        return result;
    result.said = captured([&] { result.ok = _fread_quizdeck(name.c_str(), queue) == 0; });
    result.pages = study_records::take_pages(queue);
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
        result.chapters = study_records::copy_chapters(list);
        destroyList(list);
    }
    return result;
}

std::string with_name(std::string said, const std::string &reopened, const std::string &name)
{
    for (std::size_t at = 0; (at = said.find(reopened, at)) != std::string::npos; at += name.size())
        said.replace(at, reopened.size(), name);
    return said;
}

std::string unopened_page_file(const std::string &name, bool missing)
{
    return name + (missing ? " not found!!" : " file open error!!");
}

std::string unopened_chapter_file(const std::string &name, bool missing)
{
    return missing ? name + " not found!!" : std::string("Error opening input file");
}

} // namespace studycheck
