// Windows Media files (ASF, WMV) as images: a 1 × 1 placeholder picture whose frame source
// marks the clip as played by the hosted media-player control, and the player's side of that
// control: opening the clip when its image becomes current, start, stop and leaving it.
#pragma once

#include "imaging/frame_source.h"
#include "imaging/image_reader.h"

#include <string>

class WindowsMediaSource final : public FrameSource {
public:
    WindowsMediaSource();
    PlaybackKind Kind() const override { return PlaybackKind::Hosted; }
    int32_t RenderStill(ImageFile& file, DibImage& image, int32_t index) override;
};

// The reader of the Windows Media row. With the control missing the load fails.
ImageReader* CreateWindowsMediaReader();

// Whether `path` names a Windows Media file (by its extension).
bool IsWindowsMediaPath(std::u16string_view path);

// The address a link hands the hosted player: only web and streaming addresses (http, https,
// rtsp, mms) are taken, so a received link cannot make the player open a local file or
// anything else. Empty when refused.
std::u16string HostedPlayerAddress(std::u16string_view address);

// The control is missing: tells the user, once per failed load, on the user-interface thread.
void WarnMediaPlayerMissing(HWND owner);
// "Error loading file. ..." for a clip the control cannot open or play.
void ShowHostedClipError(HWND owner);
