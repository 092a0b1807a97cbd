#include "video/clip_sound.h"

#include "platform/sound/play_sound.h"

#include <algorithm>

namespace {

// Long frames are queued in parts, so a block never holds more than this much sound.
constexpr int64_t kLongestBlockUs = 250000;

}  // namespace

bool ClipSound::Open(ClipSoundTrack& track, const ClipTimeline& timeline)
{
    Close();
    PlaySound(nullptr, nullptr, 0);
    if (waveOutOpen(&device_, 0, &track.Format(), 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        device_ = nullptr;
        return false;
    }
    track_ = &track;
    timeline_ = &timeline;
    // A block holds one frame's sound, however long the clip's frames are, up to the limit.
    int64_t longest = 0;
    for (uint32_t f = 0; f < timeline.FrameCount(); ++f)
        longest = std::max(longest, timeline.FrameTimeUs(f + 1) - timeline.FrameTimeUs(f));
    longest = std::clamp<int64_t>(longest, 1, kLongestBlockUs);
    blockCapacity_ = uint32_t(track.BytesAt(longest) + track.Format().nBlockAlign);
    for (Block& block : blocks_) {
        block.data.assign(blockCapacity_, 0);
        block.header = WAVEHDR{};
        block.header.lpData = block.data.data();
        block.header.dwBufferLength = blockCapacity_;
        waveOutPrepareHeader(device_, &block.header, sizeof block.header);
        block.header.dwFlags |= WHDR_DONE;  // free until first queued
    }
    StartAt(0, 0);
    return true;
}

void ClipSound::Close()
{
    if (!device_) return;
    waveOutReset(device_);
    for (Block& block : blocks_) waveOutUnprepareHeader(device_, &block.header, sizeof block.header);
    waveOutClose(device_);
    device_ = nullptr;
    queued_.clear();
}

void ClipSound::StartAt(uint32_t frame, uint32_t pass)
{
    if (!device_) return;
    // After a reset the device counts its position from 0 again.
    waveOutReset(device_);
    queued_.clear();
    queuedBytes_ = 0;
    lastPosition_ = 0;
    playedHigh_ = 0;
    frame_ = std::min(frame, timeline_->FrameCount() - 1);
    pass_ = pass;
    position_ = track_->BytesAt(timeline_->FrameTimeUs(frame_));
}

bool ClipSound::FillNext(Block& block)
{
    // Up to the next frame's sound, or the limit of a block.
    const int64_t frameEnd = track_->BytesAt(timeline_->FrameTimeUs(frame_ + 1));
    const int64_t end = std::min<int64_t>(frameEnd, position_ + blockCapacity_);
    const uint32_t bytes = uint32_t(std::max<int64_t>(end - position_, 0));
    if (bytes && !track_->Read(position_, reinterpret_cast<uint8_t*>(block.data.data()), bytes)) return false;
    block.header.dwBufferLength = bytes;
    if (bytes && waveOutWrite(device_, &block.header, sizeof block.header) != MMSYSERR_NOERROR) return false;
    if (bytes) {
        queued_.push_back({queuedBytes_, position_, bytes, pass_});
        queuedBytes_ += bytes;
    }
    position_ = end;
    if (position_ >= frameEnd && ++frame_ >= timeline_->FrameCount()) {
        // The clip loops: its sound goes on from the start.
        frame_ = 0;
        ++pass_;
        position_ = track_->BytesAt(timeline_->FrameTimeUs(0));
    }
    return true;
}

bool ClipSound::Refill()
{
    if (!device_) return true;
    for (int tries = 0; tries < kBlocks; ++tries) {
        Block& block = blocks_[size_t(nextBlock_)];
        if (!WaveHeaderIsDone(&block.header)) break;
        if (!FillNext(block)) return false;
        nextBlock_ = (nextBlock_ + 1) % kBlocks;
    }
    // Stretches the device has played are of no more use.
    const uint64_t played = PlayedBytes();
    while (queued_.size() > 1 && queued_[1].deviceStart <= played) queued_.pop_front();
    return true;
}

uint64_t ClipSound::PlayedBytes()
{
    MMTIME time{};
    time.wType = TIME_BYTES;
    if (!device_ || waveOutGetPosition(device_, &time, sizeof time) != MMSYSERR_NOERROR) return 0;
    if (time.u.cb < lastPosition_) playedHigh_ += uint64_t(1) << 32;
    lastPosition_ = time.u.cb;
    return playedHigh_ | time.u.cb;
}

bool ClipSound::Audible(Heard& heard)
{
    if (!device_ || queued_.empty()) return false;
    const uint64_t played = PlayedBytes();
    if (played >= queuedBytes_) return false;
    auto stretch = std::upper_bound(queued_.begin(), queued_.end(), played,
                                    [](uint64_t p, const Queued& q) { return p < q.deviceStart; });
    if (stretch != queued_.begin()) --stretch;
    const int64_t at = stretch->trackStart + int64_t(played - stretch->deviceStart);
    heard.pass = stretch->pass;
    heard.timeUs = track_->TimeUsOf(at);
    heard.frame = timeline_->FrameAt(heard.timeUs);
    return true;
}
