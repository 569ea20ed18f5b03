// output_file.h - writing an output path without ever losing what was there.
//
// A program writes its result through an OutputFile:
//   - "-" and "/dev/stdout" are standard output;
//   - a path that names something other than a regular file (a FIFO, a
//     device), and an existing name of an open file (/dev/stderr,
//     /dev/fd/N, anything under /proc), is opened and written in place,
//     never created, truncated or removed;
//   - a regular file or a new name is written to a new temporary file beside
//     it (".NAME.XXXXXX" in the same folder, NAME cut to 200 bytes; a
//     symbolic link followed to its target, even one that does not exist
//     yet, so the link is kept), which replaces the path by rename only
//     once every byte is written and flushed. A failure removes the temporary file alone, so the path
//     keeps what it held before the call.
// A failure leaves errno describing why.
#ifndef TOOLS_OUTPUT_FILE_OUTPUT_FILE_H
#define TOOLS_OUTPUT_FILE_OUTPUT_FILE_H

#include <cstdio>
#include <string>

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile(); // discards the temporary file of an uncommitted write
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Opens path for writing as above; null on failure (errno set).
    FILE *open(const char *path);

    // Flushes and closes the stream and puts the temporary file in place.
    // Returns false (errno set) when any of it failed; the path is then as
    // it was before open (a non-regular one may have taken some bytes).
    // sync false skips the temporary file's fsync: for a caller that writes
    // many files and flushes their file system once at the end.
    bool commit(bool sync = true);

private:
    void discard();

    FILE *stream_ = nullptr;
    bool is_stdout_ = false;
    std::string temp_path_;   // empty when written in place
    std::string target_path_; // what the temporary file replaces
};

#endif // TOOLS_OUTPUT_FILE_OUTPUT_FILE_H
