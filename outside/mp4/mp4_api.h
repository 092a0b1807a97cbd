// The exports of the mp4 library, as the player binds them by name.
#pragma once

#include <cstdint>

// mp4_decode's answer once the clip has no more frames.
constexpr int32_t MP4_END_OF_CLIP = -666;

// 0 when the file opened: an MP4 or M4V file with an MPEG-4 Part 2 or H.264 video track.
using Mp4OpenFn = int32_t (*)(const char* path);
using Mp4CloseFn = void (*)();
// Decodes frame `number` (1 is the first) into `frame`, width x height RGB 5-6-5 words, top row
// first. Above 0: the frame is there, and its time from the start of the clip in milliseconds
// is the answer minus 1. MP4_END_OF_CLIP after the last frame; other answers: no frame.
using Mp4DecodeFn = int32_t (*)(int32_t number, uint16_t* frame);
using Mp4SizeFn = int32_t (*)();
