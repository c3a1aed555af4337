#include "launch/alloc.h"
#include "launch/argvector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The AddressSanitizer allocator knows the exact size each block was asked for.
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p);
#define LAUNCHER_EXACT_SIZES 1
#endif

namespace {

struct VectorHolder {
    ArgVector* vector = nullptr;
    ~VectorHolder() { argVectorFree(&vector); }
};

std::vector<std::string> itemsOf(const ArgVector* vector)
{
    std::vector<std::string> items;
    for (std::int32_t i = 0; vector && i < vector->count; ++i)
        items.emplace_back(vector->items[i]);
    return items;
}

TEST(ArgVector, AppendCopiesInOrderAndEndsInOneNullSlot)
{
    VectorHolder h;
    char text[] = "one";
    ASSERT_EQ(argVectorAppend(&h.vector, nullptr), 0);
    EXPECT_EQ(h.vector, nullptr);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(argVectorAppend(&h.vector, text), 0);
        text[0] = static_cast<char>('0' + i);
        ASSERT_EQ(h.vector->count, i);
        EXPECT_EQ(h.vector->items[i], nullptr);
#ifdef LAUNCHER_EXACT_SIZES
        // The item array has no spare room: exactly count + 1 slots.
        EXPECT_EQ(__sanitizer_get_allocated_size(h.vector->items), (i + 1) * sizeof(char*));
#endif
    }
    EXPECT_EQ(itemsOf(h.vector), (std::vector<std::string>{"one", "1ne", "2ne"}));
}

TEST(ArgVector, AddOrExtendStartsOrJoinsItems)
{
    VectorHolder h;
    ASSERT_EQ(argVectorAddOrExtend(&h.vector, "first", ""), 0); // an empty handle always gets an item
    ASSERT_EQ(argVectorAddOrExtend(&h.vector, "-I", " "), 0);
    ASSERT_EQ(argVectorAddOrExtend(&h.vector, "/lib", ""), 0);
    ASSERT_EQ(argVectorAddOrExtend(&h.vector, "x", " and more"), 0); // only the leading space counts
    ASSERT_EQ(argVectorAddOrExtend(&h.vector, "y", "+"), 0);
    ASSERT_EQ(argVectorAddOrExtend(&h.vector, "z", nullptr), 0);
    EXPECT_EQ(itemsOf(h.vector), (std::vector<std::string>{"first", "-I/lib", "x+yz"}));
}

TEST(ArgVector, AppendAllAndFree)
{
    VectorHolder source, target;
    ASSERT_EQ(argVectorAppendAll(&target.vector, nullptr), 0);
    EXPECT_EQ(target.vector, nullptr);
    argVectorFree(&target.vector); // an empty handle is fine
    for (const char* text : {"a", "b c", ""})
        ASSERT_EQ(argVectorAppend(&source.vector, text), 0);
    ASSERT_EQ(argVectorAppend(&target.vector, "lead"), 0);
    ASSERT_EQ(argVectorAppendAll(&target.vector, source.vector), 0);
    EXPECT_EQ(itemsOf(target.vector), (std::vector<std::string>{"lead", "a", "b c", ""}));
    argVectorFree(&target.vector);
    EXPECT_EQ(target.vector, nullptr);
}

// Makes each allocation of a sequence of vector operations fail in turn. A
// failure returns 1 and leaves a vector that is whole: every counted item a
// string, a null slot after them, safe to append to and to free.
TEST(ArgVector, EachAllocationFailureLeavesAUsableVector)
{
    VectorHolder source;
    for (const char* text : {"u1", "u2", "u3"})
        ASSERT_EQ(argVectorAppend(&source.vector, text), 0);
    for (std::size_t n = 1;; ++n) {
        VectorHolder h;
        allocFailAt(n);
        int status = argVectorAddOrExtend(&h.vector, "interp", " ");
        if (status == 0)
            status = argVectorAddOrExtend(&h.vector, "-I", " ");
        if (status == 0)
            status = argVectorAddOrExtend(&h.vector, "lib", "");
        if (status == 0)
            status = argVectorAppendAll(&h.vector, source.vector);
        std::size_t made = allocFailAt(0);
        if (status == 0) {
            EXPECT_LT(made, n);
            EXPECT_EQ(itemsOf(h.vector), (std::vector<std::string>{"interp", "-Ilib", "u1", "u2", "u3"}));
            break;
        }
        EXPECT_EQ(status, 1);
        if (h.vector) {
            for (std::int32_t i = 0; i < h.vector->count; ++i)
                ASSERT_NE(h.vector->items[i], nullptr) << "item " << i << " at failure " << n;
            EXPECT_EQ(h.vector->items[h.vector->count], nullptr);
            ASSERT_EQ(argVectorAppend(&h.vector, "after"), 0);
            EXPECT_EQ(std::string(h.vector->items[h.vector->count - 1]), "after");
        }
    }
}

} // namespace
