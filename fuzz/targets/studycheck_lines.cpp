// Fuzz target: studycheck's line scan of a record text file (its causes of
// a whole file, its lines, its records and their line checks) and of a
// tab-separated chapter index, on the input as bytes; and the device's
// word page reader run over the input in pieces, which must give the pages
// of one run over the whole input.
#include "fuzz/targets/fuzz_target.h"

#include "content/study_keys.h"
#include "tools/study_checks/device_readers.h"
#include "tools/study_checks/file_causes.h"
#include "tools/study_checks/record_checks.h"
#include "tools/study_checks/record_lines.h"
#include "tools/study_checks/tsv_lines.h"
#include "tools/study_records/study_records.h"

#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// The input as a file in memory: the reader reads it by the name that
// reopens it, the pieces through its descriptor.
void compare_pieces_with_whole(const uint8_t *data, size_t size)
{
    const int fd = memfd_create("fuzz-pages", MFD_CLOEXEC);
    if (fd < 0)
        return;
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) {
            close(fd);
            return;
        }
        done += static_cast<size_t>(n);
    }
    Queue *queue = createQueue();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    fuzz::check(_fread_quizdeck(path.c_str(), queue) == 0, "the reader reads a whole file");
    const std::vector<wp_page> whole = study_records::take_pages(queue);
    destroyQueue(queue);
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{100}}) {
        studycheck::DevicePages device(fd, "pages", piece);
        std::size_t i = 0;
        for (wp_page page; device.next(page); ++i)
            fuzz::check(i < whole.size() && std::memcmp(&page, &whole[i], sizeof page) == 0,
                        "the pieces give the pages of the whole file, numbered alike");
        fuzz::check(device.ok() && i == whole.size(), "the pieces give every page");
    }
    close(fd);
}

} // namespace

int fuzz_studycheck_lines(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    using namespace studycheck;

    {
        StringBytes bytes(text);
        LayoutCause layout;
        EncodingCause encoding;
        find_causes(bytes, layout, encoding);
        fuzz::check(!layout.found || layout.line >= 1, "a layout cause lies on a line");
        fuzz::check(!encoding.found || encoding.lines >= 1, "an encoding cause counts its lines");
    }

    // The lines: numbered 1, 2, 3, their lengths adding up to the input.
    Report report("");
    const RecordRules rules{key_specs(quizdeck::kPageKeys), quizdeck::kPageKeyCount,
                            "a word page"};
    RecordLineChecks checks(report, "pages", rules);
    StringBytes bytes(text);
    LineReader<StringBytes> lines(bytes);
    TextLine line;
    LineNumber last = 0;
    std::uint64_t length = 0, added = 0;
    while (lines.next(line)) {
        fuzz::check(line.number == last + 1, "lines numbered 1, 2, 3");
        fuzz::check(line.written_bytes <= line.length, "a line's text within the line");
        last = line.number;
        length += line.length;
        if (const TextRecord *record = checks.take(line)) {
            ++added;
            fuzz::check(record->values.size() >= quizdeck::kPageKeyCount,
                        "an added record holds its value lines");
        }
    }
    checks.finish();
    fuzz::check(length == size, "the lines hold every byte");
    for (const Problem &problem : report.problems_of("pages"))
        fuzz::check(problem.line >= 1 && problem.line <= (last == 0 ? 1 : last),
                    "every problem on a line of the file");

    // The records counted again, from the input with its line ends mended.
    StringBytes again(text);
    RepairedBytes<StringBytes> repaired(again);
    complete_records(repaired, quizdeck::kPageKeyCount);

    compare_pieces_with_whole(data, size);

    // The same bytes as a tab-separated index: entries in line order.
    StringBytes table(text);
    LineNumber entry_line = 0;
    scan_tsv(table, [&](const TsvEntry &entry) {
        fuzz::check(entry.line >= entry_line && entry.end_line >= entry.line,
                    "entries in line order");
        entry_line = entry.line;
    });
    return 0;
}
