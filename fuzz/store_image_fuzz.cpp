// Downloaded store pictures: whatever bytes arrive either decode as a 64 x 64 RGBA picture or are refused.
#include <cstdint>
#include <vector>

#include "graphics/image_provider.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    std::vector<std::uint8_t> Pixels;
    if (DecodeStoreImageFile(Data, Size, Pixels) && Pixels.size() != std::size_t(STORE_IMAGE_BYTES)) __builtin_trap();
    return 0;
}
