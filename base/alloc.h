// Every heap allocation of the launcher goes through here, so that tests can
// make the N-th allocation fail and check that each failure path gives
// status 1, writes nothing and leaks nothing.
#pragma once

#include <cstddef>
#include <memory>

void* launcherAlloc(std::size_t size);

// Like realloc: on failure returns null and leaves the block as it was.
void* launcherRealloc(void* block, std::size_t size);

void launcherFree(void* block);

// Test hook: the n-th allocation from now fails (1 is the next one); 0 turns
// the failure off. Returns how many allocations were made since the last call.
std::size_t allocFailAt(std::size_t n);

struct ModuleFree {
    void operator()(void* block) const { launcherFree(block); }
};

// A heap string of the allocation module; null when there is none (never
// made, or memory ran out).
using OwnedString = std::unique_ptr<char, ModuleFree>;
