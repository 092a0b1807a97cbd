// Playback of one clip through the player's frame source, head-less, as the view plays it: each
// frame read, decoded to 5-6-5 and drawn scaled into a 240 × 268 view through direct display
// access.
//
//   bench_clip_playback CLIP            full speed: the clock is moved on to each frame's time
//                                       at once, so no frame is dropped and none waits; prints
//                                       frames, wall and CPU seconds
//   bench_clip_playback CLIP --drift S  S seconds of real-time playback with the sound through
//                                       the head-less sound device; prints how far the
//                                       picture is from the sound heard (the largest distance
//                                       over the last second, and the mean over the whole run)
#include "platform/display/screen.h"
#include "platform/gapi/gapi.h"
#include "platform/sound/sound_backend.h"
#include "platform/system/wide_text.h"
#include "platform/window/window.h"
#include "video/clip_frame_source.h"
#include "video/clip_reader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

namespace {

constexpr int kViewTop = 26;
constexpr int kViewWidth = 240;
constexpr int kViewHeight = 268;

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int64_t SteadyMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The whole frame, fitted into the view and centred, in screen pixels.
FrameRequest FittedRequest(int width, int height)
{
    const double scale = std::min({1.0, double(kViewWidth) / width, double(kViewHeight) / height});
    const int w = std::max(1, int(width * scale)), h = std::max(1, int(height * scale));
    FrameRequest request;
    request.source = {0, 0, width, height};
    request.destination.left = (kViewWidth - w) / 2;
    request.destination.top = kViewTop + (kViewHeight - h) / 2;
    request.destination.right = request.destination.left + w;
    request.destination.bottom = request.destination.top + h;
    return request;
}

HWND MakeView()
{
    DisplayOptions options;
    options.headless = true;
    std::string error;
    if (!StartDisplay(options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return nullptr;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"PlaybackBench";
    RegisterClass(&wc);
    return CreateWindowEx(0, u"PlaybackBench", nullptr, WS_VISIBLE, 0, kViewTop, kViewWidth, kViewHeight, nullptr,
                          nullptr, nullptr, nullptr);
}

int FullSpeed(const std::string& path, const ClipDescription& clip, HWND view)
{
    int64_t now = 0;
    ClipFrameSource source(int32_t(clip.FrameCount()), clip.width, clip.height, [&now] { return now; });
    if (source.OpenClip(view, Utf8ToWide(path).c_str()) != 0) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return 1;
    }
    FrameRequest request = FittedRequest(clip.width, clip.height);
    request.flags = SHOWF_RESTART;
    const int frames = int(clip.FrameCount());
    const double wall = WallSeconds(), cpu = CpuSeconds();
    int shown = 0, failed = 0;
    for (int32_t last = -1; shown < frames;) {
        const int32_t index = source.ShowFrame(request);
        request.flags = 0;
        if (index < 0 && ++failed > 3) break;
        if (index != last && index >= 0) ++shown;
        last = index;
        // Straight on to the next frame's time: nothing waits and nothing is late.
        now += std::max<int64_t>(1, source.MillisecondsUntilDue()) * 1000;
    }
    const double wallUsed = WallSeconds() - wall, cpuUsed = CpuSeconds() - cpu;
    source.CloseClip();
    std::printf("frames %d wall %.4f cpu %.4f\n", shown, wallUsed, cpuUsed);
    return shown == frames ? 0 : 1;
}

int Drift(const std::string& path, const ClipDescription& clip, HWND view, double seconds)
{
    SelectSoundBackend(SoundBackend::Null);  // the head-less device: real-time pace, nothing kept
    ClipFrameSource source(int32_t(clip.FrameCount()), clip.width, clip.height, SteadyMicroseconds);
    if (source.OpenClip(view, Utf8ToWide(path).c_str()) != 0 || !source.HasSound()) {
        std::fprintf(stderr, "cannot open %s with its sound\n", path.c_str());
        return 1;
    }
    FrameRequest request = FittedRequest(clip.width, clip.height);
    request.flags = SHOWF_RESTART;
    const double start = WallSeconds();
    double sum = 0, lastSecondMax = 0;
    long samples = 0;
    for (double elapsed = 0; elapsed < seconds; elapsed = WallSeconds() - start) {
        source.ShowFrame(request);
        request.flags = 0;
        const double leadMs = double(source.PictureLeadUs()) / 1000.0;
        sum += std::fabs(leadMs);
        ++samples;
        if (elapsed >= seconds - 1) lastSecondMax = std::max(lastSecondMax, std::fabs(leadMs));
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(1, source.MillisecondsUntilDue())));
    }
    source.CloseClip();
    std::printf("drift after %.0f s: largest %.1f ms over the last second, mean %.1f ms\n", seconds, lastSecondMax,
                samples ? sum / double(samples) : 0.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_clip_playback CLIP [--drift SECONDS]\n");
        return 2;
    }
    const std::string path = argv[1];
    ClipReader reader;
    if (reader.Open(path) != CLIP_OK) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    const ClipDescription clip = reader.Description();
    reader.Close();
    HWND view = MakeView();
    if (!view || !GXOpenDisplay(view, 0)) return 1;
    const bool drift = argc > 3 && std::strcmp(argv[2], "--drift") == 0;
    const int result = drift ? Drift(path, clip, view, std::atof(argv[3])) : FullSpeed(path, clip, view);
    GXCloseDisplay();
    return result;
}
