// The heap's settings while an engine draws through a software rasteriser, which takes the memory of its scenes anew
// for every frame and frees it once the scene is drawn.
#pragma once

// Keep (while an engine has its window or device) bounds the heap for the rasteriser's scenes; false brings the
// allocator's defaults back and gives what was kept back to the system. Nothing happens when the state does not change.
void KeepFreedHeapForScenes(bool Keep);

// Whether the heap is bounded for scenes now.
bool HeapKeptForScenes();
