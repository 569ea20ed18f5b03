// The host queue and ordered list that stand in for the application's own.
#include "content/olist.h"
#include "content/queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Records come from malloc because the tests hand them back with std::free once taken out.
int *new_int(int value)
{
    int *record = static_cast<int *>(std::malloc(sizeof(int)));
    *record = value;
    return record;
}

int compare_ints(const void *a, const void *b)
{
    int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
    // Gives -1, 0 or 1 by comparing, which avoids the overflow that subtracting the two values
    // could cause.
    return (x > y) - (x < y);
}

// Callback for walkList; the context is the vector that collects the values in walk order.
void gather_int(void *record, void *values)
{
    static_cast<std::vector<int> *>(values)->push_back(*static_cast<int *>(record));
}

std::vector<int> walked(const List *list)
{
    std::vector<int> values;
    walkList(list, gather_int, &values);
    return values;
}

TEST(HostQueue, FirstInFirstOut)
{
    Queue *queue = createQueue();
    ASSERT_NE(queue, nullptr);
    EXPECT_NE(emptyQueue(queue), 0);
    // The order 3, 1, 2 is neither sorted nor reversed, so only first-in-first-out reproduces it.
    for (int value : {3, 1, 2})
        ASSERT_EQ(enqueue(queue, new_int(value)), 0);
    EXPECT_EQ(emptyQueue(queue), 0);

    std::vector<int> taken;
    void *record = nullptr;
    while (!emptyQueue(queue)) {
        ASSERT_EQ(dequeue(queue, &record), 0);
        taken.push_back(*static_cast<int *>(record));
        std::free(record);
    }
    EXPECT_EQ(taken, (std::vector<int>{3, 1, 2}));

    record = &taken; // an empty queue leaves the variable as it was
    EXPECT_EQ(dequeue(queue, &record), -1);
    EXPECT_EQ(record, &taken);
    destroyQueue(queue);
}

TEST(HostQueue, DestroyFreesRecordsStillQueued)
{
    Queue *queue = createQueue();
    ASSERT_NE(queue, nullptr);
    enqueue(queue, new_int(1));
    enqueue(queue, new_int(2));
    destroyQueue(queue); // the sanitizer build reports a leak otherwise
}

TEST(HostQueue, NullQueueIsEmptyAndRefusesRecords)
{
    int value = 1;
    void *record = nullptr;
    EXPECT_NE(emptyQueue(nullptr), 0);
    EXPECT_EQ(enqueue(nullptr, &value), -1);
    EXPECT_EQ(dequeue(nullptr, &record), -1);
    destroyQueue(nullptr);
}

TEST(HostList, KeepsRecordsInOrderOfTheComparison)
{
    // As many records as a large chapter file holds, added in no order.
    std::vector<int> values(100000);
    // Values run from -50000 to 49999; the fixed seed 7 gives the same shuffle on every run.
    std::iota(values.begin(), values.end(), -50000);
    std::shuffle(values.begin(), values.end(), std::mt19937(7));

    List *list = createList(compare_ints);
    ASSERT_NE(list, nullptr);
    for (int value : values)
        ASSERT_EQ(addNode(list, new_int(value)), 0);
    EXPECT_EQ(countNodes(list), 100000);

    std::vector<int> in_order = walked(list);
    ASSERT_EQ(in_order.size(), values.size());
    EXPECT_TRUE(std::is_sorted(in_order.begin(), in_order.end()));
    // Together with is_sorted, the smallest value coming first shows the order is ascending.
    EXPECT_EQ(in_order.front(), -50000);
    destroyList(list);
}

TEST(HostList, RefusesDuplicatesByTheComparison)
{
    List *list = createList(compare_ints);
    ASSERT_NE(list, nullptr);
    int *first = new_int(5);
    int *duplicate = new_int(5);
    ASSERT_EQ(addNode(list, first), 0);
    // A duplicate gives 1, which is distinct from the -1 that null arguments give.
    EXPECT_EQ(addNode(list, duplicate), 1);
    EXPECT_EQ(countNodes(list), 1);
    EXPECT_EQ(walked(list), std::vector<int>{5});
    std::free(duplicate); // refused: still ours
    destroyList(list);
}

TEST(HostList, NullArgumentsAreRefused)
{
    int value = 1;
    // A list without a comparison function is refused at creation.
    EXPECT_EQ(createList(nullptr), nullptr);
    EXPECT_EQ(addNode(nullptr, &value), -1);
    List *list = createList(compare_ints);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(addNode(list, nullptr), -1);
    EXPECT_EQ(countNodes(list), 0);
    EXPECT_EQ(countNodes(nullptr), 0);
    EXPECT_TRUE(walked(nullptr).empty());
    destroyList(list);
    destroyList(nullptr);
}

} // namespace
