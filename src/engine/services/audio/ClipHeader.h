#pragma once
// The chunks of a sound file checked against its size before it is decoded:
// the mixer's WAV and AIFF loaders allocate what a chunk declares before they
// read it, so a file of a few bytes could ask for gigabytes.
#include <string>

namespace qel::audio {

// Empty when every chunk of a RIFF (WAV) or FORM (AIFF) file lies within the
// file, else what runs past its end, in words. Other formats, and files too
// short for a header, are left to the decoder.
std::string clip_chunk_fault(const std::string& path);

}  // namespace qel::audio
