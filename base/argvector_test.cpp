#include "base/alloc.h"
#include "base/argvector.h"
#include "support/sweep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The AddressSanitizer allocator knows the exact size each block was asked for.
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p);
#define LAUNCHER_EXACT_SIZES 1
#endif

namespace {

std::vector<std::string> itemsOf(const ArgVector* vector)
{
    std::vector<std::string> items;
    for (std::int32_t i = 0; vector && i < vector->count; ++i)
        items.emplace_back(vector->items[i]);
    return items;
}

TEST(ArgVector, AppendCopiesInOrderAndEndsInOneNullSlot)
{
    OwnedArgVector h;
    char text[] = "one";
    ASSERT_EQ(argVectorAppend(h, nullptr), Status::Ok);
    EXPECT_EQ(h.get(), nullptr);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(argVectorAppend(h, text), Status::Ok);
        text[0] = static_cast<char>('0' + i);
        ASSERT_EQ(h->count, i);
        EXPECT_EQ(h->items[i], nullptr);
#ifdef LAUNCHER_EXACT_SIZES
        // The item array has no spare room: exactly count + 1 slots.
        EXPECT_EQ(__sanitizer_get_allocated_size(h->items), (i + 1) * sizeof(char*));
#endif
    }
    EXPECT_EQ(itemsOf(h.get()), (std::vector<std::string>{"one", "1ne", "2ne"}));
}

TEST(ArgVector, AddOrExtendStartsOrJoinsItems)
{
    OwnedArgVector h;
    ASSERT_EQ(argVectorAddOrExtend(h, "first", ""), Status::Ok); // an empty handle always gets an item
    ASSERT_EQ(argVectorAddOrExtend(h, "-I", " "), Status::Ok);
    ASSERT_EQ(argVectorAddOrExtend(h, "/lib", ""), Status::Ok);
    ASSERT_EQ(argVectorAddOrExtend(h, "x", " and more"), Status::Ok); // only the leading space counts
    ASSERT_EQ(argVectorAddOrExtend(h, "y", "+"), Status::Ok);
    ASSERT_EQ(argVectorAddOrExtend(h, "z", nullptr), Status::Ok);
    EXPECT_EQ(itemsOf(h.get()), (std::vector<std::string>{"first", "-I/lib", "x+yz"}));
}

TEST(ArgVector, AppendAllCopiesInOrder)
{
    OwnedArgVector source, target;
    ASSERT_EQ(argVectorAppendAll(target, nullptr), Status::Ok);
    EXPECT_EQ(target.get(), nullptr);
    for (const char* text : {"a", "b c", ""})
        ASSERT_EQ(argVectorAppend(source, text), Status::Ok);
    ASSERT_EQ(argVectorAppend(target, "lead"), Status::Ok);
    ASSERT_EQ(argVectorAppendAll(target, source.get()), Status::Ok);
    EXPECT_EQ(itemsOf(target.get()), (std::vector<std::string>{"lead", "a", "b c", ""}));
}

// Makes each allocation of a sequence of vector operations fail in turn. A
// failure returns 1 and leaves a vector that is whole: every counted item a
// string, a null slot after them, safe to append to and to free.
TEST(ArgVector, EachAllocationFailureLeavesAUsableVector)
{
    OwnedArgVector source;
    for (const char* text : {"u1", "u2", "u3"})
        ASSERT_EQ(argVectorAppend(source, text), Status::Ok);
    sweepAllocationFailures([&] {
        OwnedArgVector h;
        Status status = argVectorAddOrExtend(h, "interp", " ");
        if (status == Status::Ok)
            status = argVectorAddOrExtend(h, "-I", " ");
        if (status == Status::Ok)
            status = argVectorAddOrExtend(h, "lib", "");
        if (status == Status::Ok)
            status = argVectorAppendAll(h, source.get());
        if (status == Status::Ok) {
            EXPECT_EQ(itemsOf(h.get()), (std::vector<std::string>{"interp", "-Ilib", "u1", "u2", "u3"}));
            return status;
        }
        if (h) {
            for (std::int32_t i = 0; i < h->count; ++i)
                EXPECT_NE(h->items[i], nullptr) << "item " << i;
            EXPECT_EQ(h->items[h->count], nullptr);
            allocFailAt(0);
            EXPECT_EQ(argVectorAppend(h, "after"), Status::Ok);
            EXPECT_EQ(std::string(h->items[h->count - 1]), "after");
        }
        return status;
    });
}

} // namespace
