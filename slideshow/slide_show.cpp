#include "slideshow/slide_show.h"

#include "album/frame_messages.h"
#include "album/image_list.h"
#include "platform/fs/file_api.h"
#include "platform/sound/play_sound.h"
#include "platform/window/window.h"

#include <algorithm>

namespace {

// The longest delay whose milliseconds a timer can hold.
constexpr uint32_t kMaxDelaySeconds = 0xFFFFFFFFu / 1000;

bool IsFile(const std::u16string& path)
{
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void SlideShow::Start(SlideShowHost& host)
{
    if (running_) return;
    *this = SlideShow{};
    host_ = &host;
    timerWindow_ = host.MainWindow();
    running_ = true;
    soundMode_ = host.AlbumFlags() & SOUND_MODE_MASK;
    // The show goes on whatever the user answers; what was changed counts at once.
    if (host.Settings().wndOnStartSlides) host.ShowSlideOptions();
    // The sheet may have stopped the show (the window closing meanwhile).
    if (!running_) return;
    if (host.Settings().slideInFullScreen) host.SetFullScreen(true);
    if (soundMode_ == SOUND_ALBUM) PlayShowSound(host.AlbumSoundPath(), (host.AlbumFlags() & ALBUM_SOUND_LOOP) != 0);
    Schedule();
}

void SlideShow::Stop()
{
    if (!running_) return;
    running_ = false;
    KillPendingTimer();
    if (host_->Settings().slideInFullScreen) host_->SetFullScreen(false);
    if (soundMode_ != SOUND_NONE && soundPlaying_) PlaySound(nullptr, nullptr, 0);
    soundPlaying_ = false;
}

void SlideShow::Schedule()
{
    if (!running_) return;
    KillPendingTimer();
    SlideShowHost::Slide slide;
    if (!host_->CurrentSlide(&slide)) return;
    if (slide.state == LOAD_NONE || slide.state == LOAD_BUSY) {
        timer_ = SetTimer(timerWindow_, TIMER_SLIDE_CHECK, kSlideCheckMs, nullptr) ? TIMER_SLIDE_CHECK : 0;
        return;
    }
    // A picture that failed still gets its time on screen, showing why.
    if (soundMode_ == SOUND_PER_IMAGE && slide.state == LOAD_DONE) {
        if (soundPlaying_) PlaySound(nullptr, nullptr, 0);
        soundPlaying_ = false;
        PlayShowSound(slide.sound, slide.soundLoops);
    }
    delay_ = slide.delay ? slide.delay : host_->Settings().slideDelay;
    delay_ = std::clamp<uint32_t>(delay_, 1, kMaxDelaySeconds);
    timer_ = SetTimer(timerWindow_, TIMER_SLIDE_NEXT, delay_ * 1000, nullptr) ? TIMER_SLIDE_NEXT : 0;
}

bool SlideShow::OnTimer(UINT_PTR id)
{
    if (id != TIMER_SLIDE_NEXT && id != TIMER_SLIDE_CHECK) return false;
    if (!running_) return true;
    timer_ = 0;
    if (id == TIMER_SLIDE_CHECK) {
        Schedule();
        return true;
    }
    const SettingsBlock& settings = host_->Settings();
    const int code = int(settings.slideDirection) | (settings.slideRepeat ? NAV_WRAP : 0);
    PostMessage(timerWindow_, MSG_NAVIGATE, WPARAM(code), 0);
    return true;
}

void SlideShow::KillPendingTimer()
{
    if (timer_) KillTimer(timerWindow_, timer_);
    timer_ = 0;
}

void SlideShow::PlayShowSound(const std::u16string& path, bool loop)
{
    if (!IsFile(path)) return;
    const DWORD flags = SND_ASYNC | SND_FILENAME | SND_NODEFAULT | (loop ? SND_LOOP : 0);
    if (PlaySound(path.c_str(), nullptr, flags)) soundPlaying_ = true;
}
