// What the slide show reads of the main frame and asks of it.
#pragma once

#include "slideshow/slide_show.h"

class MainFrame;

class FrameSlideHost : public SlideShowHost {
public:
    explicit FrameSlideHost(MainFrame& frame) : frame_(frame) {}
    HWND MainWindow() const override;
    const SettingsBlock& Settings() const override;
    bool CurrentSlide(Slide* slide) override;
    uint32_t AlbumFlags() override;
    std::u16string AlbumSoundPath() override;
    void ShowSlideOptions() override;
    void SetFullScreen(bool on) override;

private:
    MainFrame& frame_;
};
