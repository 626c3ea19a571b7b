/*
 * Derives kit colours from a palette and checks them with the WCAG contrast ratio.
 * colourOnGrounds() takes a named colour's row, either fixed light and dark values or a palette
 * role scaled by the row's alpha. When the row sets a least contrast, it passes the colour to
 * legibleFor() against the window, the base and any given grounds. legibleFor() first raises the
 * opacity of translucent role text by bisection, and otherwise falls back to legibleOn().
 * legibleOn() shifts lightness through leastShifted() or, failing that, picks black or white.
 * over() and contrastRatio() model painting at 8 bits, so every ratio is measured on the colours
 * that reach the screen.
 */
#include "views/kit/KitColour.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace glidra::kit {

// A base lightness under 127 of 255 counts as dark; for example, lightness 40 is dark and 200 is
// light.
bool isDark(const QPalette& palette) { return palette.color(QPalette::Base).lightness() < 127; }

QColor faded(QColor colour, float opacity) {
    // Scales the existing alpha rather than replacing it; alpha 0.5 faded by 0.5 gives 0.25.
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

QColor over(const QColor& top, const QColor& bottom) {
    // As the raster engine blends a solid colour into an 8-bit surface: the
    // colour premultiplied at 16 bits and rounded to 8, then source-over with
    // the destination scaled by the rest of 255, rounded as Qt divides by 255.
    const QRgb source = top.rgba64().premultiplied().toArgb32();
    // rgb() drops bottom's alpha, so the result is always opaque.
    const QRgb under = bottom.rgb();
    const unsigned rest = 255 - unsigned(qAlpha(source));
    const auto channel = [rest](int ink, int ground) {
        const unsigned scaled = unsigned(ground) * rest;
        // (x + (x >> 8) + 0x80) >> 8 rounds x / 255. For example, source alpha 0 over ground 255
        // gives scaled 65025, and (65025 + 254 + 128) >> 8 = 255.
        return int(unsigned(ink) + ((scaled + (scaled >> 8) + 0x80) >> 8));
    };
    return QColor(channel(qRed(source), qRed(under)), channel(qGreen(source), qGreen(under)),
                  channel(qBlue(source), qBlue(under)));
}

namespace {

// Relative luminance of an opaque sRGB colour.
double luminance(const QColor& colour) {
    const auto linear = [](float channel) {
        // The standard sRGB transfer curve: linear below 0.04045, a 2.4 power above.
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The colour as it is painted: 8 bits a channel.
QColor painted(const QColor& colour) { return QColor::fromRgba(colour.rgba()); }

double lowestContrast(const QColor& ink, const std::vector<QColor>& grounds) {
    double lowest = std::numeric_limits<double>::infinity();
    // The worst ground decides. With no grounds the result is infinity, so any requirement passes.
    for (const QColor& ground : grounds) lowest = std::min(lowest, contrastRatio(ink, ground));
    return lowest;
}

QColor legibleOn(const QColor& ink, const std::vector<QColor>& grounds, double least) {
    if (auto shifted = leastShifted(ink, [&](const QColor& c) { return lowestContrast(c, grounds) >= least; })) {
        return *shifted;
    }
    QColor black(Qt::black);
    QColor white(Qt::white);
    black.setAlpha(ink.alpha());
    white.setAlpha(ink.alpha());
    // Black or white at the ink's alpha, whichever reads better on its worst ground; a tie picks
    // black.
    return lowestContrast(black, grounds) >= lowestContrast(white, grounds) ? black : white;
}

// A style of the hierarchy, the palette's text at some opacity, reads by
// more of it: the same ink, only less see-through. When even opaque it does
// not read, its lightness shifts too.
QColor legibleFor(const KitColourRow& row, QColor ink, const std::vector<QColor>& grounds) {
    const auto enough = [&](const QColor& c) { return lowestContrast(c, grounds) >= row.leastContrast; };
    // Only translucent palette-role inks try more opacity; fixed colours and opaque inks go
    // straight to a lightness shift.
    if (row.role != QPalette::NoRole && ink.alpha() < 255) {
        if (enough(ink)) return ink;
        QColor opaque = ink;
        opaque.setAlpha(255);
        if (!enough(opaque)) return legibleOn(opaque, grounds, row.leastContrast);
        int tooLittle = ink.alpha();
        int sufficient = 255;
        // Bisects between an alpha known too low and one known enough, until they are adjacent.
        // From 128 it tries 191, then 159 or 223, and so on.
        while (sufficient - tooLittle > 1) {
            const int middle = (sufficient + tooLittle) / 2;
            QColor candidate = ink;
            candidate.setAlpha(middle);
            (enough(candidate) ? sufficient : tooLittle) = middle;
        }
        // The smallest alpha found enough, so the ink stays as see-through as the contrast allows.
        ink.setAlpha(sufficient);
        return ink;
    }
    return legibleOn(ink, grounds, row.leastContrast);
}

}  // namespace

QColor colour(KitColour named, const QPalette& palette, QPalette::ColorGroup group) {
    return colourOnGrounds(named, palette, {}, group);
}

QColor colourOnGrounds(KitColour named, const QPalette& palette, std::initializer_list<QColor> grounds,
                       QPalette::ColorGroup group) {
    const auto& row = enumRow(named);
    const QRgb chosen = isDark(palette) ? row.dark : row.light;
    QColor result = QColor::fromRgba(chosen);
    if (row.role != QPalette::NoRole) {
        result = palette.color(group, row.role);
        // The row's alpha scales the role's own alpha; row alpha 128 on an opaque role gives 128 *
        // 255 / 255 = 128.
        result.setAlpha(qAlpha(chosen) * result.alpha() / 255);
    }
    // A row without a least contrast keeps its colour unchecked.
    if (row.leastContrast <= 0) return result;
    std::vector<QColor> all{palette.color(group, QPalette::Window), palette.color(group, QPalette::Base)};
    all.insert(all.end(), grounds.begin(), grounds.end());
    return legibleFor(row, result, all);
}

double contrastRatio(const QColor& ink, const QColor& background) {
    // The background is flattened on white first and the ink on that result, so both translucent
    // colours are judged as painted.
    const QColor ground = over(background, Qt::white);
    const double a = luminance(over(ink, ground));
    const double b = luminance(ground);
    // Black on white gives (1 + 0.05) / (0 + 0.05) = 21, the largest ratio; two equal colours give
    // 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::optional<QColor> leastShifted(const QColor& colour, const std::function<bool(const QColor&)>& enough) {
    if (enough(colour)) return colour;
    const float hue = colour.hslHueF();
    const float saturation = colour.hslSaturationF();
    const float lightness = colour.lightnessF();
    const auto shifted = [&](float towards, float share) {
        // painted() rounds to 8 bits a channel, so enough() judges the colour that is actually
        // drawn.
        return painted(
            QColor::fromHslF(hue, saturation, lightness + (towards - lightness) * share, colour.alphaF()).toRgb());
    };
    // Towards black and towards white: the smallest share of the way that
    // is enough, where the end of the way is.
    std::optional<std::pair<float, QColor>> best;
    for (const float end : {0.0f, 1.0f}) {
        // Skips a direction in which even the full shift to black or white is not enough.
        if (!enough(shifted(end, 1))) continue;
        float sufficient = 1;
        float tooLittle = 0;
        // Twelve halvings bring the share within 1/4096 of the smallest sufficient one, always
        // staying on the sufficient side.
        for (int step = 0; step < 12; ++step) {
            const float middle = (sufficient + tooLittle) / 2;
            (enough(shifted(end, middle)) ? sufficient : tooLittle) = middle;
        }
        // The direction that needs the smaller share wins, so the hue changes as little as
        // possible.
        if (!best || sufficient < best->first) best.emplace(sufficient, shifted(end, sufficient));
    }
    // Neither direction reaches the contrast, which leaves callers to choose their own fallback.
    if (!best) return std::nullopt;
    return best->second;
}

QColor legible(const QColor& ink, std::initializer_list<QColor> backgrounds, double least) {
    return legibleOn(ink, std::vector<QColor>(backgrounds), least);
}

QColor legible(const QColor& ink, const std::vector<QColor>& backgrounds, double least) {
    return legibleOn(ink, backgrounds, least);
}

QColor accentOver(const QPalette& palette, std::initializer_list<QColor> tints) {
    QColor window = palette.color(QPalette::Window);
    QColor base = palette.color(QPalette::Base);
    for (const QColor& tint : tints) {
        // Each tint is layered in order over both the window and the base, so the accent is judged
        // against the grounds as tinted.
        window = over(tint, window);
        base = over(tint, base);
    }
    return legible(colour(KitColour::accent, palette), {window, base}, graphicContrast);
}

}  // namespace glidra::kit
