// The decoder of a build without the system's video libraries (the browser): no file is a video it
// can read, so a caller skips what it would have played and says why.
#include "engine/video/VideoDecoder.h"

namespace Engine {

struct VideoDecoder::Impl {};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string&, std::string& error) {
    error = "no video decoder in this build";
    return nullptr;
}

int VideoDecoder::Width() const {
    return 0;
}
int VideoDecoder::Height() const {
    return 0;
}
double VideoDecoder::FrameDuration() const {
    return 1.0 / 30.0;
}
bool VideoDecoder::HasAudio() const {
    return false;
}

bool VideoDecoder::DecodeSound(const std::string&, std::vector<int16_t>&, int&, int&, std::string& error) {
    error = "no video decoder in this build";
    return false;
}

bool VideoDecoder::Next(VideoFrame&, std::string& error) {
    error = "no video decoder in this build";
    return false;
}

}  // namespace Engine
