// device_readers.h - the device's own study data readers (quizdeck, built
// for this tool so that names are taken relative to the current directory,
// which studycheck makes the data directory), run with what they print
// captured instead of mixed into the report.
#ifndef TOOLS_STUDY_CHECKS_DEVICE_READERS_H
#define TOOLS_STUDY_CHECKS_DEVICE_READERS_H

#include "content/queue.h"
#include "content/quizdeck.h"
#include "tools/study_checks/byte_sources.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace studycheck {

struct ChapterRead {
    bool ok; // the reader returned a list
    std::string said;
    std::vector<wp_chapter> chapters; // the list's records in index order
};

// The word pages the device's reader takes from a file, read a piece at a
// time, so that memory holds one piece and its pages whatever the size of
// the file. The file is cut just before a record mark line, and that line
// begins the next piece as well: at a record mark the reader is in the same
// state whatever came before it (the record in progress closed, a new one
// begun), so the pieces give the records the whole file gives, in order.
// They are numbered on from piece to piece as one run numbers them.
//
// A piece holds at most the reader's 127 bytes of each line (a longer line's
// rest, which the reader skips, is left out) and only the lines the reader
// acts on, and is handed to the reader as an anonymous memory file; nothing
// is written to disk.
class DevicePages {
public:
    static constexpr std::size_t kPieceBytes = std::size_t{256} << 10;

    // Reads the file open as fd from its start (with pread: the descriptor's
    // position is left alone). named: how the file is called in what the
    // reader says.
    DevicePages(int fd, std::string named, std::size_t piece_bytes = kPieceBytes);
    ~DevicePages();
    DevicePages(const DevicePages &) = delete;
    DevicePages &operator=(const DevicePages &) = delete;

    // Reads the first piece: false when the reader could not read it
    // (said() tells why). next() reads it when start() was not called.
    bool start() { return read_piece() || ok_; }
    // The next page, or false after the last one or when a piece could not
    // be read (ok() tells which).
    bool next(wp_page &page);
    // Whether the reader read every piece so far.
    bool ok() const { return ok_; }
    // Why not, for the report: what the reader said (refusal), or why
    // studycheck could not hand it a piece.
    std::string why() const;
    // The pages given so far.
    std::uint64_t count() const { return count_; }

private:
    bool read_piece();
    bool next_line(std::string &line, bool &mark);

    FileBytes bytes_;
    std::string named_;
    std::size_t piece_bytes_;
    int memory_ = -1;     // the piece, as the reader reads it
    Queue *queue_ = nullptr;
    std::string piece_;   // the piece being read
    std::string line_;    // the line being read
    std::string carried_; // the record mark line that begins the next piece
    bool at_end_ = false;
    bool in_record_ = false;  // a record mark was read
    std::size_t values_ = 0;  // value lines since it
    bool ok_ = true;
    std::string said_;        // what the reader printed
    std::string own_failure_; // studycheck's own, when it failed first
    std::uint64_t count_ = 0;
};

// Why a reader failed, for the report: "the reader says "..."" with what it
// printed, or "it is not a readable file" when it printed nothing.
std::string refusal(const std::string &said);
// The key=value form (wp_chapter_create) or the tab-separated form
// (wp_chapter_create2).
ChapterRead read_chapters(const std::string &name, bool tab_separated);

// The device's readers get the files studycheck opened (data_folder.h) by
// the name that reopens them, /proc/self/fd/N; what they print is told with
// the file's own name in its place.
std::string with_name(std::string said, const std::string &reopened, const std::string &name);

// What the reader prints for a file that studycheck did not hand it, as it
// would for a name it cannot open (quizdeck.h): "NAME not found!!" for a
// missing one, its message for one it cannot open otherwise.
std::string unopened_page_file(const std::string &name, bool missing);
std::string unopened_chapter_file(const std::string &name, bool missing);

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_DEVICE_READERS_H
