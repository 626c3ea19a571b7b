/*
 * Keeps a copy of the PulseAudio server's sinks and sources and writes mute and volume back to it.
 * Once the context is ready, the state callback subscribes to sink, source and server events and
 * lists both kinds. isReady() holds only after the server info and both list ends have arrived.
 * Change events refetch single devices. Writes queue per device and control in State::writes, and
 * settle() answers writesSettled() waiters as that queue drains. A failed context empties the copy
 * and schedules another attempt with a growing delay, which the socket's appearing cuts short.
 */
#include "platform/linux/PulseAudioDevices.h"

#include "common/Completion.h"
#include "platform/LogCategories.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/glib-mainloop.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/volume.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <optional>

namespace glidra::linux_platform {

namespace {

// One sink or source as last reported. The name is taken from every report; volume and mute are
// taken only while pendingWrites is zero.
struct Device {
    QByteArray name;
    // Per-channel volume: setVolume scales it as a whole, and volume() reports its loudest
    // channel.
    pa_cvolume volume{};
    bool muted = false;
    // Writes sent and not yet confirmed: until they are, the server's
    // reports may predate them and must not undo them in the copy.
    int pendingWrites = 0;
};

// One kind's devices, plus the server's default name for that kind, which defaultDevice matches
// against the device names.
struct DeviceList {
    std::map<std::uint32_t, Device> devices;  // by server index
    QByteArray defaultName;
};

// Device ids are server indexes plus one, so that 0 stays "no device".
AudioDeviceId idOf(std::uint32_t index) { return AudioDeviceId(index + 1); }

}  // namespace

// Everything the adapter and the library callbacks share; the callbacks reach it through the
// adapter pointer given to the library as userdata.
struct PulseAudioDevices::State {
    // A device's mute or volume written to the server. One of each is on
    // its way at a time: PipeWire's server answers a write before its node
    // has taken it, and two on their way at once may be taken in either
    // order. Later values wait, each replacing the one before, and go once
    // the server has answered.
    struct Write {
        // The written callback gets only this Write as userdata and finds the adapter through it.
        PulseAudioDevices* owner = nullptr;
        AudioDeviceKind kind = AudioDeviceKind::sink;
        // The server's index, one less than the AudioDeviceId.
        std::uint32_t index = 0;
        AudioControl control = AudioControl::volume;
        // Counts the writes asked for, in order.
        std::uint64_t serial = 0;
        // Set by send once the library accepted the operation. False means a queued value, sent
        // with the device's values as they are then, after the one on its way is answered.
        bool onItsWay = false;
    };
    // Someone waiting for the answers to the writes up to `upTo`.
    struct Settling {
        // The value of `sent` when the wait began; settle answers once no remaining write has a
        // serial at or below it.
        std::uint64_t upTo = 0;
        // Set by refuse when any write up to upTo was rejected or could not be sent; the waiter
        // then gets false.
        bool refused = false;
        Completion<bool> answered;
    };

    // Empty means the library's default server, and null is passed to pa_context_connect.
    QByteArray server;
    pa_glib_mainloop* mainloop = nullptr;
    pa_context* context = nullptr;
    bool contextReady = false;
    bool defaultsKnown = false;
    // Set to 2 when the context is ready, one for each kind's listing; each list end counts it
    // down.
    int listsPending = 0;
    std::map<AudioDeviceKind, DeviceList> lists;
    std::list<Write> writes;
    // Serial of the last write accepted or queued; each new Write is numbered sent + 1. After
    // three such writes, sent is 3 and the next is numbered 4.
    std::uint64_t sent = 0;
    std::list<Settling> settling;
    // Single-shot. While active, the adapter is between attempts, which scheduleReconnect and
    // socketFolderChanged check.
    QTimer reconnect;
    // Attempts failed in a row, reset when a context becomes ready; it feeds reconnectDelayMs.
    int failures = 0;
    int firstDelayMs = PulseAudioDevices::kReconnectDelayMs;
    // The server's socket, when it is a local one, and the watch on its
    // folder (or the nearest folder above that exists).
    QString socket;
    QFileSystemWatcher watcher;
    // The failure last logged; a server that stays away is logged once.
    std::optional<int> loggedError;

    // A repeat of the error last logged is not logged again.
    void failed(pa_context* failing) {
        const int error = pa_context_errno(failing);
        if (loggedError == error) return;
        loggedError = error;
        qCWarning(lcServices).nospace() << "cannot reach the sound server "
                                        << (server.isEmpty() ? "(the session's)" : server.constData()) << ": "
                                        << pa_strerror(error) << "; volume and mute are unavailable until it answers";
    }
    void connected() {
        if (loggedError) qCInfo(lcServices) << "connected to the sound server again";
        loggedError.reset();
    }

    // Id 0 is never a device; other ids map back to index id - 1. operator[] may add an empty
    // DeviceList, never a device.
    Device* find(AudioDeviceId id, AudioDeviceKind kind) {
        if (id == 0) return nullptr;
        auto& devices = lists[kind].devices;
        const auto it = devices.find(id - 1);
        return it == devices.end() ? nullptr : &it->second;
    }

    // Sends a write with the device's values as they are now.
    bool send(Write& write);
    // Marks every waiter whose range covers the serial: with waiters at upTo 3 and 5, refusing
    // serial 4 fails only the second.
    void refuse(std::uint64_t serial) {
        for (auto& waiting : settling) {
            if (waiting.upTo >= serial) waiting.refused = true;
        }
    }

    // Answers those whose writes have all been answered.
    void settle() {
        // Writes are appended in serial order, so the front is the oldest left. With none left,
        // sent + 1 exceeds every upTo and all waiters are answered. With serials 4 and 6 left, a
        // waiter at upTo 3 is answered and one at 5 keeps waiting.
        const std::uint64_t oldest = writes.empty() ? sent + 1 : writes.front().serial;
        for (auto it = settling.begin(); it != settling.end();) {
            if (it->upTo >= oldest) {
                ++it;
                continue;
            }
            it->answered.resolve(!it->refused);
            it = settling.erase(it);
        }
    }
    // The server is gone: the writes on their way have no answer to come.
    void dropWrites() {
        // std::exchange moves the waiters out before any is resolved, so whatever a resolve runs
        // finds settling already empty.
        writes.clear();
        for (Settling& waiting : std::exchange(settling, {})) waiting.answered.resolve(false);
    }

    // Detaches the callbacks before disconnecting, then forgets all the context told. The
    // destructor and every new attempt call it; without a context it does nothing.
    void release() {
        if (!context) return;
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
        contextReady = false;
        defaultsKnown = false;
        listsPending = 0;
        lists.clear();
        // A disconnected context calls none of its pending callbacks.
        dropWrites();
    }
};

// The library's callbacks, with their exact signatures, reaching the
// adapter's state.
struct PulseCallbacks {
    // operator[] adds a device first heard of through an event or listing.
    static void updateDevice(PulseAudioDevices* self, AudioDeviceKind kind, std::uint32_t index, const char* name,
                             const pa_cvolume& volume, int muted) {
        Device& device = self->state_->lists[kind].devices[index];
        device.name = QByteArray(name);
        if (device.pendingWrites > 0) return;
        device.volume = volume;
        device.muted = muted != 0;
        Q_EMIT self->changed();
    }

    static void listFinished(PulseAudioDevices* self) {
        auto& state = *self->state_;
        // The count stops at zero; the end that reaches zero emits changed, as isReady() may have
        // just come true.
        if (state.listsPending > 0 && --state.listsPending == 0) Q_EMIT self->changed();
    }

    // One device of a sink or source query.
    template <AudioDeviceKind kind, typename Info>
    static void deviceInfo(pa_context*, const Info* info, int eol, void* userdata) {
        // A nonzero eol marks the end of the answer, or a failure; only real entries update the
        // copy.
        if (eol == 0 && info) {
            updateDevice(static_cast<PulseAudioDevices*>(userdata), kind, info->index, info->name, info->volume,
                         info->mute);
        }
    }
    // One device of the first listing, or its end.
    template <AudioDeviceKind kind, typename Info>
    static void deviceList(pa_context* context, const Info* info, int eol, void* userdata) {
        // Any nonzero eol, end or error, counts the listing as finished.
        if (eol != 0) return listFinished(static_cast<PulseAudioDevices*>(userdata));
        deviceInfo<kind>(context, info, eol, userdata);
    }

    static void serverInfo(pa_context*, const pa_server_info* info, void* userdata) {
        auto* self = static_cast<PulseAudioDevices*>(userdata);
        // A failed query leaves the defaults unknown.
        if (!info) return;
        auto& state = *self->state_;
        state.lists[AudioDeviceKind::sink].defaultName = QByteArray(info->default_sink_name);
        state.lists[AudioDeviceKind::source].defaultName = QByteArray(info->default_source_name);
        state.defaultsKnown = true;
        Q_EMIT self->changed();
    }

    // Asks for one device; the answer arrives later through deviceInfo. A null operation means the
    // query was not sent and the copy stays as it is.
    static void fetch(PulseAudioDevices* self, AudioDeviceKind kind, std::uint32_t index) {
        pa_context* context = self->state_->context;
        pa_operation* operation = kind == AudioDeviceKind::sink
                                      ? pa_context_get_sink_info_by_index(
                                            context, index, &deviceInfo<AudioDeviceKind::sink, pa_sink_info>, self)
                                      : pa_context_get_source_info_by_index(
                                            context, index, &deviceInfo<AudioDeviceKind::source, pa_source_info>, self);
        if (operation) pa_operation_unref(operation);
    }

    static void event(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index, void* userdata) {
        auto* self = static_cast<PulseAudioDevices*>(userdata);
        // The event type packs the facility and the kind of change; the masks split them.
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto change = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        // A server event may bring new defaults, so the server info is asked for again.
        if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
            if (pa_operation* operation = pa_context_get_server_info(context, &serverInfo, self)) {
                pa_operation_unref(operation);
            }
            return;
        }
        if (facility != PA_SUBSCRIPTION_EVENT_SINK && facility != PA_SUBSCRIPTION_EVENT_SOURCE) return;
        const AudioDeviceKind kind =
            facility == PA_SUBSCRIPTION_EVENT_SINK ? AudioDeviceKind::sink : AudioDeviceKind::source;
        // The device's pendingWrites go with it; a queued Write for it then fails in send, as find
        // returns null.
        if (change == PA_SUBSCRIPTION_EVENT_REMOVE) {
            self->state_->lists[kind].devices.erase(index);
            Q_EMIT self->changed();
            return;
        }
        Device* device = self->state_->find(idOf(index), kind);
        if (device && device->pendingWrites > 0) return;  // fetched once the writes are confirmed
        fetch(self, kind, index);
    }

    // The Write's fields are copied first because removing it from the list destroys the object
    // `write` points at. Then the next queued value for the same device and control is sent, or
    // refused and dropped if it cannot be, and the waiters are settled.
    static void written(pa_context*, int success, void* userdata) {
        using Write = PulseAudioDevices::State::Write;
        auto* write = static_cast<Write*>(userdata);
        PulseAudioDevices* self = write->owner;
        auto& state = *self->state_;
        const AudioDeviceKind kind = write->kind;
        const std::uint32_t index = write->index;
        const AudioControl control = write->control;
        if (!success) state.refuse(write->serial);
        state.writes.remove_if([write](const Write& entry) { return &entry == write; });
        Device* device = state.find(idOf(index), kind);
        if (device) --device->pendingWrites;
        // At most one queued entry exists per device and control, since write() folds later values
        // into it.
        const auto waiting = std::find_if(state.writes.begin(), state.writes.end(), [&](const Write& entry) {
            return !entry.onItsWay && entry.kind == kind && entry.index == index && entry.control == control;
        });
        if (waiting != state.writes.end() && !state.send(*waiting)) {
            state.refuse(waiting->serial);
            state.writes.erase(waiting);
            if (device) --device->pendingWrites;
        }
        state.settle();
        // Whether it took or not, the server's own state settles the copy.
        if (device && device->pendingWrites == 0) fetch(self, kind, index);
    }

    static void stateChanged(pa_context* context, void* userdata) {
        auto* self = static_cast<PulseAudioDevices*>(userdata);
        auto& state = *self->state_;
        switch (pa_context_get_state(context)) {
            case PA_CONTEXT_READY: {
                state.connected();
                state.contextReady = true;
                state.failures = 0;
                // Set before the listings are requested, so their two ends count it down from 2.
                state.listsPending = 2;
                pa_context_set_subscribe_callback(context, &event, self);
                const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                                         PA_SUBSCRIPTION_MASK_SERVER);
                // Answers arrive through the callbacks; a null operation, one not sent, is
                // skipped.
                for (pa_operation* operation :
                     {pa_context_subscribe(context, mask, nullptr, nullptr),
                      pa_context_get_server_info(context, &serverInfo, self),
                      pa_context_get_sink_info_list(context, &deviceList<AudioDeviceKind::sink, pa_sink_info>, self),
                      pa_context_get_source_info_list(context, &deviceList<AudioDeviceKind::source, pa_source_info>,
                                                      self)}) {
                    if (operation) pa_operation_unref(operation);
                }
                break;
            }
            // Both leave the adapter empty and unready and queue another attempt; the context
            // itself is released by that attempt.
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED:
                state.failed(context);
                state.dropWrites();
                state.contextReady = false;
                state.defaultsKnown = false;
                state.lists.clear();
                Q_EMIT self->changed();
                self->scheduleReconnect();
                break;
            default:
                break;
        }
    }
};

// Sends the device's current copy, not the value asked for when the Write was queued, so a queued
// Write carries the latest change. The Write's address is the userdata; std::list keeps it valid
// until written() removes it. False when the device is gone or the library declines the call.
bool PulseAudioDevices::State::send(Write& write) {
    Device* device = find(idOf(write.index), write.kind);
    if (!device) return false;
    const bool output = write.kind == AudioDeviceKind::sink;
    pa_operation* operation = nullptr;
    if (write.control == AudioControl::mute) {
        operation = output ? pa_context_set_sink_mute_by_index(context, write.index, device->muted,
                                                               &PulseCallbacks::written, &write)
                           : pa_context_set_source_mute_by_index(context, write.index, device->muted,
                                                                 &PulseCallbacks::written, &write);
    } else {
        operation = output ? pa_context_set_sink_volume_by_index(context, write.index, &device->volume,
                                                                 &PulseCallbacks::written, &write)
                           : pa_context_set_source_volume_by_index(context, write.index, &device->volume,
                                                                   &PulseCallbacks::written, &write);
    }
    if (!operation) return false;
    pa_operation_unref(operation);
    write.onItsWay = true;
    return true;
}

namespace {

// Where the server listens, for a local server: PulseAudio's own default
// is the user's runtime folder.
QString socketOf(const QString& server) {
    // "unix:/tmp/p" gives "/tmp/p"; an empty address with XDG_RUNTIME_DIR "/run/x" gives
    // "/run/x/pulse/native".
    QString address = server;
    if (address.isEmpty()) address = qEnvironmentVariable("PULSE_SERVER");
    if (address.startsWith(QLatin1String("unix:"))) return address.mid(5);
    // Any other address has no local socket path, so no folder is watched.
    if (!address.isEmpty()) return {};
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/pulse/native");
}

}  // namespace

// The timer and watcher are connected before the first attempt, which may already schedule
// another.
PulseAudioDevices::PulseAudioDevices(const QString& server, QObject* parent, int firstDelayMs)
    : QObject(parent), state_(std::make_unique<State>()) {
    state_->server = server.toUtf8();
    state_->firstDelayMs = firstDelayMs;
    state_->socket = socketOf(server);
    state_->reconnect.setSingleShot(true);
    connect(&state_->reconnect, &QTimer::timeout, this, &PulseAudioDevices::connectToServer);
    connect(&state_->watcher, &QFileSystemWatcher::directoryChanged, this, &PulseAudioDevices::socketFolderChanged);
    state_->mainloop = pa_glib_mainloop_new(nullptr);
    connectToServer();
}

// Doubles once per failure after the first, up to the cap: with 2000, failures 1, 2, 3 give 2000,
// 4000, 8000, and 6 gives 64000, capped to 60000. The loop stops at the cap, so large counts
// cannot overflow.
int PulseAudioDevices::reconnectDelayMs(int failures, int firstDelayMs) {
    int delay = std::min(firstDelayMs, kLongestReconnectDelayMs);
    for (int i = 1; i < failures && delay < kLongestReconnectDelayMs; ++i) delay *= 2;
    return std::min(delay, kLongestReconnectDelayMs);
}

// The context is released before the main loop it was made on is freed.
PulseAudioDevices::~PulseAudioDevices() {
    state_->release();
    if (state_->mainloop) pa_glib_mainloop_free(state_->mainloop);
}

// Each attempt starts from a fresh context; release empties the copy and answers the waiters with
// false. Without a main loop no attempt is made and none is scheduled.
void PulseAudioDevices::connectToServer() {
    state_->release();
    if (!state_->mainloop) return;
    state_->context = pa_context_new(pa_glib_mainloop_get_api(state_->mainloop), "Glidra");
    if (!state_->context) return scheduleReconnect();
    pa_context_set_state_callback(state_->context, &PulseCallbacks::stateChanged, this);
    const char* server = state_->server.isEmpty() ? nullptr : state_->server.constData();
    // PA_CONTEXT_NOAUTOSPAWN: an absent server is waited for, not started. A connect refused at
    // once is logged and retried from here.
    if (pa_context_connect(state_->context, server, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        state_->failed(state_->context);
        scheduleReconnect();
    }
}

// The context cannot be dropped from inside its own callback, so the next
// attempt, which drops it, comes from the event loop.
void PulseAudioDevices::scheduleReconnect() {
    // One pending attempt at a time: a further failure before the timer fires neither counts nor
    // restarts it.
    if (state_->reconnect.isActive()) return;
    ++state_->failures;
    state_->reconnect.start(reconnectDelayMs(state_->failures, state_->firstDelayMs));
    watchSocket();
}

// Watches the socket's folder, or the nearest folder above it that exists,
// so a server that starts is heard of without polling.
void PulseAudioDevices::watchSocket() {
    if (state_->socket.isEmpty()) return;
    // A socket /run/u/pulse/native with no pulse folder yet has /run/u watched.
    QString folder = QFileInfo(state_->socket).absolutePath();
    while (!QFileInfo(folder).isDir() && folder != QDir::rootPath()) folder = QFileInfo(folder).absolutePath();
    const QStringList watched = state_->watcher.directories();
    // Already watching exactly that folder.
    if (watched == QStringList{folder}) return;
    if (!watched.isEmpty()) state_->watcher.removePaths(watched);
    state_->watcher.addPath(folder);
}

void PulseAudioDevices::socketFolderChanged() {
    // Only acts between attempts; changes while connected are ignored.
    if (!state_->reconnect.isActive()) return;
    if (!QFileInfo::exists(state_->socket)) {
        // A folder on the way was made: watch the next one down.
        watchSocket();
        return;
    }
    state_->reconnect.stop();
    connectToServer();
}

bool PulseAudioDevices::isReady() const {
    return state_->contextReady && state_->defaultsKnown && state_->listsPending == 0;
}

// Not ready gives nullopt; ready with no device holding the default name gives id 0, meaning no
// device.
std::optional<AudioDeviceId> PulseAudioDevices::defaultDevice(AudioDeviceKind kind) {
    if (!isReady()) return std::nullopt;
    const DeviceList& devices = state_->lists[kind];
    for (const auto& [index, device] : devices.devices) {
        if (device.name == devices.defaultName) return idOf(index);
    }
    return AudioDeviceId(0);
}

std::optional<QString> PulseAudioDevices::deviceName(AudioDeviceId id, AudioDeviceKind kind) {
    if (!isReady()) return std::nullopt;
    const Device* device = state_->find(id, kind);
    // An empty name counts as unknown.
    if (!device || device->name.isEmpty()) return std::nullopt;
    return QString::fromUtf8(device->name);
}

std::optional<float> PulseAudioDevices::volume(AudioDeviceId id, AudioDeviceKind kind) {
    if (!isReady()) return std::nullopt;
    const Device* device = state_->find(id, kind);
    if (!device) return std::nullopt;
    // Amplified beyond 100 % counts as full.
    return std::min(1.0f, float(pa_cvolume_max(&device->volume)) / float(PA_VOLUME_NORM));
}

std::optional<bool> PulseAudioDevices::isMuted(AudioDeviceId id, AudioDeviceKind kind) {
    if (!isReady()) return std::nullopt;
    const Device* device = state_->find(id, kind);
    if (!device) return std::nullopt;
    return device->muted;
}

bool PulseAudioDevices::setVolume(AudioDeviceId id, AudioDeviceKind kind, float volume) {
    if (!std::isfinite(volume)) return false;
    // Maps 0 to 1 onto 0 to PA_VOLUME_NORM, rounded, after clamping; 0.5 gives half of
    // PA_VOLUME_NORM. Non-finite input is refused above.
    const auto target = pa_volume_t(std::lround(double(std::clamp(volume, 0.0f, 1.0f)) * PA_VOLUME_NORM));
    // Keeps the balance between the channels.
    return write(id, kind, AudioControl::volume,
                 [target](Device& device) { pa_cvolume_scale(&device.volume, target); });
}

bool PulseAudioDevices::setMuted(AudioDeviceId id, AudioDeviceKind kind, bool muted) {
    return write(id, kind, AudioControl::mute, [muted](Device& device) { device.muted = muted; });
}

template <typename Change>
bool PulseAudioDevices::write(AudioDeviceId id, AudioDeviceKind kind, AudioControl control, Change change) {
    if (!isReady()) return false;
    Device* device = state_->find(id, kind);
    if (!device) return false;
    const std::uint32_t index = id - 1;
    // Restored if the send fails.
    const Device before = *device;
    change(*device);
    const auto same = [&](const State::Write& entry) {
        return entry.kind == kind && entry.index == index && entry.control == control;
    };
    auto& writes = state_->writes;
    // A value still waiting goes with this one.
    if (std::any_of(writes.begin(), writes.end(),
                    [&](const State::Write& entry) { return same(entry) && !entry.onItsWay; })) {
        // The queued Write's serial is at most sent, so a waiter that starts later still covers
        // the value it will carry.
        return true;
    }
    auto& write = writes.emplace_back(State::Write{this, kind, index, control, state_->sent + 1});
    // Any same-target entry before the new one is on its way, since a queued one returned above.
    const bool onItsWay = std::any_of(writes.begin(), std::prev(writes.end()), same);
    if (!onItsWay && !state_->send(write)) {
        writes.pop_back();
        *device = before;
        PulseCallbacks::fetch(this, kind, index);
        return false;
    }
    ++state_->sent;
    // One pending count per Write, on its way or queued; written() takes it back.
    ++device->pendingWrites;
    return true;
}

// Touches nothing of the adapter once it waits: the answer may come as the
// adapter goes.
QCoro::Task<bool> PulseAudioDevices::writesSettled() {
    // Nothing outstanding: true at once, with no waiter registered.
    if (state_->writes.empty()) co_return true;
    const Completion<bool> answered;
    // Covers every write accepted so far, none made later.
    state_->settling.push_back(State::Settling{state_->sent, false, answered});
    co_return co_await answered;
}

}  // namespace glidra::linux_platform
