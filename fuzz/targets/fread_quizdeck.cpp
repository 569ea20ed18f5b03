// Fuzz target: _fread_quizdeck, the word page reader.
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/scratch_file.h"
#include "fuzz/targets/text_field.h"

#include "content/quizdeck.h"

#include <cstdlib>

int fuzz_fread_quizdeck(const uint8_t *data, size_t size)
{
    const fuzz::ScratchFile &file = fuzz::input_as_file(data, size);
    Queue *queue = createQueue();
    fuzz::check(queue != nullptr, "a queue");
    // A result of 0 means the whole file was read.
    fuzz::check(_fread_quizdeck(file.path().c_str(), queue) == 0, "a readable file is read whole");
    // Records come out in file order, numbered 1, 2, 3, every text ending in
    // its field.
    int32_t expected = 1;
    // dequeue returns 0 while records remain; expected counts 1, 2, 3 alongside.
    for (void *taken = nullptr; dequeue(queue, &taken) == 0; ++expected) {
        const auto *page = static_cast<const wp_page *>(taken);
        fuzz::check(page->index == expected, "pages numbered 1, 2, 3");
        fuzz::check_terminated(page->query, "query ends in its field");
        fuzz::check_terminated(page->path, "path ends in its field");
        fuzz::check_terminated(page->pic1, "pic1 ends in its field");
        fuzz::check_terminated(page->pic2, "pic2 ends in its field");
        fuzz::check_terminated(page->pic3, "pic3 ends in its field");
        fuzz::check_terminated(page->pic4, "pic4 ends in its field");
        // Each dequeued record belongs to this loop and is freed after its checks. The loop runs
        // until dequeue fails, so destroyQueue receives a queue with no records.
        std::free(taken);
    }
    destroyQueue(queue);
    return 0;
}
