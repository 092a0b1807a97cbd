// Which blocks of a streamed clip to download, in what order: the clip cut into stretches of
// the preload time, each stretch's frames and the sound heard with them (up to 16 frames
// beyond), so that playback can start as soon as the first stretch is in and never waits when
// the network keeps up.
#pragma once

#include "net/clip_preload.h"
#include "net/remote_file.h"
#include "video/clip_description.h"
#include "video/clip_timeline.h"

#include <cstdint>
#include <vector>

// The groups for the blocks of `file` not yet fetched. A stretch that needs no new block joins
// the one before it.
std::vector<PreloadGroup> PlanPreload(const ClipDescription& clip, const ClipTimeline& timeline,
                                      const RemoteFile& file, uint32_t preloadMs);
