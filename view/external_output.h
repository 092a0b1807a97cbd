// External VGA output: the monitors of the two adapter cards, at most one open at a time. While
// one is open, every paint of the picture view also shows the view's part of the picture on
// it, centred and enlarged by the ratio between the monitor and the view, turned as the view
// turns it.
#pragma once

#include "imaging/dib_image.h"
#include "platform/win_types.h"
#include "view/back_buffer.h"

enum class VgaCard { Margi, Voyager };

class ExternalOutput {
public:
    ExternalOutput() = default;
    ~ExternalOutput();
    ExternalOutput(const ExternalOutput&) = delete;
    ExternalOutput& operator=(const ExternalOutput&) = delete;

    // The card's command: an open card is blanked and closed; otherwise the other card is, and
    // this one opens (a card that cannot be opened stays closed, without a message). Whether it
    // is open afterwards.
    bool Toggle(VgaCard card);
    bool IsOpen(VgaCard card) const { return outputs_[Index(card)] != nullptr; }
    bool AnyOpen() const { return outputs_[0] || outputs_[1]; }
    // Whether the handheld's own screen keeps showing clips while a monitor is open; off at
    // first, so a clip plays on the monitor only.
    bool HandheldDisplayEnabled() const { return handheldDisplay_; }
    void ToggleHandheldDisplay() { handheldDisplay_ = !handheldDisplay_; }
    // A playing clip's frames go to the monitor instead of the handheld's screen.
    bool TakesClipFrames() const { return AnyOpen() && !handheldDisplay_; }
    // Both monitors black, kept open (a clip takes over the screen).
    void BlankAll();
    // Both monitors black and closed (shutdown).
    void ReleaseAll();

    // The per-paint copy of `source` (the view's part of the picture, in displayed pixels of a
    // picture turned by `rotation`) shown at `destination` of a `client`-sized view.
    void Copy(const DibImage& image, const RECT& source, const RECT& destination, SIZE client, int32_t rotation);

private:
    static int Index(VgaCard card) { return card == VgaCard::Margi ? 0 : 1; }
    void Release(int index);

    HDC outputs_[2] = {};
    bool handheldDisplay_ = false;
    BackBuffer picture_;  // the monitor's picture, drawn as the view draws its own
};
