// The slide show pages through the image list on two timers of the main window: one waits for
// the current picture to finish loading (polling every half second), the other keeps it on
// screen for its own delay or the default one and then asks the frame to navigate. It can run in
// full screen and with sound: one sound for the whole album, or each picture's own.
//
// Every step reads the settings anew, so a change made on the Slides page takes effect at once.
#pragma once

#include "album/image_entry.h"
#include "app/settings_block.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>

constexpr UINT_PTR TIMER_SLIDE_NEXT = 125;
constexpr UINT_PTR TIMER_SLIDE_CHECK = 126;
constexpr UINT kSlideCheckMs = 500;

// What the show needs from the frame that runs it.
class SlideShowHost {
public:
    // The current entry as the show sees it.
    struct Slide {
        LoadState state = LOAD_NONE;
        uint16_t delay = 0;    // seconds; 0 = the default delay
        std::u16string sound;  // full path; empty = none
        bool soundLoops = false;
    };

    virtual HWND MainWindow() const = 0;
    virtual const SettingsBlock& Settings() const = 0;
    // The current entry; false when the list has none.
    virtual bool CurrentSlide(Slide* slide) = 0;
    // The album flags (sound mode and loop bit) and the album sound as a full path.
    virtual uint32_t AlbumFlags() = 0;
    virtual std::u16string AlbumSoundPath() = 0;
    // The Options sheet with only its Slides page.
    virtual void ShowSlideOptions() = 0;
    virtual void SetFullScreen(bool on) = 0;

protected:
    ~SlideShowHost() = default;
};

class SlideShow {
public:
    // Begins the show (nothing when it runs): the Slides page first when the settings ask for
    // it, then full screen, the album sound and the first wait.
    void Start(SlideShowHost& host);
    void Stop();
    // (Re)arms the timer for the current entry: the check while it loads, else its delay.
    void Schedule();
    bool IsRunning() const { return running_; }
    // One of the show's timers fired (the main window has stopped it already): the next picture
    // is asked for, or the current one looked at again. False for a timer that is not the show's.
    bool OnTimer(UINT_PTR id);

private:
    void KillPendingTimer();
    // Plays `path` for the show when it names a file; silent otherwise.
    void PlayShowSound(const std::u16string& path, bool loop);

    SlideShowHost* host_ = nullptr;
    HWND timerWindow_ = nullptr;
    bool soundPlaying_ = false;
    uint32_t soundMode_ = 0;
    UINT_PTR timer_ = 0;
    uint32_t delay_ = 0;
    bool running_ = false;
};
