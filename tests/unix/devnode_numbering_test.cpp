// The call counter, seen from a fresh process: every call, succeeding,
// failing or refused, uses up the next number, starting at 1.
#include "tests/unix/devnode_fixture.h"

namespace {

TEST_F(DevNodeAsRoot, EachCallUsesTheNextNumber)
{
    Call first = call(1, 3, O_RDONLY);
    ASSERT_GE(first.fd, 0);
    EXPECT_EQ(first.printed, message(first.fd, node(1)));
    close(first.fd);

    Call failing = call(200, 255, O_RDONLY);
    ASSERT_LT(failing.fd, 0);
    EXPECT_FALSE(exists(node(2))) << "the failed call's node should be gone";

    Call third = call(1, 5, O_RDONLY);
    ASSERT_GE(third.fd, 0);
    EXPECT_EQ(third.printed, message(third.fd, node(3)));
    close(third.fd);

    Call refused = call(1, 3, O_RDONLY, prefix + std::string(4096, 'x'));
    ASSERT_EQ(refused.fd, -1);

    Call after = call(1, 3, O_RDONLY);
    ASSERT_GE(after.fd, 0);
    EXPECT_EQ(after.printed, message(after.fd, node(5))) << "a refused call uses up its number";
    close(after.fd);
}

} // namespace
