/*
 * Maps the task allocator to the C heap, raising zero-byte requests to one byte.
 */
#include <cstdlib>

#include "com/creation.h"

void* CoTaskMemAlloc(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }
void* CoTaskMemRealloc(void* block, std::size_t bytes) { return std::realloc(block, bytes ? bytes : 1); }
void CoTaskMemFree(void* block) { std::free(block); }
