// Checks of the chapter lists.
#include "fuzz/targets/chapter_checks.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/text_field.h"

namespace fuzz {

namespace {
// This is the walkList callback, and its context collects the indexes seen so far. Each record
// must end its three text fields within their storage. Its index must exceed the previous one, so
// a repeated index fails as well.
void visit(void *record, void *context)
{
    const auto *chapter = static_cast<const wp_chapter *>(record);
    auto *indexes = static_cast<std::vector<int32_t> *>(context);
    check_terminated(chapter->title, "title ends in its field");
    check_terminated(chapter->path, "path ends in its field");
    check_terminated(chapter->file, "file ends in its field");
    check(indexes->empty() || indexes->back() < chapter->index,
          "the list is in strictly increasing index order");
    indexes->push_back(chapter->index);
}
} // namespace

// Comparing the count with the indexes catches a walk that stops early. The list is destroyed only
// after the walk, and the indexes are returned by value, so they do not depend on it.
std::vector<int32_t> take_chapter_list(List *list)
{
    std::vector<int32_t> indexes;
    walkList(list, visit, &indexes);
    check(countNodes(list) == static_cast<int>(indexes.size()), "the walk sees every record");
    destroyList(list);
    return indexes;
}

} // namespace fuzz
