#pragma once

#include <QTranslator>

namespace glidra {

// Glidra's own Chinese for the few texts of Qt's file dialogs that Debian's
// catalogue leaves in English: the type column's "Folder" and "Drive", a
// dangling link's "Shortcut", an "Unknown" type. Installed before Qt's
// catalogue, so that whatever the catalogue translates stays its own.
class QtTextGaps final : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

}  // namespace glidra
