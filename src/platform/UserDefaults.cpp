/*
 * Reads one stored value through the store's virtual value() and narrows it to a kind. The typed
 * getters give nothing unless the variant holds exactly their kind, number() takes either numeric
 * kind, and boolValue() coerces every kind. copyValues lays chosen keys of one map over another,
 * and defaultsSizeText formats a byte count for the user.
 */
#include "platform/UserDefaults.h"

#include "common/Localized.h"

namespace glidra {

std::optional<bool> UserDefaults::boolean(const QString& key) const {
    const auto stored = value(key);
    if (stored && std::holds_alternative<bool>(*stored)) return std::get<bool>(*stored);
    return std::nullopt;
}

std::optional<QString> UserDefaults::string(const QString& key) const {
    const auto stored = value(key);
    if (stored && std::holds_alternative<QString>(*stored)) return std::get<QString>(*stored);
    return std::nullopt;
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const {
    const auto stored = value(key);
    if (stored && std::holds_alternative<QByteArray>(*stored)) return std::get<QByteArray>(*stored);
    return std::nullopt;
}

std::optional<QJsonValue> UserDefaults::json(const QString& key) const {
    const auto stored = value(key);
    if (stored && std::holds_alternative<QJsonValue>(*stored)) return std::get<QJsonValue>(*stored);
    return std::nullopt;
}

std::optional<double> UserDefaults::number(const QString& key) const {
    const auto stored = value(key);
    if (!stored) return std::nullopt;
    // An int64 of 3 reads as 3.0, while a bool or a string stays absent, so true never reads as 1.
    if (const auto* integer = std::get_if<std::int64_t>(&*stored)) return double(*integer);
    if (const auto* real = std::get_if<double>(&*stored)) return *real;
    return std::nullopt;
}

bool UserDefaults::boolValue(const QString& key) const {
    const auto stored = value(key);
    if (!stored) return false;
    return std::visit(
        [](const auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return v;
            } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
                return v != 0;
            } else if constexpr (std::is_same_v<T, QString>) {
                // Surrounding spaces and case are ignored, so " yes " and "TRUE" both read true.
                const QString text = v.trimmed();
                if (text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0 ||
                    text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
                    return true;
                }
                bool isInteger = false;
                // Text that is not a whole integer, such as "1.5" or "no", reads false; "-2" reads
                // true.
                const qlonglong integer = text.toLongLong(&isInteger);
                return isInteger && integer != 0;
            } else {
                // Data and JSON values are false even when present.
                return false;
            }
        },
        *stored);
}

QString defaultsSizeText(qint64 bytes) {
    constexpr qint64 kMiB = 1024 * 1024;
    // Counts below 1048576 are shown whole; 1572864 bytes shows as 1.5 MiB.
    if (bytes < kMiB) return localized(GLIDRA_TEXT("%1 字节")).arg(QString::number(bytes));
    return localized(GLIDRA_TEXT("%1 MiB")).arg(QString::number(double(bytes) / double(kMiB), 'f', 1));
}

void copyValues(QHash<QString, DefaultsValue>& into, const QHash<QString, DefaultsValue>& from,
                const QSet<QString>& keys) {
    for (const QString& key : keys) {
        const auto it = from.constFind(key);
        if (it == from.constEnd()) {
            // A key that `from` lacks is taken out of `into` as well, so a removal carries over
            // instead of leaving the old value.
            into.remove(key);
        } else {
            into.insert(key, *it);
        }
    }
}

}  // namespace glidra
