/*
 * Plays one video at a time over the whole screen, driven by the engine's frame stages.
 * PlayFullScreen builds a Playback, hooks Tick into the start of each update and Draw into the
 * last interface pass, and keeps it alive through g_playing. Tick advances the clock, uploads the
 * picture that is due and detects the end or a tap; Draw only shows the current texture. Endings
 * go through Finish, which unhooks everything before it reports back.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/app/Application.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoStream.h"

namespace Engine {
namespace {

constexpr int PASS_ORDER = 1 << 30;  // over every interface pass

struct Playback {
    std::string path;
    std::unique_ptr<VideoStream> stream;
    std::shared_ptr<Texture> picture;
    std::function<void()> onEnded;
    World* world = nullptr;
    Node* soundNode = nullptr;  // holds the source playing the video's sound track, if it has one
    AudioSource* sound = nullptr;
    bool waitForPictures = false;
    // False until the first Tick, which leaves the clock at 0 and starts the sound.
    bool started = false;
    double clock = 0;
    // Starts below 0, so a stream that drains without giving a picture ends at once.
    double lastPictureTime = -1;
    int shown = 0;
    int updateHook = 0, shutdownHook = 0, pass = 0;
};

// The only lasting owner; the hooks hold weak references and do nothing once this is cleared.
std::shared_ptr<Playback> g_playing;
int g_lastShown = 0;

// Undoes what PlayFullScreen and AttachSound registered, and keeps the picture count for
// PicturesShown after the playback is gone.
void Detach(Playback& p) {
    if (p.world) {
        p.world->RemoveStageHook(p.updateHook);
        p.world->RemoveStageHook(p.shutdownHook);
    }
    Renderer::Get().RemoveInterfacePass(p.pass);
    if (p.sound) p.sound->Stop();
    if (p.world && p.soundNode) p.world->Destroy(p.soundNode);
    p.sound = nullptr;
    p.soundNode = nullptr;
    g_lastShown = p.shown;
}

void Finish(bool callback) {
    // Emptying g_playing first lets onEnded start another video: the nested PlayFullScreen finds
    // nothing to finish. The local pointer keeps the playback alive until the callback returns.
    std::shared_ptr<Playback> p = std::move(g_playing);
    if (!p) return;
    Detach(*p);
    if (callback && p->onEnded) p->onEnded();
}

bool TappedThisFrame() {
    if (Input::GetMouseButtonDown(0)) return true;
    for (const Touch& t : Input::Touches())
        if (t.phase == TouchPhase::Began) return true;
    return false;
}

void Tick(Playback& p) {
    // The first frame shows the first picture; from then on the clock runs with the frame time.
    if (p.started) p.clock += double(Time::deltaTime);
    if (!p.started && p.sound) p.sound->Play();
    p.started = true;
    if (TappedThisFrame()) {
        Log::Info("splash video cancelled by a tap");
        // The update hook's locked pointer keeps p alive after Finish, but its hooks and sound are
        // gone, so Tick must return.
        Finish(true);
        return;
    }
    VideoFrame frame;
    if (p.stream->TakeDue(p.clock, p.waitForPictures, frame)) {
        p.picture->LoadRawTextureData(frame.rgb.data(), frame.rgb.size());
        p.lastPictureTime = frame.time;
        ++p.shown;
    }
    // The end is judged only when the stream has nothing left, so remaining pictures are shown
    // before an error is reported.
    if (!p.stream->Drained()) return;
    std::string error = p.stream->Error();
    if (!error.empty()) {
        Log::Warning("splash video stopped, " + error + ": " + p.path);
        // The last picture stays for its full duration: one at 2.0 s with 1/30 s per picture ends
        // at about 2.033 s. The small tolerance keeps rounding in the summed clock from costing an
        // extra frame.
        Finish(true);
    } else if (p.clock >= p.lastPictureTime + p.stream->FrameDuration() - 1e-6) {
        Finish(true);
    }
}

/// Decodes the sound track whole (a splash is a few seconds) into a clip for the engine's mixer; it
/// starts with the first picture, on the same clock. A track that cannot be read leaves the video mute.
void AttachSound(Playback& p) {
    std::vector<int16_t> samples;
    int channels = 0, rate = 0;
    std::string error;
    // An empty error means there is simply no sound to play, which is not worth a warning.
    if (!VideoDecoder::DecodeSound(p.path, samples, channels, rate, error)) {
        if (!error.empty()) Log::Warning("splash video plays without sound, " + error + ": " + p.path);
        return;
    }
    auto clip = AudioClip::FromSamples("splash", channels, rate, std::move(samples));
    if (!clip) return;
    p.soundNode = p.world->CreateNode("SplashVideoSound");
    p.sound = p.soundNode->AddComponent<AudioSource>();
    // Playing is left to the first Tick, so sound and pictures start together.
    p.sound->SetClip(std::move(clip));
}

void Draw(const Playback& p, ScreenPainter& painter) {
    const float sw = float(painter.Width()), sh = float(painter.Height());
    painter.DrawRect({0, 0, sw, sh}, Color32{255, 255, 255, 255});
    // Until a picture has arrived, the screen stays plain white.
    if (p.shown == 0) return;
    const float vw = float(p.picture->Width()), vh = float(p.picture->Height());
    // The larger factor fills the screen and crops the overhang equally on both sides: a 1920 ×
    // 1080 video on a 1080 × 1920 screen scales by 1.78 to about 3413 × 1920, starting at x =
    // -1167.
    const float scale = std::max(sw / vw, sh / vh);
    const float w = vw * scale, h = vh * scale;
    // The picture's rows run from the top down: its first row goes at the top of the screen.
    painter.DrawImage(p.picture.get(), {(sw - w) * 0.5f, (sh - h) * 0.5f, w, h}, 0, 1, 1, 0,
                      Color32{255, 255, 255, 255});
}

}  // namespace

bool VideoPlayer::PlayFullScreen(const std::string& path, std::function<void()> onEnded) {
    // Ends a running video without its callback. This must come before the reset below, because
    // Detach writes g_lastShown.
    Finish(false);
    g_lastShown = 0;
    std::error_code ec;
    Application* app = Application::Current();
    // With ec passed, a file system error does not throw and reads as a missing file.
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Info("splash video not found, skipped: " + path);
    } else if (!app) {
        Log::Info("splash video has no running application to play in, skipped: " + path);
    } else {
        std::string error;
        auto decoder = VideoDecoder::Open(path, error);
        if (!decoder) {
            Log::Warning("splash video cannot be decoded (" + error + "), skipped: " + path);
        } else {
            auto p = std::make_shared<Playback>();
            p->path = path;
            p->onEnded = std::move(onEnded);
            p->world = &app->GetWorld();
            p->waitForPictures = app->FixedFrameTime();
            p->picture = Texture::CreateWritable(decoder->Width(), decoder->Height(), TextureFormat::RGB8,
                                                 Color32{255, 255, 255, 255}, "splash");
            // Needs path and world, which are set above; it opens the file a second time on its
            // own.
            if (decoder->HasAudio()) AttachSound(*p);
            p->stream = std::make_unique<VideoStream>(std::move(decoder));
            std::weak_ptr<Playback> weak = p;
            p->updateHook = p->world->AddStageHook(FrameStage::UpdateBegin, [weak] {
                if (auto s = weak.lock()) Tick(*s);
            });
            p->shutdownHook = p->world->AddStageHook(FrameStage::Shutdown, [] { Finish(false); });
            p->pass = Renderer::Get().AddInterfacePass(
                [weak](ScreenPainter& painter) {
                    if (auto s = weak.lock()) Draw(*s, painter);
                },
                PASS_ORDER);
            g_playing = std::move(p);
            return true;
        }
    }
    // Reached only when nothing started, and onEnded has not been moved away on these paths. The
    // callback therefore runs before this call returns false.
    if (onEnded) onEnded();
    return false;
}

bool VideoPlayer::IsPlaying() {
    return g_playing != nullptr;
}

void VideoPlayer::Stop() {
    Finish(false);
}

int VideoPlayer::PicturesShown() {
    return g_playing ? g_playing->shown : g_lastShown;
}

}  // namespace Engine
