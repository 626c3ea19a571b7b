#pragma once

#include <cstddef>

namespace glidra::test {

// Stands between the PulseAudio adapter and libpulse's four calls that write
// a device's mute or volume: the platform tests are linked with --wrap for
// them. While no shim lives every call goes straight on. While one lives it
// counts the writes that reach the server and, holding, keeps them back to
// send them later in the order a test chooses, as a server that answers a
// write before its device has taken it may take two in either order. It can
// also make the next call fail, as libpulse fails a write it cannot send
// (a context not ready, arguments it refuses): no operation, nothing sent.
class SoundWriteShim {
public:
    enum class Mode { count, hold };

    explicit SoundWriteShim(Mode mode = Mode::count);
    // Sends what it still holds, oldest first.
    ~SoundWriteShim();

    SoundWriteShim(const SoundWriteShim&) = delete;
    SoundWriteShim& operator=(const SoundWriteShim&) = delete;

    // Writes that reached the server: all of them, and those of volumes and
    // of mutes.
    int sent() const;
    int sentVolumes() const;
    int sentMutes() const;
    // Writes held back now.
    std::size_t held() const;
    // Sends the writes held now, the newest or the oldest first.
    void sendNewestFirst();
    void sendOldestFirst();
    // The next write call returns no operation and sends nothing.
    void failNextCall();
};

}  // namespace glidra::test
