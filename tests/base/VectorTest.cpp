// SPDX-License-Identifier: MIT
#include <qvGL/base/Vector.h>

#include <qvGL/base/Reference.h>
#include <qvGL/base/ReferenceCount.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

namespace {

// The operand of decltype is not evaluated, so no vector is built; a change of the width stops the
// compile rather than failing a test.
static_assert(std::is_same<decltype(qv::vector<int>().count()), std::uint32_t>::value,
              "the count is 32 bits wide");

TEST(VectorTest, KeepsElementsInOrder)
{
    qv::vector<std::string> names{"GL_COLOR_ATTACHMENT0", "GL_DEPTH_ATTACHMENT"};
    names.push_back("GL_STENCIL_ATTACHMENT");
    names.append("GL_NONE");

    ASSERT_EQ(names.count(), 4u);
    EXPECT_EQ(names[0], "GL_COLOR_ATTACHMENT0");
    EXPECT_EQ(names[1], "GL_DEPTH_ATTACHMENT");
    EXPECT_EQ(names[2], "GL_STENCIL_ATTACHMENT");
    EXPECT_EQ(names[3], "GL_NONE");
    EXPECT_EQ(names.data() + 3, &names[3]); // contiguous, so it can be handed to GL

    std::string joined;
    for (const std::string& name : names)
        joined += name[3];
    // Character 3 is the first one after the GL_ prefix, so the four names give C, D, S and N; a
    // wrong iteration order or count changes the string.
    EXPECT_EQ(joined, "CDSN");

    names.clear();
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(names.count(), 0u);
}

TEST(VectorTest, CopiesAreIndependent)
{
    qv::vector<int> original{1, 2, 3};
    qv::vector<int> copy(original);
    qv::vector<int> assigned;
    assigned = original;
    copy[0] = 10;
    assigned.push_back(4);

    EXPECT_EQ(original.count(), 3u);
    EXPECT_EQ(original[0], 1);
    EXPECT_EQ(copy[0], 10);
    EXPECT_EQ(assigned.count(), 4u);
}

class Counted : public qv::ReferenceCount {
public:
    // The counter belongs to the test and is reached by pointer, so it must outlive the object.
    explicit Counted(int* destroyed) : destroyed_(destroyed) {}
    ~Counted() override { ++*destroyed_; }

private:
    int* destroyed_;
};

TEST(VectorTest, CopyingAndFreeingManageTheElementsLifetimes)
{
    int destroyed = 0;
    Counted* object = new Counted(&destroyed);
    {
        // The temporary Reference is gone by the end of this statement, so only the vector's
        // element still counts.
        qv::vector<qv::Reference<Counted>> held{qv::Reference<Counted>(object)};
        EXPECT_EQ(object->refCount(), 1);
        {
            qv::vector<qv::Reference<Counted>> copy(held);
            EXPECT_EQ(object->refCount(), 2);
        }
        EXPECT_EQ(object->refCount(), 1);

        qv::vector<qv::Reference<Counted>> other;
        other = held;
        // The assignment brings the count to 2; back at 1 afterwards shows that clear() destroys
        // the elements rather than only resetting the length.
        other.clear();
        EXPECT_EQ(object->refCount(), 1);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

} // namespace
