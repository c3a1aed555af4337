/*
 * Counts allocations and can fail a chosen one: allocFailAt arms a countdown that launcherAlloc
 * and launcherRealloc tick through shouldFail before calling the C allocator.
 */
#include "base/alloc.h"

#include <cstdlib>

namespace {

std::size_t failCountdown = 0;
std::size_t allocationsMade = 0;

bool shouldFail()
{
    ++allocationsMade;
    if (failCountdown == 0)
        return false;
    // With n = 2 the second call returns true and leaves 0, so only that one fails.
    return --failCountdown == 0;
}

} // namespace

void* launcherAlloc(std::size_t size)
{
    if (shouldFail())
        return nullptr;
    return std::malloc(size);
}

void* launcherRealloc(void* block, std::size_t size)
{
    if (shouldFail())
        return nullptr;
    return std::realloc(block, size);
}

void launcherFree(void* block)
{
    std::free(block);
}

std::size_t allocFailAt(std::size_t n)
{
    std::size_t made = allocationsMade;
    allocationsMade = 0;
    failCountdown = n;
    return made;
}
