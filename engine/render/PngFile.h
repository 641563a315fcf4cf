#pragma once

#include <filesystem>

#include "engine/Image.h"

namespace engine {

// Writes an RGBA image as PNG; false and a warning line when it cannot.
bool WritePngFile(const Image& image, const std::filesystem::path& file);

}  // namespace engine
