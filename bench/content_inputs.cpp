// Generated study files: a word page file of about 100 MB and tab-separated
// chapter indexes in random order, all from fixed seeds.
#include "bench/inputs.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <stdexcept>

namespace bench {

namespace {

// The word page loop checks this before each record, so the file ends one record and a closing
// line past it.
constexpr size_t kWordPageBytes = 100u * 1000 * 1000;

// Lower-case words of 2 to 9 letters, separated by spaces, up to `length`.
std::string words(Random &random, int length)
{
    std::string text;
    while (static_cast<int>(text.size()) < length) {
        if (!text.empty())
            text += ' ';
        for (int n = random.between(2, 9); n > 0; --n)
            text += static_cast<char>('a' + random.between(0, 25));
    }
    // The loop stops only once text reaches length, and the space before each word can carry it
    // further, so the last word is cut: with length 4 and a first word of 7 letters the text is
    // that word's first 4 letters.
    text.resize(static_cast<size_t>(length));
    return text;
}

class TextFile {
public:
    explicit TextFile(const std::string &path) : path_(path), file_(std::fopen(path.c_str(), "wb"))
    {
        if (file_ == nullptr)
            throw std::runtime_error("cannot write " + path);
    }
    ~TextFile()
    {
        if (file_ != nullptr)
            std::fclose(file_);
    }
    template <typename... Args>
    void line(const char *format, Args... args)
    {
        // Adds what fprintf reports writing, the two bytes of CRLF included, so bytes() follows
        // the file's size without asking the file.
        bytes_ += static_cast<size_t>(std::fprintf(file_, format, args...));
        bytes_ += static_cast<size_t>(std::fprintf(file_, "\r\n"));
    }
    size_t bytes() const { return bytes_; }
    void close()
    {
        // Closing here reports a failed final flush as an error; clearing file_ keeps the
        // destructor from closing the file a second time.
        const int result = std::fclose(file_);
        file_ = nullptr;
        if (result != 0)
            throw std::runtime_error("cannot write " + path_);
    }

private:
    std::string path_;
    FILE *file_;
    size_t bytes_ = 0;
};

struct WordPages {
    std::string path;
    size_t records = 0;
};

WordPages make_word_pages()
{
    WordPages pages{scratch_dir() + "words.txt", 0};
    TextFile file(pages.path);
    Random random(31);
    file.line("// word pages for the benchmark");
    while (file.bytes() < kWordPageBytes) {
        const size_t n = pages.records++;
        // A unit comment opens every 100th record; the path's unit wraps at 1000 while the comment
        // keeps counting, so record 123456 falls under unit 1234, in words/unit234, with pictures
        // w123456_1.bmp to w123456_4.bmp.
        if (n % 100 == 0)
            file.line("// unit %zu", n / 100);
        file.line("#");
        file.line("query=%s", words(random, random.between(4, 60)).c_str());
        file.line("path=words/unit%03zu", n / 100 % 1000);
        for (int pic = 1; pic <= 4; ++pic)
            file.line("pic%d=w%06zu_%d.bmp", pic, n % 1000000, pic);
        file.line("ans=%d", random.between(1, 4));
        file.line("timeout=%d", random.between(10, 60));
    }
    file.line("#"); // closes the last record
    file.close();
    return pages;
}

const WordPages &word_pages()
{
    // Built on the first call only; word_page_file and word_page_records read the same file and
    // count.
    static const WordPages pages = make_word_pages();
    return pages;
}

std::string make_chapters(int entries)
{
    const std::string path = scratch_dir() + "chapters_" + std::to_string(entries) + ".tsv";
    std::vector<int> order(static_cast<size_t>(entries));
    std::iota(order.begin(), order.end(), 1);
    // Seeding with the size gives each size its own fixed order, and the same generator then goes
    // on to the titles.
    Random random(static_cast<uint64_t>(entries));
    // Swaps each slot with one at or below it, so order still holds 1 to entries, once each.
    for (size_t i = order.size(); i > 1; --i) // Fisher-Yates
        std::swap(order[i - 1], order[random.next() % i]);
    TextFile file(path);
    file.line("// chapter index for the benchmark");
    for (int index : order)
        file.line("%d\tChapter %d: %s", index, index, words(random, random.between(5, 40)).c_str());
    file.close();
    return path;
}

} // namespace

const std::string &word_page_file()
{
    return word_pages().path;
}
size_t word_page_records()
{
    return word_pages().records;
}

const std::string &chapter_file(int entries)
{
    // One file per size: a size asked for again returns the path already written, and references
    // stay good because map entries do not move when others are added.
    static std::map<int, std::string> files;
    auto it = files.find(entries);
    if (it == files.end())
        it = files.emplace(entries, make_chapters(entries)).first;
    return it->second;
}

} // namespace bench
