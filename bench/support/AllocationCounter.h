#pragma once
// Counts every heap allocation of a benchmark process. A benchmark that calls
// AllocationCount() links this file's replacement of the global operator new; the others
// keep the standard one.
namespace bench {

// Allocations made so far by the whole process (read around a step to get its share).
long long AllocationCount();

// Called on every allocation while set (null: none); it must not allocate itself.
using AllocationHook = void (*)();
void SetAllocationHook(AllocationHook hook);

}  // namespace bench
