// The modular audio decoding engine. It knows nothing of files, formats or devices: input,
// codec and output modules registered with it do the work, with output filters in between.
// Calls return the codes of audio_result.h; texts of errors go to the notification callback.
// The engine takes no locks: one thread at a time may call it.
#pragma once

#include <cstdint>

#include "audio/audio_module.h"
#include "audio/audio_result.h"

struct AudioDecoder;

using AudioNotification = void (*)(void* user, const char* heading, const char* text);

struct AudioStatus {
    int64_t positionMs = 0;
    int64_t lengthMs = 0;
    int64_t bytesRead = 0;
};

int DecoderNew(AudioDecoder** engine);   // AUDIO_OK or AUDIO_ERR_OUT_OF_MEMORY
void DecoderDelete(AudioDecoder* engine);
void SetNotification(AudioDecoder* engine, AudioNotification callback, void* user);

// Each returns the new module's id (0 or more) or an error.
int RegisterInputModule(AudioDecoder* engine, const AudioInputModule* module);
int RegisterOutputModule(AudioDecoder* engine, const AudioOutputModule* module);
int RegisterCodecModule(AudioDecoder* engine, const AudioCodecModule* module);

int QueryInputModule(AudioDecoder* engine, int moduleId, AudioModuleInfo* info, int flags);
int QueryOutputModule(AudioDecoder* engine, int moduleId, AudioModuleInfo* info, int flags);

// moduleId -1 asks the modules, newest first, which accepts the name.
int InputNew(AudioDecoder* engine, const char* name, int moduleId);
int InputOpen(AudioDecoder* engine);
int InputSeek(AudioDecoder* engine, int64_t position);
int InputClose(AudioDecoder* engine);

// name null or empty selects the default device.
int OutputNew(AudioDecoder* engine, const char* name, int moduleId);
// Inserts a filter instance at `position` of the chain (0 = front); the output stays last.
int AddFilter(AudioDecoder* engine, const AudioFilterModule* filter, int position);
int OutputOpen(AudioDecoder* engine);
int OutputControl(AudioDecoder* engine, uint32_t flags);   // e.g. OUTPUT_DRAIN
int OutputPause(AudioDecoder* engine, bool pause);
int OutputClose(AudioDecoder* engine);
// Asks the open output for its status (OUTPUT_STATUS_* flags).
int OutputStatus(AudioDecoder* engine, AudioOutputStatus* status, uint32_t flags);
// Passes a module-specific message to the output instance (WAVE_OUTPUT_INTERRUPT, ...).
int OutputMessage(AudioDecoder* engine, int message, void* parameter);

// Decodes the next frame and writes it through the filters to the output.
int PlayFrame(AudioDecoder* engine);
// Decodes the next frame without playing it (to find the stream again after a failure).
int DecodeFrame(AudioDecoder* engine);

AudioStatus GetStatus(const AudioDecoder* engine);
int GetTextProperty(const AudioDecoder* engine, const char* name, const char** value);
int GetNumberProperty(const AudioDecoder* engine, const char* name, int64_t* value);
