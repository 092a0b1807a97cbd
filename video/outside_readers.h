// The readers of the clip rows that outside components play: MPEG-4 clips through the mp4
// library, MPEG-1/2 clips through the MPEG engine, Windows Media files through the media-player
// control. Each makes the clip's first frame the image and hangs its frame source on it.
#pragma once

// Hands the readers to the built-in codec library; call once at start, before any load.
void RegisterOutsideReaders();
