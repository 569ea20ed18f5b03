// Fuzz target: studycheck's chapter checks (chapters.idx and chapters.tsv
// read by the device's readers and scanned line by line, then held against
// each other) on the input as both files of a data folder of its own.
#include "fuzz/targets/fuzz_target.h"

#include "tools/study_checks/chapter_checks.h"
#include "tools/study_checks/data_folder.h"
#include "tools/study_checks/report.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process's data folder in the scratch folder; removed at exit.
class ScratchData {
public:
    ScratchData() : dir_(std::string(FUZZ_SCRATCH_DIR) + "studycheck-" + std::to_string(getpid()))
    {
        mkdir(FUZZ_SCRATCH_DIR, 0700);
        mkdir(dir_.c_str(), 0700);
    }
    ~ScratchData()
    {
        for (const char *name : {studycheck::kChapterIndex, studycheck::kChapterTable})
            std::remove((dir_ + "/" + name).c_str());
        rmdir(dir_.c_str());
    }
    void write(const char *name, const uint8_t *data, size_t size) const
    {
        std::FILE *file = std::fopen((dir_ + "/" + name).c_str(), "wb");
        fuzz::check(file != nullptr, "the scratch file can be written");
        fuzz::check((size == 0 || std::fwrite(data, 1, size, file) == size) &&
                        std::fclose(file) == 0,
                    "the scratch file is written");
    }
    const std::string &dir() const { return dir_; }

private:
    std::string dir_;
};

// The checks read the data folder as the current directory; the one before
// is given back after them.
class InFolder {
public:
    explicit InFolder(const std::string &dir) : back_(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC))
    {
        fuzz::check(back_ >= 0 && chdir(dir.c_str()) == 0, "into the scratch data folder");
    }
    ~InFolder()
    {
        fuzz::check(fchdir(back_) == 0, "back to the folder before");
        close(back_);
    }

private:
    int back_;
};

// Whether text begins with part (a message's own words come first; what
// it quotes from the data comes after them).
bool begins(const std::string &text, const char *part)
{
    return text.rfind(part, 0) == 0;
}

} // namespace

int fuzz_studycheck_chapters(const uint8_t *data, size_t size)
{
    static const ScratchData scratch;
    scratch.write(studycheck::kChapterIndex, data, size);
    scratch.write(studycheck::kChapterTable, data, size);
    InFolder in(scratch.dir());
    studycheck::Report report("");
    const studycheck::DataFolder folder;
    const studycheck::ChapterIndex index = studycheck::check_chapter_index(report, folder);
    bool table_told = false;
    const studycheck::ChapterTable table =
        studycheck::check_chapter_table(report, folder, table_told);
    if (!index.told && !table_told)
        studycheck::compare_forms(report, index.chapters, table);
    fuzz::check(index.shown <= index.written || !index.read,
                "the device shows no chapter the author did not write");
    // The scan and the device's readers agree on every input: where they
    // part, studycheck's checks of the file could not be trusted.
    for (const char *file : {studycheck::kChapterIndex, studycheck::kChapterTable})
        for (const studycheck::Problem &problem : report.problems_of(file))
            fuzz::check(!begins(problem.text, "studycheck and the device's reader do not read"),
                        "studycheck's scan reads the chapters the device's reader reads");
    return 0;
}
