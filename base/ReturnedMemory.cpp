#include "base/ReturnedMemory.h"

#include <malloc.h>

void ReturnLargeBlocksToTheSystem() {
    // Set once, the size stays: the C library no longer moves it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void GiveFreedMemoryBack() {
    // Free pages anywhere in the heap go back, not only at its top.
    malloc_trim(0);
}
