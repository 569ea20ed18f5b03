// Counting the lines of a file that are not comments.
#include "content/quizdeck.h"
#include "content/study_file.h"

#include <climits>

using namespace quizdeck;

extern "C" int _fread_chapter(const char *path)
{
    FilePtr file = open_study_file(path);
    if (!file)
        return -1;
    // Each read takes at most 79 bytes: a longer line is counted in pieces.
    char piece[80];
    int count = 0;
    while (std::fgets(piece, sizeof piece, file.get()) != nullptr) {
        // A file of more than INT_MAX lines (2 GiB and up) counts INT_MAX.
        if (!(piece[0] == '/' && piece[1] == '/') && count < INT_MAX)
            ++count;
    }
    return count;
}
