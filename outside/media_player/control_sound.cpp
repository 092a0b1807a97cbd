/*
 * Plays a clip's sound through a ring of eight prepared wave-out blocks. Start opens the track and
 * the device and prepares every block. Feed then walks forward from next_ and refills each block
 * the device has marked done, pulling samples through Fill from the decoded_ backlog. Stop resets
 * and releases everything.
 */
#include "control_sound.h"

#include <algorithm>

bool ControlSound::Start(const char* path)
{
    Stop();
    if (!track_.Open(path)) return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = WORD(track_.Channels());
    format.nSamplesPerSec = DWORD(track_.SampleRate());
    format.wBitsPerSample = 16;
    format.nBlockAlign = WORD(format.nChannels * 2);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    if (waveOutOpen(&device_, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        device_ = nullptr;
        track_.Close();
        return false;
    }
    // Example: 44100 Hz stereo gives 44100 × 2 × 100 / 1000 = 8820 samples, or 17640 bytes, per
    // block.
    blockSamples_ = size_t(track_.SampleRate()) * size_t(track_.Channels()) * kBlockMilliseconds / 1000;
    ended_ = false;
    next_ = 0;
    for (int block = 0; block < kBlocks; ++block) {
        blocks_[size_t(block)].assign(blockSamples_, 0);
        WAVEHDR& header = headers_[size_t(block)];
        header = WAVEHDR{};
        header.lpData = reinterpret_cast<char*>(blocks_[size_t(block)].data());
        header.dwBufferLength = DWORD(blockSamples_ * sizeof(int16_t));
        waveOutPrepareHeader(device_, &header, sizeof header);
        // Setting the done flag makes Feed treat freshly prepared blocks as free to fill.
        header.dwFlags |= WHDR_DONE;  // free to fill
    }
    Feed();
    return true;
}

bool ControlSound::Fill(int block)
{
    while (!ended_ && decoded_.size() < blockSamples_)
        if (!track_.DecodeNext(decoded_)) ended_ = true;
    const size_t taken = std::min(decoded_.size(), blockSamples_);
    if (taken == 0) return false;
    std::vector<int16_t>& samples = blocks_[size_t(block)];
    std::copy_n(decoded_.begin(), taken, samples.begin());
    decoded_.erase(decoded_.begin(), decoded_.begin() + std::ptrdiff_t(taken));
    // The final block of a track may be short, so only the samples actually copied are queued.
    headers_[size_t(block)].dwBufferLength = DWORD(taken * sizeof(int16_t));
    return true;
}

void ControlSound::Feed()
{
    if (!device_) return;
    while (WaveHeaderIsDone(&headers_[size_t(next_)])) {
        WAVEHDR& header = headers_[size_t(next_)];
        if (!Fill(next_)) return;  // the track has ended: what is queued plays out
        header.dwFlags &= ~WHDR_DONE;
        waveOutWrite(device_, &header, sizeof header);
        next_ = (next_ + 1) % kBlocks;
    }
}

void ControlSound::Stop()
{
    if (device_) {
        // Reset returns every queued block before the headers are unprepared and the device is
        // closed.
        waveOutReset(device_);
        for (WAVEHDR& header : headers_) waveOutUnprepareHeader(device_, &header, sizeof header);
        waveOutClose(device_);
    }
    device_ = nullptr;
    track_.Close();
    decoded_.clear();
}
