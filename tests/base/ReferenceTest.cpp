// SPDX-License-Identifier: MIT
#include <qvGL/base/Reference.h>
#include <qvGL/base/ReferenceCount.h>

#include <gtest/gtest.h>

#include <utility>

namespace {

using qv::Reference;
using qv::ReferenceCount;

// Counts its destructions, so a double delete or a leak shows as a wrong count.
class Tracked : public ReferenceCount {
public:
    // The counter belongs to the caller and must outlive the object, which is why each test
    // declares its int before the references.
    explicit Tracked(int* destroyed) : destroyed_(destroyed) {}
    // Lets one object own another, which the test of assignment from inside the released object
    // needs.
    Reference<Tracked> next;

protected:
    // Protected, so tests cannot delete a Tracked directly and destruction has to come through the
    // count.
    ~Tracked() override { ++*destroyed_; }

private:
    int* destroyed_;
};

TEST(ReferenceCountTest, StartsAtZeroAndCopiesDoNotTakeTheCount)
{
    int destroyed = 0;
    Reference<Tracked> original(new Tracked(&destroyed));
    // A manual reference on top of the one held by original; the unref() near the end balances it,
    // or the object would never be destroyed.
    original->ref();
    ASSERT_EQ(original->refCount(), 2);

    // A copy is a new object: it must not inherit the original's holders.
    Reference<Tracked> copy(new Tracked(*original));
    // Only the new Reference counts. Copying the count of 2 would have given 3 here.
    EXPECT_EQ(copy->refCount(), 1);
    EXPECT_EQ(original->refCount(), 2);

    *copy = *original;
    EXPECT_EQ(copy->refCount(), 1);
    EXPECT_EQ(original->refCount(), 2);

    original->unref();
    // The count went from 2 to 1, so original still holds its object.
    EXPECT_EQ(destroyed, 0);
}

TEST(ReferenceCountTest, UnrefAtZeroDestroysThroughTheVirtualDestructor)
{
    int destroyed = 0;
    // Nothing holds the object yet: a new one starts at 0 and lives until a release brings the
    // count back to 0.
    ReferenceCount* base = new Tracked(&destroyed);
    EXPECT_EQ(base->refCount(), 0);
    base->ref();
    base->ref();
    base->unref();
    EXPECT_EQ(destroyed, 0);
    // Takes the count from 1 to 0 and deletes the object, so base dangles from here on. The
    // counter rises only in Tracked's destructor, which shows that deletion through the base
    // reaches it.
    base->unref();
    EXPECT_EQ(destroyed, 1);
}

TEST(ReferenceTest, CopiesAndDestructionTrackTheCount)
{
    int destroyed = 0;
    Tracked* object = new Tracked(&destroyed);
    {
        Reference<Tracked> first(object);
        EXPECT_EQ(object->refCount(), 1);
        {
            Reference<Tracked> second(first);
            EXPECT_EQ(object->refCount(), 2);
            Reference<Tracked> third;
            third = second;
            EXPECT_EQ(object->refCount(), 3);
        }
        // second and third have both released at the end of the inner block, 3 down to 1.
        EXPECT_EQ(object->refCount(), 1);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(ReferenceTest, SelfAssignmentKeepsTheObject)
{
    int destroyed = 0;
    Reference<Tracked> only(new Tracked(&destroyed));
    Reference<Tracked>& alias = only;
    only = alias;
    EXPECT_EQ(only->refCount(), 1);
    // Self-move must not empty the reference, although a move from another one does.
    only = std::move(alias);
    EXPECT_EQ(only->refCount(), 1);
    // The raw pointer is the object already held at count 1. Releasing before taking the new
    // reference would drop it to 0 and destroy it.
    only = only.get();
    EXPECT_EQ(only->refCount(), 1);
    EXPECT_EQ(destroyed, 0);
}

TEST(ReferenceTest, AssignmentReleasesTheOldObjectOnce)
{
    int destroyedA = 0;
    int destroyedB = 0;
    Reference<Tracked> a(new Tracked(&destroyedA));
    Reference<Tracked> b(new Tracked(&destroyedB));
    // A's count falls from 1 to 0 and it is destroyed, while B is now held by both references.
    a = b;
    EXPECT_EQ(destroyedA, 1);
    EXPECT_EQ(destroyedB, 0);
    EXPECT_EQ(b->refCount(), 2);
    b.reset();
    a.reset();
    EXPECT_EQ(destroyedA, 1);
    EXPECT_EQ(destroyedB, 1);
}

TEST(ReferenceTest, AssigningAnObjectHeldOnlyByTheOldOneKeepsItAlive)
{
    int destroyed = 0;
    Reference<Tracked> head(new Tracked(&destroyed));
    // The second object is held by head->next alone, so it dies with the first unless head takes
    // its reference in time.
    head->next = new Tracked(&destroyed);
    Tracked* second = head->next.get();

    // The source lives inside the object being released.
    head = head->next;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(head.get(), second);
    // The count passes through 2 while head and the old next both hold the object, then returns to
    // 1 when the first object's destruction releases next.
    EXPECT_EQ(head->refCount(), 1);

    head->next = new Tracked(&destroyed);
    // The same hazard through a raw pointer: reset() has to take the new object before it lets go
    // of the old one.
    head.reset(head->next.get());
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(head->refCount(), 1);
}

TEST(ReferenceTest, MoveTransfersWithoutTouchingTheCount)
{
    int destroyed = 0;
    Reference<Tracked> source(new Tracked(&destroyed));
    Tracked* object = source.get();

    Reference<Tracked> moved(std::move(source));
    // Reading source after the move is deliberate: a moved-from Reference is empty.
    EXPECT_FALSE(source);
    EXPECT_EQ(moved.get(), object);
    EXPECT_EQ(object->refCount(), 1);

    Reference<Tracked> target(new Tracked(&destroyed));
    target = std::move(moved);
    EXPECT_EQ(destroyed, 1); // target's previous object
    EXPECT_FALSE(moved);
    EXPECT_EQ(target.get(), object);
    EXPECT_EQ(object->refCount(), 1);
}

TEST(ReferenceTest, ConvertsToAReferenceOfTheBase)
{
    int destroyed = 0;
    Reference<Tracked> derived(new Tracked(&destroyed));
    // The converted reference shares the same count, so either one alone keeps the object alive.
    Reference<ReferenceCount> base(derived);
    EXPECT_EQ(derived->refCount(), 2);
    derived.reset();
    EXPECT_EQ(destroyed, 0);
    // The last release happens through the base type and must still run Tracked's destructor.
    base.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(ReferenceTest, ComparesByObjectAndTestsForNull)
{
    int destroyed = 0;
    Reference<Tracked> empty;
    Reference<Tracked> a(new Tracked(&destroyed));
    Reference<Tracked> alsoA(a);
    Reference<Tracked> b(new Tracked(&destroyed));

    EXPECT_FALSE(empty);
    EXPECT_TRUE(a);
    EXPECT_TRUE(a == alsoA);
    EXPECT_FALSE(a != alsoA);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a == b);
    // Raw pointers are compared on either side of the operator, for both == and !=.
    EXPECT_TRUE(a == a.get());
    EXPECT_TRUE(a.get() == a);
    EXPECT_TRUE(b != a.get());
    EXPECT_TRUE(a.get() != b);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_TRUE(a != nullptr);
    EXPECT_EQ(&*a, a.get());
    EXPECT_EQ(a->refCount(), 2); // comparisons took no references
}

} // namespace
