// standard_streams.h - standard input, output and error as the host tools
// find them, and standard output checked once everything is written.
//
// A program started with descriptor 0, 1 or 2 closed would hand that number
// to the next file it opens: an input file opened for reading and writing
// would then receive what the program prints. guard_standard_streams(),
// called first thing in main, puts /dev/null on each closed one, opened
// the wrong way round (reads of 0 and writes of 1 and 2 fail with EBADF),
// and remembers which were closed, so that the tools can say so.
//
// standard_output_written(program), called by main once everything is
// printed, tells whether all that the program printed on standard output
// was written (a full disk, a closed pipe, a closed descriptor fail it);
// when not, it prints "PROGRAM: cannot write standard output: REASON"
// (REASON "it is closed" for a descriptor closed from the start) on
// standard error, and main ends with the status it chooses for that. A
// program that wrote nothing there is not affected.
#ifndef TOOLS_OUTPUT_FILE_STANDARD_STREAMS_H
#define TOOLS_OUTPUT_FILE_STANDARD_STREAMS_H

namespace output_file {

void guard_standard_streams();

// True when descriptor fd (0, 1 or 2) was closed when the program started.
bool standard_stream_was_closed(int fd);

// Flushes standard output now (before a long step, say), keeping the
// reason of a failure for standard_output_written.
void flush_standard_output();

// True when all that was printed on standard output is written; else
// prints why on standard error, PROGRAM first ("error" for gxtool,
// "studycheck").
bool standard_output_written(const char *program);

} // namespace output_file

#endif // TOOLS_OUTPUT_FILE_STANDARD_STREAMS_H
