// The readers of the media rows of the format table: AVI and QuickTime clips become an image
// of their first frame with a clip frame source; MP3 files a placeholder picture with a sound
// frame source.
#pragma once

// Hands the readers to the built-in codec library; call once at start, before any load.
void RegisterMediaReaders();
