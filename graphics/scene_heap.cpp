#include "graphics/scene_heap.h"

#include <malloc.h>

namespace {
// Mesa's software rasteriser takes the memory of its scenes anew for every flush (some megabytes a frame in play, in
// blocks of 64 KB and a little) and frees it once the scene is drawn. The allocator's defaults serve that badly both
// ways: they give such memory back as soon as it lies at the top of the heap, so every frame faulted the same pages in
// again on the drawing threads too, which took seconds a frame here; and they move their mapping threshold with what
// was freed last, so after a texture's pixels later large pieces land in the heap, where what lies freed between
// pieces still in use stays resident and the heap follows the heaviest moment drawn so far. Handing all free pages
// back now and then (malloc_trim) held one frame for 20 to 60 ms. Fixed thresholds bound the growth where it arises:
// pieces of a megabyte and more are mapped apart and given back when freed, and the free top of the heap is kept up
// to a bound for the next scene, beyond which a free gives it back at once.
constexpr int APART_MAPPED_SIZE = 1 << 20;
constexpr int KEPT_FREE_HEAP = 32 << 20;
constexpr int DEFAULT_MMAP_THRESHOLD = 128 << 10, DEFAULT_TRIM_THRESHOLD = 128 << 10;

bool HeapKept = false;
}  // namespace

void KeepFreedHeapForScenes(bool Keep) {
    if (Keep == HeapKept) return;
    HeapKept = Keep;
    mallopt(M_MMAP_THRESHOLD, Keep ? APART_MAPPED_SIZE : DEFAULT_MMAP_THRESHOLD);
    mallopt(M_TRIM_THRESHOLD, Keep ? KEPT_FREE_HEAP : DEFAULT_TRIM_THRESHOLD);
    // Outside a frame: the engine is going (a switch, a new device).
    if (!Keep) malloc_trim(0);
}

bool HeapKeptForScenes() { return HeapKept; }
