// What the audio engine and its modules exchange: the descriptors of input, output and codec
// modules and of output filters (tables of operations that begin with a class word), the
// sample format, module information, and the engine operations modules may call back.
#pragma once

#include <cstdint>

struct AudioDecoder;

// Every descriptor begins with this class word; bits 8..23 must read 0x402.
constexpr uint32_t AUDIO_MODULE_CLASS = 0x00040200;

struct AudioFormat {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    int volume = 100;   // 0..100
    int balance = 50;   // 0 left .. 100 right
};

inline bool SameSampleFormat(const AudioFormat& a, const AudioFormat& b)
{
    return a.sampleRate == b.sampleRate && a.channels == b.channels && a.bitsPerSample == b.bitsPerSample;
}

// Query flags of module information.
enum { MODULE_QUERY_MODULE = 1, MODULE_QUERY_DEVICE_COUNT = 2, MODULE_QUERY_DEVICE = 4 };

struct AudioModuleInfo {
    int deviceIndex = 0;       // in: the device asked about (MODULE_QUERY_DEVICE)
    int deviceCount = 0;       // out (MODULE_QUERY_DEVICE_COUNT)
    char name[40] = {};
    char description[64] = {}; // version text for the module, device description for a device
};

// Operations of the engine that modules call: read from the input, publish properties and
// timing, report an error through the engine's notification.
struct AudioEngineCalls {
    int (*readInput)(AudioDecoder* engine, void* buffer, int bytes);
    void (*setTextProperty)(AudioDecoder* engine, const char* name, const char* value);
    void (*setNumberProperty)(AudioDecoder* engine, const char* name, int64_t value);
    void (*setTiming)(AudioDecoder* engine, int64_t positionMs, int64_t lengthMs);
    void (*reportError)(AudioDecoder* engine, const char* heading, const char* text);
};

struct AudioModuleHost {
    AudioDecoder* engine;
    const AudioEngineCalls* calls;
};

// Input capability flags.
enum { INPUT_CAN_SEEK = 1 };

struct AudioInputModule {
    uint32_t classWord;
    int (*probe)(const char* name);                        // 0 accepts the name
    int (*query)(AudioModuleInfo* info, int flags);
    int (*create)(const AudioModuleHost* host, const char* name, void** instance);   // required
    void (*destroy)(void* instance);                       // required
    int (*open)(void* instance);                           // required
    int (*close)(void* instance);                          // required
    int (*read)(void* instance, void* buffer, int bytes);  // required; bytes read, 0 at the end
    int (*seek)(void* instance, int64_t position);
    uint32_t (*capabilities)(void* instance);
    int64_t (*size)(void* instance);
    int (*message)(void* instance, int message, void* parameter);
};

// Control flags of an output's set-format operation; they may be combined.
enum {
    OUTPUT_SET_RATE = 0x002,
    OUTPUT_SET_CHANNELS = 0x004,
    OUTPUT_SET_VOLUME = 0x010,
    OUTPUT_SET_BALANCE = 0x020,
    OUTPUT_MUTE = 0x080,
    OUTPUT_UNMUTE = 0x100,
    OUTPUT_RESET = 0x200,
    OUTPUT_PAUSE = 0x400,
    OUTPUT_RESUME = 0x800,
    OUTPUT_DRAIN = 0x1000,
};

// Status flags of an output's status operation.
enum { OUTPUT_STATUS_VOLUME = 0x10, OUTPUT_STATUS_BALANCE = 0x20, OUTPUT_STATUS_POSITION = 0x40 };

struct AudioOutputStatus {
    int volume = 0;    // percent of the louder channel
    int balance = 0;   // 0..100
    int64_t playedMs = 0;  // heard since the device was opened or reset
    int64_t delayMs = 0;   // written but not heard yet: how far the output lags the engine
};

struct AudioOutputModule {
    uint32_t classWord;
    int (*probe)(const char* name);
    int (*query)(AudioModuleInfo* info, int flags);
    int (*create)(const AudioModuleHost* host, const char* name, void** instance);   // required
    void (*destroy)(void* instance);                                 // required
    int (*open)(void* instance, AudioFormat* chosen);                // required; picks a format
    int (*close)(void* instance);                                    // required
    int (*write)(void* instance, const void* samples, int bytes);    // required; 0 or -1
    void* reserved;
    int (*setFormat)(void* instance, const AudioFormat* format, uint32_t flags);
    uint32_t (*capabilities)(void* instance);
    int (*status)(void* instance, AudioOutputStatus* status, uint32_t flags);
    int (*pause)(void* instance, bool pause);
    int (*message)(void* instance, int message, void* parameter);
};

struct AudioCodecInfo {
    char name[32] = {};
    int version = 0;
    int revision = 0;
    int bufferBytes = 0;   // most bytes one decoded frame takes
};

// One decoded frame: the engine lends a buffer of the codec's bufferBytes.
struct AudioFrame {
    int16_t* samples = nullptr;
    int bytes = 0;
    AudioFormat format;
};

struct AudioCodecModule {
    uint32_t classWord;
    int (*probe)(const char* mimeType);                               // required; 0 accepts
    int (*info)(AudioCodecInfo* info);                                // required
    int (*create)(const AudioModuleHost* host, void** instance);      // required
    void (*destroy)(void* instance);                                  // required
    int (*decode)(void* instance, AudioFrame* frame);                 // required
    int (*reset)(void* instance);                                     // after a seek
    int (*setParameter)(void* instance, int parameter, int value);
    int (*property)(void* instance, const char* name, char* value, int valueBytes);
    void (*releaseBuffers)(void* instance);
    void* unused1;
    int (*inputNotification)(void* instance, int64_t streamSize, uint32_t capabilities);
    int (*outputNotification)(void* instance, const AudioFormat* format);
    int (*setOutputFormat)(void* instance, const AudioFormat* format);
    int (*queryOutputFormat)(void* instance, AudioFormat* format);
    void* unused2;
};

// A stage of the output chain (a filter instance or the output itself).
struct AudioStage;
int AudioStageWrite(AudioStage* stage, const void* samples, int bytes);

struct AudioFilterModule {
    const char* name;
    int (*create)(void** instance);
    void (*destroy)(void* instance);
    // Receives a block of samples and passes what it makes of them on with AudioStageWrite.
    int (*write)(void* instance, AudioStage* next, const void* samples, int bytes);
    void* reserved[2];
};
