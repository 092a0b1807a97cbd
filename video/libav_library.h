// The parts of FFmpeg's libavcodec, libswscale and libavutil that the Motion JPEG decoder
// calls, bound when the first Motion JPEG clip opens rather than when the program starts:
// loading them and the hundred libraries they need takes about 40 ms, which every start of
// the program and of nimbalo-tool would pay even when no such clip is ever played.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

struct LibavFunctions {
    decltype(&avcodec_find_decoder) findDecoder;
    decltype(&avcodec_alloc_context3) allocContext;
    decltype(&avcodec_open2) openContext;
    decltype(&avcodec_free_context) freeContext;
    decltype(&avcodec_send_packet) sendPacket;
    decltype(&avcodec_receive_frame) receiveFrame;
    decltype(&av_packet_alloc) allocPacket;
    decltype(&av_packet_free) freePacket;
    decltype(&av_frame_alloc) allocFrame;
    decltype(&av_frame_free) freeFrame;
    decltype(&av_frame_unref) unrefFrame;
    decltype(&sws_getCachedContext) cachedScaler;
    decltype(&sws_getCoefficients) coefficients;
    decltype(&sws_setColorspaceDetails) setColorspace;
    decltype(&sws_scale) scale;
    decltype(&sws_freeContext) freeScaler;
};

// The bound functions, loaded once for the life of the process; null when a library or one
// of its functions is missing, and Motion JPEG clips then do not open.
const LibavFunctions* Libav();
