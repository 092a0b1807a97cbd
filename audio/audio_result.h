// Result codes of the audio engine and its modules: 0 is success, failures are negative.
#pragma once

enum AudioResult {
    AUDIO_OK = 0,
    AUDIO_ERR_OUT_OF_MEMORY = -100,
    AUDIO_ERR_INVALID_PARAMETER = -102,   // null or empty name, device index out of range
    AUDIO_ERR_INTERNAL = -103,            // missing operation, input or output in the wrong state
    AUDIO_ERR_CLASS_MISMATCH = -106,      // module class word does not match
    AUDIO_ERR_OPEN_FAILED = -500,         // a file or device could not be opened or failed
    AUDIO_ERR_END_OF_INPUT = -501,        // the input has no further frame
    AUDIO_ERR_NO_MODULE = -507,           // no module with that id
    AUDIO_ERR_FORMAT_UNSUPPORTED = -509,  // sample format not supported by the output
    AUDIO_ERR_DEVICE_BUSY = -511,
    AUDIO_ERR_BAD_DEVICE_NAME = -512,
    AUDIO_ERR_NO_CODEC = -600,            // no codec accepts the stream
    AUDIO_ERR_RESYNC = -700,              // no complete frame here: resynchronise and try again
    AUDIO_ERR_PROPERTY_NOT_FOUND = -900,
    AUDIO_ERR_PROPERTY_TYPE = -901,
};
