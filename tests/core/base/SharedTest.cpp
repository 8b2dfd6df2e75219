#include "core/base/Shared.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

struct Counter {
    int n = 0;
};

} // namespace

TEST(SharedTest, ScopesInstallAndPutBackInOrder) {
    EXPECT_EQ(Shared<Counter>::find(), nullptr);
    EXPECT_THROW(Shared<Counter>::get(), std::logic_error);

    Counter& first = Shared<Counter>::getOrMake();
    first.n = 1;
    EXPECT_EQ(&Shared<Counter>::getOrMake(), &first); // made once
    {
        const Shared<Counter>::Scope fresh;
        EXPECT_EQ(Shared<Counter>::get().n, 0);
        Counter mine{5};
        {
            const Shared<Counter>::Scope byReference(mine);
            EXPECT_EQ(&Shared<Counter>::get(), &mine);
        }
        EXPECT_EQ(Shared<Counter>::get().n, 0);
    }
    EXPECT_EQ(&Shared<Counter>::get(), &first);
    Shared<Counter>::install(nullptr);
    EXPECT_EQ(Shared<Counter>::find(), nullptr);
}
