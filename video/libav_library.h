// The parts of FFmpeg's libavcodec, libswscale and libavutil that the Motion JPEG decoder
// calls, and the SHA-256 the MPEG engine is checked with, bound when first needed rather than
// when the program starts: loading them and the hundred libraries they need takes about 40 ms,
// which every start of the program and of nimbalo-tool would pay even when no such clip is
// ever played.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/sha.h>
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
    // SHA-256, which checks the MPEG engine unscrambled from codecs.dat.
    decltype(&av_sha_alloc) allocSha;
    decltype(&av_sha_init) initSha;
    decltype(&av_sha_update) updateSha;
    decltype(&av_sha_final) finalSha;
    decltype(&av_free) free;
};

// The bound functions, loaded once for the life of the process; null when a library or one
// of its functions is missing, and Motion JPEG clips then do not open.
const LibavFunctions* Libav();
