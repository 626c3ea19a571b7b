/*
 * Defines the __wrap_ functions that the linker puts in place of libpulse's four calls that write
 * a device's mute or volume, and reaches the library through the __real_ names. Each wrapper packs
 * its arguments into a Write and hands it to intercept. With no live shim the write goes straight
 * on; otherwise it fails once when asked, is sent and counted in count mode, or is stored in hold
 * mode. Held writes go out later through sendHeld in the order a test picks, and the destructor
 * sends any that remain, oldest first, before freeing the shared state.
 */
#include "SoundWriteShim.h"

#include <pulse/introspect.h>
#include <pulse/volume.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// The library's own calls, as --wrap names them.
extern "C" {
// Under --wrap these names resolve to the library's own functions, so calling them bypasses the
// wrappers below.
pa_operation* __real_pa_context_set_sink_mute_by_index(pa_context*, std::uint32_t, int, pa_context_success_cb_t, void*);
pa_operation* __real_pa_context_set_source_mute_by_index(pa_context*, std::uint32_t, int, pa_context_success_cb_t,
                                                         void*);
pa_operation* __real_pa_context_set_sink_volume_by_index(pa_context*, std::uint32_t, const pa_cvolume*,
                                                         pa_context_success_cb_t, void*);
pa_operation* __real_pa_context_set_source_volume_by_index(pa_context*, std::uint32_t, const pa_cvolume*,
                                                           pa_context_success_cb_t, void*);
}

namespace glidra::test {

namespace {

// Holds everything needed to replay one write call later. The volume is stored by value, so a held
// write never points at the caller's pa_cvolume.
struct Write {
    enum class Call { sinkMute, sourceMute, sinkVolume, sourceVolume };
    Call call = Call::sinkMute;
    pa_context* context = nullptr;
    std::uint32_t index = 0;
    int mute = 0;
    pa_cvolume volume{};
    pa_context_success_cb_t answered = nullptr;
    void* userdata = nullptr;
};

struct Shim {
    SoundWriteShim::Mode mode = SoundWriteShim::Mode::count;
    int sent = 0;
    int sentVolumes = 0;
    bool failNext = false;
    std::vector<Write> held;
};

// The one shim alive, if any; the tests run on one thread.
Shim* active = nullptr;

// Replays a write through the real libpulse call that matches its kind; the final return runs only
// for a Call value outside the four cases.
pa_operation* send(const Write& write) {
    switch (write.call) {
        case Write::Call::sinkMute:
            return __real_pa_context_set_sink_mute_by_index(write.context, write.index, write.mute, write.answered,
                                                            write.userdata);
        case Write::Call::sourceMute:
            return __real_pa_context_set_source_mute_by_index(write.context, write.index, write.mute, write.answered,
                                                              write.userdata);
        case Write::Call::sinkVolume:
            return __real_pa_context_set_sink_volume_by_index(write.context, write.index, &write.volume, write.answered,
                                                              write.userdata);
        case Write::Call::sourceVolume:
            return __real_pa_context_set_source_volume_by_index(write.context, write.index, &write.volume,
                                                                write.answered, write.userdata);
    }
    return nullptr;
}

bool isVolume(const Write& write) {
    return write.call == Write::Call::sinkVolume || write.call == Write::Call::sourceVolume;
}

// Only called for writes libpulse accepted, so a call that returned no operation is never counted.
void count(const Write& write) {
    ++active->sent;
    if (isVolume(write)) ++active->sentVolumes;
}

// Moves the held list out with exchange before sending, so held() reads zero at once and no write
// is sent twice. For example, held writes A, B, C go out as C, B, A when newestFirst is true. A
// write whose real call returns no operation is dropped without being counted.
void sendHeld(bool newestFirst) {
    if (!active) return;
    std::vector<Write> held = std::exchange(active->held, {});
    if (newestFirst) std::reverse(held.begin(), held.end());
    for (const Write& write : held) {
        if (pa_operation* operation = send(write)) {
            // Nothing waits on this operation, so its reference is released at once.
            pa_operation_unref(operation);
            count(write);
        }
    }
}

void ignoreServerInfo(pa_context*, const pa_server_info*, void*) {}

pa_operation* intercept(const Write& write) {
    if (!active) return send(write);
    // The flag is cleared as it is read, so only one call fails; this comes before the mode check,
    // so it fails in hold mode too, with nothing held or counted.
    if (std::exchange(active->failNext, false)) return nullptr;
    if (active->mode == SoundWriteShim::Mode::count) {
        pa_operation* operation = send(write);
        if (operation) count(write);
        return operation;
    }
    // In hold mode the write is stored rather than sent.
    active->held.push_back(write);
    // The caller only lets go of the operation it is given: any of the
    // context's will do, and asking for the server's facts changes nothing.
    return pa_context_get_server_info(write.context, &ignoreServerInfo, nullptr);
}

}  // namespace

// Once the state exists, every later write call goes through this shim; the counts start at zero
// and nothing is held.
SoundWriteShim::SoundWriteShim(Mode mode) { active = new Shim{mode, 0, 0, false, {}}; }

SoundWriteShim::~SoundWriteShim() {
    // Held writes must go out before the state is freed, since sendHeld reads active.
    sendHeld(false);
    delete active;
    active = nullptr;
}

int SoundWriteShim::sent() const { return active->sent; }

int SoundWriteShim::sentVolumes() const { return active->sentVolumes; }

// Mutes are derived from the two counts: 5 sent with 2 volumes gives 3 mutes.
int SoundWriteShim::sentMutes() const { return active->sent - active->sentVolumes; }

std::size_t SoundWriteShim::held() const { return active->held.size(); }

void SoundWriteShim::sendNewestFirst() { sendHeld(true); }

void SoundWriteShim::sendOldestFirst() { sendHeld(false); }

void SoundWriteShim::failNextCall() { active->failNext = true; }

}  // namespace glidra::test

using glidra::test::Write;

extern "C" {

pa_operation* __wrap_pa_context_set_sink_mute_by_index(pa_context* context, std::uint32_t index, int mute,
                                                       pa_context_success_cb_t answered, void* userdata) {
    return glidra::test::intercept(Write{Write::Call::sinkMute, context, index, mute, {}, answered, userdata});
}

pa_operation* __wrap_pa_context_set_source_mute_by_index(pa_context* context, std::uint32_t index, int mute,
                                                         pa_context_success_cb_t answered, void* userdata) {
    return glidra::test::intercept(Write{Write::Call::sourceMute, context, index, mute, {}, answered, userdata});
}

pa_operation* __wrap_pa_context_set_sink_volume_by_index(pa_context* context, std::uint32_t index,
                                                         const pa_cvolume* volume, pa_context_success_cb_t answered,
                                                         void* userdata) {
    // Copies the caller's volume into the Write so a held write keeps its own; mute stays 0 for
    // volume writes.
    return glidra::test::intercept(Write{Write::Call::sinkVolume, context, index, 0, *volume, answered, userdata});
}

pa_operation* __wrap_pa_context_set_source_volume_by_index(pa_context* context, std::uint32_t index,
                                                           const pa_cvolume* volume, pa_context_success_cb_t answered,
                                                           void* userdata) {
    return glidra::test::intercept(Write{Write::Call::sourceVolume, context, index, 0, *volume, answered, userdata});
}
}
