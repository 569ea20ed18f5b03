// Running the device's readers with their standard output captured in an
// anonymous memory file, so that nothing is written to disk and however
// much a reader prints is kept.
#include "tools/study_checks/device_readers.h"

#include "content/olist.h"
#include "content/queue.h"
#include "content/record_text.h"
#include "content/study_keys.h"
#include "tools/output_file/output_file.h"
#include "tools/study_records/study_records.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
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

DevicePages::DevicePages(int fd, std::string named, std::size_t piece_bytes)
    : bytes_(fd), named_(std::move(named)), piece_bytes_(piece_bytes)
{
}

DevicePages::~DevicePages()
{
    destroyQueue(queue_);
    if (memory_ >= 0)
        close(memory_);
}

// The next line of the file the reader acts on, as it sees it: at most its
// first 127 bytes, then its LF if it has one (the reader skips a longer
// line's rest up to the LF, so the bytes left out change nothing). The
// lines it passes over are left out of the pieces: comments, short lines,
// value lines before the first record mark and those past a record's
// eight. So a piece holds at most its size and one record, however few
// record marks the file has. mark: the line is a record mark.
bool DevicePages::next_line(std::string &line, bool &mark)
{
    for (;;) {
        line.clear();
        bool any = false;
        int c;
        while ((c = bytes_.get()) != kEnd) {
            any = true;
            if (c == '\n') {
                line.push_back('\n');
                break;
            }
            if (line.size() < quizdeck::kLineBytes)
                line.push_back(static_cast<char>(c));
        }
        if (!any)
            return false;
        // The reader's length of the line: its first 127 bytes, LF included.
        if (std::min(line.size(), quizdeck::kLineBytes) < quizdeck::kShortLine ||
            (line[0] == '/' && line[1] == '/'))
            continue;
        mark = line[0] == '#';
        if (mark) {
            in_record_ = true;
            values_ = 0;
            return true;
        }
        if (in_record_ && values_ < quizdeck::kPageKeyCount) {
            ++values_;
            return true;
        }
    }
}

bool DevicePages::read_piece()
{
    if (at_end_)
        return false;
    // The buffers are kept from piece to piece: a file is read in the
    // memory of one piece, allocated once.
    piece_ = carried_;
    carried_.clear();
    bool mark = false;
    while (next_line(line_, mark)) {
        piece_ += line_;
        if (mark && piece_.size() >= piece_bytes_) {
            carried_ = line_;
            break;
        }
    }
    at_end_ = carried_.empty();

    if (queue_ == nullptr)
        queue_ = createQueue();
    if (memory_ < 0)
        memory_ = memfd_create("studycheck-pages", MFD_CLOEXEC);
    if (queue_ == nullptr || memory_ < 0) {
        ok_ = false;
        own_failure_ = queue_ == nullptr ? "studycheck has no memory for the reader's queue"
                                         : std::string("studycheck cannot make a memory file "
                                                       "for the reader: ") +
                                               std::strerror(errno);
        return false;
    }
    if (ftruncate(memory_, 0) != 0 || lseek(memory_, 0, SEEK_SET) != 0 ||
        !output_file::write_all(memory_, piece_.data(), piece_.size())) {
        ok_ = false;
        own_failure_ = std::string("studycheck has no memory for a piece of the file: ") +
                       std::strerror(errno);
        return false;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(memory_);
    bool read = false;
    said_ = with_name(captured([&] { read = _fread_quizdeck(path.c_str(), queue_) == 0; }),
                      path, named_);
    ok_ = read;
    return read;
}

std::string DevicePages::why() const
{
    return own_failure_.empty() ? refusal(said_) : own_failure_;
}

bool DevicePages::next(wp_page &page)
{
    while (!study_records::take_page(queue_, page))
        if (!ok_ || !read_piece())
            return false;
    // Each piece numbers its pages from 1; one run over the whole file
    // numbers them on.
    page.index = static_cast<std::int32_t>(++count_);
    return true;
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
