// How the network fuzz targets turn an input into received bytes: either whole frames as they stand (so that
// lengths, checksums and the cipher are fuzzed too) or the input as the payload of one correct frame.
#pragma once
#include <cstddef>
#include <cstdint>

// The first byte picks the way; answers false when the receive buffer refused the bytes.
bool FeedFrames(const std::uint8_t* Data, std::size_t Size, const std::uint8_t* Key);
