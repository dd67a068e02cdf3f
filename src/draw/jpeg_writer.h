// "Truss.jpg": the picture of the main window encoded with libjpeg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gorva {

inline constexpr int kJpegQuality = 80;
inline constexpr const char* kPictureFileName = "Truss.jpg";

// How the pixels of one row are laid out in memory.
enum class PixelLayout {
    kRgb24,   // R, G, B bytes
    kBgrx32,  // B, G, R, unused: a 32-bit 0xXXRRGGBB pixel on a little-endian machine
};

// Encodes a 24-bit colour picture as a baseline JPEG file with the given
// quality and libjpeg's defaults otherwise, replacing any file of that name.
// `stride` is the distance in bytes between the starts of two rows. Raises a
// RunError naming the file when it cannot be created or written.
void WriteJpeg(const std::string& path, int width, int height, const std::uint8_t* pixels,
               std::size_t stride, PixelLayout layout = PixelLayout::kRgb24, int quality = kJpegQuality);

}  // namespace gorva
