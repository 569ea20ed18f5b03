// Host implementation of the application's ordered list: a balanced search
// tree (std::set) of record pointers ordered by the list's comparison, so
// that adding a record and finding its duplicate take O(log n).
#include "content/olist.h"

#include <climits>
#include <cstdlib>
#include <new>
#include <set>

namespace {

struct ByComparison {
    ListCompare compare;
    bool operator()(const void *a, const void *b) const { return compare(a, b) < 0; }
};

} // namespace

struct List {
    explicit List(ListCompare compare) : records(ByComparison{compare}) {}
    std::set<void *, ByComparison> records;
};

extern "C" {

List *createList(ListCompare compare)
{
    if (compare == nullptr)
        return nullptr;
    return new (std::nothrow) List(compare);
}

int addNode(List *list, void *record)
{
    if (list == nullptr || record == nullptr)
        return -1;
    try {
        return list->records.insert(record).second ? 0 : 1;
    } catch (const std::bad_alloc &) {
        return -1;
    }
}

int countNodes(const List *list)
{
    if (list == nullptr)
        return 0;
    return list->records.size() > INT_MAX ? INT_MAX : static_cast<int>(list->records.size());
}

void walkList(const List *list, void (*visit)(void *record, void *context), void *context)
{
    if (list == nullptr || visit == nullptr)
        return;
    for (void *record : list->records)
        visit(record, context);
}

void destroyList(List *list)
{
    if (list == nullptr)
        return;
    for (void *record : list->records)
        std::free(record);
    delete list;
}

} // extern "C"
