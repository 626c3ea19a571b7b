/*
 * Turns an archive or transfer error into the text the user is shown, filling its %1 placeholder
 * with the rule limit for tooManyGestures or with the store's reason for notSaved.
 */
#include "settings/ConfigurationArchiveError.h"

#include "gestures/GestureRuleValidator.h"

namespace glidra {

QString localizedDescription(ConfigurationArchiveError error) {
    const QString text = enumTitle(error);
    if (error == ConfigurationArchiveError::tooManyGestures) {
        return text.arg(QString::number(GestureRuleValidator::maximumRules));
    }
    return text;
}

QString localizedDescription(const ConfigurationTransferError& failure) {
    const QString text = localizedDescription(failure.error);
    return failure.error == ConfigurationArchiveError::notSaved ? text.arg(failure.reason) : text;
}

}  // namespace glidra
