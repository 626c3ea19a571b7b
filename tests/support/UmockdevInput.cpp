/*
 * Builds mock evdev devices in a umockdev testbed and feeds them events. add writes a udev
 * description of an event node and its parent input device. It then writes an ioctl record, built
 * by ioctlRecord, that answers the queries libevdev makes on open. devices_ maps each devnode to
 * its sysfs path, and unannounced_ keeps the udev properties of a device added without them until
 * announce sets them and sends "add". Events reach a device as an evemu file the testbed replays
 * (replay) or as input_event structs written to its descriptor (write, and play with real timing).
 */
#include "support/UmockdevInput.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <umockdev.h>

#include <linux/input.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <thread>

namespace glidra::test {

namespace {

// Event types, codes and the byte lengths libevdev asks them with.
constexpr std::uint16_t kEvKey = 0x01;
constexpr std::uint16_t kEvAbs = 0x03;
constexpr std::uint16_t kEvLed = 0x11;
constexpr std::uint16_t kAbsMtSlot = ABS_MT_SLOT;
constexpr std::uint16_t kAbsMtMax = ABS_MT_TOOL_Y;
// The EVIOCGMTSLOTS answer is padded with zeros to this many slot values after the axis code.
constexpr std::size_t kMtSlotsAsked = 256;
struct BitQuery {
    std::uint16_t type;
    int bytes;
};
// Every type here gets an EVIOCGBIT line, in this order, even when the device sets none of its
// bits; the bitmask is zero-padded to the given length.
constexpr BitQuery kBitQueries[] = {{0x01, 96}, {0x02, 8}, {0x03, 8}, {0x04, 8},
                                    {0x05, 8},  {0x11, 8}, {0x12, 8}, {0x15, 16}};

// Pads with zeros or cuts to `length` bytes, then hex-encodes; {0x05} at length 4 gives
// "05000000".
QByteArray hexOf(const std::vector<std::uint8_t>& bytes, int length) {
    std::vector<std::uint8_t> padded = bytes;
    padded.resize(std::size_t(length), 0);
    return QByteArray(reinterpret_cast<const char*>(padded.data()), length).toHex();
}

// Grows the mask as needed; bit 10 lands in byte 1 as 0x04.
void setBit(std::vector<std::uint8_t>& bits, unsigned bit) {
    if (bits.size() <= bit / 8) bits.resize(bit / 8 + 1, 0);
    bits[bit / 8] |= std::uint8_t(1u << (bit % 8));
}

// Each value takes `width` bytes, low byte first; 0x0102 at width 2 gives "0201", and -1 at width
// 4 gives "ffffffff".
QByteArray littleEndian(const std::vector<std::int64_t>& values, int width) {
    QByteArray bytes;
    for (const std::int64_t value : values) {
        for (int i = 0; i < width; ++i) bytes.append(char((std::uint64_t(value) >> (8 * i)) & 0xFF));
    }
    return bytes.toHex();
}

// A slot's value of one multitouch axis; 0 for the axes a slot table does
// not give.
std::int64_t slotValue(const evdev::FrameAssembler::DeviceState::SlotValues& values, std::uint16_t code) {
    switch (code) {
        case ABS_MT_TRACKING_ID:
            return values.trackingId;
        case ABS_MT_POSITION_X:
            return values.x;
        case ABS_MT_POSITION_Y:
            return values.y;
        case ABS_MT_PRESSURE:
            return values.pressure;
        case ABS_MT_DISTANCE:
            return values.distance;
        default:
            return 0;
    }
}

QByteArray ioctlRecord(const QByteArray& devnode, const evdev::DeviceDescription& device,
                       const std::vector<std::uint16_t>& heldKeys, const SlotTable& slotTable) {
    QByteArray record = "@DEV " + devnode + "\n";
    std::vector<std::uint8_t> name(device.name.begin(), device.name.end());
    // The stated name length counts the terminating zero; the name bytes are padded to 255.
    record += "EVIOCGNAME(0) " + QByteArray::number(qsizetype(name.size() + 1)) + " " + hexOf(name, 255) + "\n";
    record += "EVIOCGID 0 " + littleEndian({device.bustype, device.vendor, device.product, device.version}, 2) + "\n";
    record += "EVIOCGVERSION 0 " + littleEndian({0x010001}, 4) + "\n";
    record += "EVIOCGPROP(0) 8 " + hexOf(device.properties, 8) + "\n";

    std::vector<std::uint8_t> types;
    // Type 0 is always set. The other type bits come from the keys of eventBits, and the absolute
    // type is also set by having any axis.
    setBit(types, 0);
    for (const auto& [type, bits] : device.eventBits) {
        if (type != 0) setBit(types, type);
    }
    if (!device.axes.empty()) setBit(types, kEvAbs);
    record += "EVIOCGBIT(0) 8 " + hexOf(types, 8) + "\n";
    for (const BitQuery& query : kBitQueries) {
        std::vector<std::uint8_t> bits;
        if (const auto it = device.eventBits.find(query.type); it != device.eventBits.end()) bits = it->second;
        if (query.type == kEvAbs) {
            // Each axis sets its code in the absolute bitmask on top of any bits given explicitly.
            for (const auto& [code, range] : device.axes) setBit(bits, code);
        }
        record += "EVIOCGBIT(" + QByteArray::number(query.type) + ") " + QByteArray::number(query.bytes) + " " +
                  hexOf(bits, query.bytes) + "\n";
    }
    for (const auto& [code, range] : device.axes) {
        // The slot axis reports the table's current slot as its value; every other axis reports 0.
        const std::int64_t value = code == kAbsMtSlot ? slotTable.currentSlot : 0;
        // Six 4-byte fields in the order value, minimum, maximum, fuzz, flat, resolution.
        record += "EVIOCGABS(" + QByteArray::number(code) + ") 0 " +
                  littleEndian({value, range.minimum, range.maximum, range.fuzz, range.flat, range.resolution}, 4) +
                  "\n";
    }
    // The slots of each multitouch axis, asked in the order of the axes right
    // after them, which is the order the mock answers in.
    if (device.axes.contains(kAbsMtSlot)) {
        const int slots = device.slotCount();
        for (const auto& [code, range] : device.axes) {
            // Only the codes above the slot axis, up to ABS_MT_TOOL_Y, are per-slot axes.
            if (code <= kAbsMtSlot || code > kAbsMtMax) continue;
            // Like a kernel EVIOCGMTSLOTS buffer, the answer starts with the code it is for.
            std::vector<std::int64_t> answer{code};
            for (int slot = 0; slot < slots; ++slot) {
                // Slots past the end of the table read as default slot values.
                const auto values = std::size_t(slot) < slotTable.slots.size()
                                        ? slotTable.slots[std::size_t(slot)]
                                        : evdev::FrameAssembler::DeviceState::SlotValues{};
                answer.push_back(slotValue(values, code));
            }
            // libevdev asks with room for all the slots it can keep.
            answer.resize(1 + kMtSlotsAsked, 0);
            record += "EVIOCGMTSLOTS(0) 0 " + littleEndian(answer, 4) + "\n";
        }
    }
    // Held keys form the EVIOCGKEY bitmask; LEDs and switches are all answered as off.
    std::vector<std::uint8_t> held;
    for (const std::uint16_t code : heldKeys) setBit(held, code);
    record += "EVIOCGKEY(0) 96 " + hexOf(held, 96) + "\n";
    record += "EVIOCGLED(0) 8 " + hexOf({}, 8) + "\n";
    record += "EVIOCGSW(0) 8 " + hexOf({}, 8) + "\n";
    return record;
}

}  // namespace

UmockdevInput::UmockdevInput() : testbed_(umockdev_testbed_new()) {}

// The testbed is released only when the constructor got one.
UmockdevInput::~UmockdevInput() {
    if (testbed_) g_object_unref(testbed_);
}

bool UmockdevInput::available() {
    // Asked once a testbed exists: the answer is cached on the first call.
    UmockdevInput probe;
    return umockdev_in_mock_environment();
}

// Linear search; an empty result means the devnode is unknown, which announce and removeDevice
// take as failure.
QByteArray UmockdevInput::syspath(const QByteArray& devnode) const {
    for (const auto& [node, path] : devices_) {
        if (node == devnode) return path;
    }
    return {};
}

QByteArray UmockdevInput::addDevice(const evdev::DeviceDescription& device, const QStringList& properties,
                                    const std::vector<std::uint16_t>& heldKeys, const SlotTable& slotTable) {
    return add(device, properties, heldKeys, slotTable, true);
}

QByteArray UmockdevInput::addUnannounced(const evdev::DeviceDescription& device, const QStringList& properties) {
    return add(device, properties, {}, {}, false);
}

bool UmockdevInput::announce(const QByteArray& devnode) {
    const auto it = unannounced_.find(devnode);
    const QByteArray path = syspath(devnode);
    // Fails for an unknown devnode and for one that was added announced or has been announced
    // already.
    if (it == unannounced_.end() || path.isEmpty()) return false;
    // The parent input device is the syspath without its last component.
    const QByteArray parent = path.left(path.lastIndexOf('/'));
    for (const QString& property : it->second) {
        const QByteArray pair = property.toUtf8();
        const qsizetype equals = pair.indexOf('=');
        // Each property goes on both the event node and its parent, as add does for an announced
        // device.
        for (const QByteArray& device : {path, parent}) {
            umockdev_testbed_set_property(testbed_, device.constData(), pair.left(equals).constData(),
                                          pair.mid(equals + 1).constData());
        }
    }
    // The entry is dropped before the uevent, so a second announce of the same node returns false.
    unannounced_.erase(it);
    umockdev_testbed_uevent(testbed_, path.constData(), "add");
    return true;
}

QByteArray UmockdevInput::add(const evdev::DeviceDescription& device, const QStringList& givenProperties,
                              const std::vector<std::uint16_t>& heldKeys, const SlotTable& slotTable, bool announced) {
    // An unannounced device gets no udev properties now; add keeps them in unannounced_ for
    // announce.
    const QStringList properties = announced ? givenProperties : QStringList();
    // One number names both nodes: number 3 gives /dev/input/event3, parent
    // /devices/virtual/input/input3 and minor 67. A failed add still uses up its number.
    const int number = nextNumber_++;
    const QByteArray event = "event" + QByteArray::number(number);
    const QByteArray input = "input" + QByteArray::number(number);
    const QByteArray devnode = "/dev/input/" + event;
    const QByteArray parent = "/devices/virtual/input/" + input;
    // Two records separated by a blank line: the event node with its device numbers, then the
    // parent with NAME and the name attribute. Both carry the given properties.
    QByteArray description = "P: " + parent + "/" + event + "\nN: input/" + event + "\nE: DEVNAME=" + devnode +
                             "\nE: MAJOR=13\nE: MINOR=" + QByteArray::number(64 + number) + "\nE: SUBSYSTEM=input\n";
    for (const QString& property : properties) description += "E: " + property.toUtf8() + "\n";
    description += "\nP: " + parent + "\nE: NAME=\"" + QByteArray::fromStdString(device.name) +
                   "\"\nE: SUBSYSTEM=input\nA: name=" + QByteArray::fromStdString(device.name) + "\n";
    for (const QString& property : properties) description += "E: " + property.toUtf8() + "\n";

    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed_, description.constData(), &error)) {
        g_clear_error(&error);
        return {};
    }
    // The ioctl record is written to a file named after the event node, then loaded against the
    // devnode.
    const QString recordPath = files_.filePath(QString::fromLatin1(event) + QStringLiteral(".ioctl"));
    QFile record(recordPath);
    if (!record.open(QIODevice::WriteOnly) || record.write(ioctlRecord(devnode, device, heldKeys, slotTable)) < 0)
        return {};
    record.close();
    if (!umockdev_testbed_load_ioctl(testbed_, devnode.constData(), QFile::encodeName(recordPath).constData(),
                                     &error)) {
        g_clear_error(&error);
        return {};
    }
    // The syspath recorded is "/sys" plus the parent path plus the event name.
    devices_.emplace_back(devnode, "/sys" + parent + "/" + event);
    if (!announced) unannounced_.emplace(devnode, givenProperties);
    return devnode;
}

void UmockdevInput::removeDevice(const QByteArray& devnode) {
    const QByteArray path = syspath(devnode);
    if (path.isEmpty()) return;
    // The removal itself sends no uevent.
    umockdev_testbed_uevent(testbed_, path.constData(), "remove");
    umockdev_testbed_remove_device(testbed_, path.constData());
}

// The uinput node is not entered in devices_, so syspath and removeDevice do not know it.
QByteArray UmockdevInput::addUinput() {
    const QByteArray description =
        "P: /devices/virtual/misc/uinput\nN: uinput\nE: DEVNAME=/dev/uinput\nE: MAJOR=10\nE: MINOR=223\n"
        "E: SUBSYSTEM=misc\n";
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed_, description.constData(), &error)) {
        g_clear_error(&error);
        return {};
    }
    return "/dev/uinput";
}

QString UmockdevInput::rootDirectory() const {
    // The testbed's string is copied into a QString and then freed.
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    const QString folder = QFile::decodeName(root);
    g_free(root);
    return folder;
}

bool UmockdevInput::setNodeMode(const QByteArray& devnode, unsigned mode) {
    // The node in the testbed is a link to the pseudo-terminal.
    const QString terminal = QFileInfo(rootDirectory() + QFile::decodeName(devnode)).canonicalFilePath();
    // False when the link cannot be resolved or chmod fails.
    return !terminal.isEmpty() && ::chmod(QFile::encodeName(terminal).constData(), mode) == 0;
}

void UmockdevInput::shareWithEveryUser() {
    const QString root = rootDirectory();
    // The root also takes the sockets a program's udev monitor binds.
    ::chmod(QFile::encodeName(root).constData(), 01777);
    QDirIterator entries(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        // Links are skipped, and lstat is used, so no chmod goes through a link to its target.
        if (entry.isSymLink()) continue;
        const QByteArray path = QFile::encodeName(entry.filePath());
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0) continue;
        // Directories become 0755 and sockets 0777; other files keep their mode.
        if (S_ISDIR(status.st_mode)) {
            ::chmod(path.constData(), 0755);
        } else if (S_ISSOCK(status.st_mode)) {
            ::chmod(path.constData(), 0777);
        }
    }
}

bool UmockdevInput::replay(const QByteArray& devnode, const std::vector<evdev::EvdevEvent>& events) {
    // An empty list loads nothing and counts as success.
    if (events.empty()) return true;
    // umockdev reads the microseconds in base 0 (no leading zeros), and loses
    // a byte of an event whose seconds end in 0x20: those are stepped over.
    std::int64_t base = QDateTime::currentSecsSinceEpoch();
    // Seconds are base plus the whole part of the event time. If the base ends in 0x1F, an event
    // at 1.5 lands on 0x20, so the base moves up by one and every event is checked again.
    const auto secondsOf = [&](double t) { return base + std::int64_t(std::floor(t)); };
    for (bool clash = true; clash;) {
        clash = false;
        for (const auto& event : events) {
            if ((secondsOf(event.time) & 0xFF) == 0x20) {
                clash = true;
                ++base;
                break;
            }
        }
    }
    QByteArray text;
    for (const auto& event : events) {
        const double whole = std::floor(event.time);
        // Microseconds are rounded and capped at 999999, so 2.9999997 is written as 2.999999
        // rather than carrying into the seconds.
        const auto micros = std::int64_t(std::llround((event.time - whole) * 1e6));
        // Each line reads "E: seconds.micros type code value", with type and code as four hex
        // digits and the value in decimal.
        text += "E: " + QByteArray::number(qlonglong(secondsOf(event.time))) + "." +
                QByteArray::number(qlonglong(std::min<std::int64_t>(micros, 999'999))) + " " +
                QByteArray::number(event.type, 16).rightJustified(4, '0') + " " +
                QByteArray::number(event.code, 16).rightJustified(4, '0') + " " + QByteArray::number(event.value) +
                "\n";
    }
    // The counter is shared by every instance, so each replay file gets a fresh name.
    static int replays = 0;
    const QString path = files_.filePath(QStringLiteral("replay-%1.events").arg(++replays));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0) return false;
    file.close();
    GError* error = nullptr;
    if (!umockdev_testbed_load_evemu_events(testbed_, devnode.constData(), QFile::encodeName(path).constData(),
                                            &error)) {
        g_clear_error(&error);
        return false;
    }
    return true;
}

bool UmockdevInput::write(const QByteArray& devnode, const std::vector<evdev::EvdevEvent>& events) {
    // The testbed gives a negative descriptor for a node it does not know.
    const int fd = umockdev_testbed_get_dev_fd(testbed_, devnode.constData());
    if (fd < 0) return false;
    std::vector<input_event> raw;
    raw.reserve(events.size());
    for (const auto& event : events) {
        input_event out{};
        const double whole = std::floor(event.time);
        out.input_event_sec = decltype(out.input_event_sec)(whole);
        out.input_event_usec = decltype(out.input_event_usec)(std::llround((event.time - whole) * 1e6));
        out.type = event.type;
        out.code = event.code;
        out.value = event.value;
        raw.push_back(out);
    }
    // A kernel hands a reader whole events: a write the pseudo-terminal
    // takes only in part is finished, not left torn.
    const char* data = reinterpret_cast<const char*>(raw.data());
    std::size_t left = raw.size() * sizeof(input_event);
    while (left > 0) {
        const ssize_t wrote = ::write(fd, data, left);
        // An interrupted write is retried. A full buffer waits up to five seconds to become
        // writable and fails after that.
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0 && errno == EAGAIN) {
            pollfd writable{fd, POLLOUT, 0};
            if (::poll(&writable, 1, 5000) <= 0) return false;
            continue;
        }
        // A write of zero bytes or any other error ends with false; a partial write moves on past
        // what was taken.
        if (wrote <= 0) return false;
        data += wrote;
        left -= std::size_t(wrote);
    }
    return true;
}

bool UmockdevInput::writeBytes(const QByteArray& devnode, const QByteArray& bytes) {
    const int fd = umockdev_testbed_get_dev_fd(testbed_, devnode.constData());
    // One write only: true just when every byte went in at once.
    return fd >= 0 && ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
}

bool UmockdevInput::play(const QByteArray& devnode, const std::vector<evdev::EvdevEvent>& events) {
    // Event times are offsets from this call. Each packet, closed by SYN_REPORT, is written once
    // the steady clock reaches its report's offset.
    const auto start = std::chrono::steady_clock::now();
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The wall-clock start gives the stamps written into the events.
    const double wallStart = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    std::vector<evdev::EvdevEvent> packet;
    for (const auto& event : events) {
        packet.push_back(event);
        if (event.type != EV_SYN || event.code != SYN_REPORT) continue;
        std::this_thread::sleep_until(start + std::chrono::microseconds(std::llround(event.time * 1e6)));
        // Stamped with the time it was meant for, as a kernel stamps the
        // finger's report: a writer that wakes late must not stretch a tap.
        for (auto& written : packet) written.time = wallStart + event.time;
        if (!write(devnode, packet)) return false;
        packet.clear();
    }
    // Events after the last SYN_REPORT are written at once, without waiting.
    return packet.empty() || write(devnode, packet);
}

evdev::DeviceDescription UmockdevInput::keyboard(const std::string& name) {
    evdev::DeviceDescription device;
    device.name = name;
    device.bustype = 0x11;
    device.vendor = 1;
    device.product = 1;
    auto& keys = device.eventBits[kEvKey];
    // Escape to F24, which covers the modifiers, the letters and the keypad.
    for (unsigned code = 1; code <= 194; ++code) setBit(keys, code);
    auto& leds = device.eventBits[kEvLed];
    // Only the first two LED bits are set.
    setBit(leds, 0);
    setBit(leds, 1);
    return device;
}

evdev::DeviceDescription UmockdevInput::touchpad(const std::string& name, int slots) {
    evdev::DeviceDescription pad;
    pad.name = name;
    pad.bustype = 0x18;
    auto& keys = pad.eventBits[kEvKey];
    for (const unsigned code : {BTN_LEFT, BTN_TOUCH, BTN_TOOL_FINGER, BTN_TOOL_DOUBLETAP, BTN_TOOL_TRIPLETAP}) {
        setBit(keys, code);
    }
    // The device is marked as a pointer and a button pad.
    pad.properties = {1u << INPUT_PROP_POINTER | 1u << INPUT_PROP_BUTTONPAD};
    pad.axes[ABS_X] = {0, 3000, 0, 0, 30, false};
    pad.axes[ABS_Y] = {0, 2000, 0, 0, 30, false};
    // The slot axis runs from 0 to one less than `slots`.
    pad.axes[ABS_MT_SLOT] = {0, slots - 1, 0, 0, 0, false};
    pad.axes[ABS_MT_POSITION_X] = {0, 3000, 0, 0, 30, false};
    pad.axes[ABS_MT_POSITION_Y] = {0, 2000, 0, 0, 30, false};
    pad.axes[ABS_MT_TRACKING_ID] = {0, 65535, 0, 0, 0, false};
    pad.axes[ABS_MT_PRESSURE] = {0, 255, 0, 0, 0, false};
    return pad;
}

// Keeps the list as it is when its first multitouch event, any absolute code from the slot axis
// up, selects a slot. Otherwise a slot-0 selection is put in front. For [ABS_X, ABS_MT_POSITION_X]
// the selection is inserted; an empty list also gets one.
std::vector<evdev::EvdevEvent> fromSlotZero(std::vector<evdev::EvdevEvent> events) {
    for (const evdev::EvdevEvent& event : events) {
        if (event.type != EV_ABS || event.code < ABS_MT_SLOT) continue;
        if (event.code == ABS_MT_SLOT) return events;
        break;
    }
    events.insert(events.begin(), evdev::EvdevEvent{0, EV_ABS, ABS_MT_SLOT, 0});
    return events;
}

}  // namespace glidra::test
