#pragma once
// The frame a raster drew as a PNG file, compressed fast: screenshots are test
// and debugging pictures, where encoding time counts and a few more bytes do
// not. Desktop only: the browser build has no encoder.
#include <string>

namespace qel::platform {

class Raster;

bool save_png(Raster& raster, const std::string& path);

}  // namespace qel::platform
