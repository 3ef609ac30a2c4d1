// Base64 text of a byte block, the form in which the export carries binary layers.
#pragma once
#include <cstdint>
#include <span>
#include <string>

// Standard alphabet with "=" padding and no line breaks: 4 characters for every started group of 3 bytes.
std::string EncodeBase64(std::span<const std::uint8_t> Bytes);
