/*
 * Checks the style kit's colour, contrast and font rules against fixed test palettes, and in two
 * tests against pixels grabbed from shown widgets. Most tests loop over test::everyPalette(),
 * install each palette with a ScopedPalette so that widgets retint, and compare what colour(),
 * colourOn() and groundOf() return against the textContrast and graphicContrast thresholds.
 * pixelContrast() is a local luminance ratio used only on grabbed 8-bit pixels, because painted
 * blending rounds differently from the kit's floating-point search. The last tests fix the text
 * style size table, the application font and how StyledLabel retints.
 */
#include "support/QtPrinters.h"
#include "support/UiReview.h"
#include "views/kit/Ground.h"
#include "views/kit/KitColour.h"
#include "views/kit/LegibleSelection.h"
#include "views/kit/RoundedBox.h"
#include "views/kit/StyledLabel.h"
#include "views/kit/TextStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <cmath>
#include <map>
#include <vector>

namespace glidra::kit {
namespace {

TEST(KitStyleTest, DarkMeansALowLightnessBase) {
    EXPECT_FALSE(isDark(test::lightPalette()));
    EXPECT_TRUE(isDark(test::darkPalette()));
}

// Each case fixes one named colour to an exact value per appearance. EXPECT_EQ on QColor also
// compares alpha, so the foreground rows fix the opacity too (217 and 26 of 255).
TEST(KitStyleTest, ColoursFollowTheAppearance) {
    struct Case {
        KitColour named;
        QColor light;
        QColor dark;
    };
    const Case cases[] = {
        // System colours: fixed per appearance.
        {KitColour::red, QColor(0xff, 0x3b, 0x30), QColor(0xff, 0x45, 0x3a)},
        {KitColour::orange, QColor(0xff, 0x95, 0x00), QColor(0xff, 0x9f, 0x0a)},
        {KitColour::blue, QColor(0x00, 0x7a, 0xff), QColor(0x0a, 0x84, 0xff)},
        // The foreground hierarchy: the palette's text at falling opacity
        // (the secondary style as legible as text must be, below).
        {KitColour::primary, QColor(0, 0, 0, 217), QColor(255, 255, 255, 217)},
        {KitColour::quaternary, QColor(0, 0, 0, 26), QColor(255, 255, 255, 26)},
        // Semantic backgrounds: the palette's own.
        {KitColour::controlBackground, Qt::white, QColor(0x1e, 0x1e, 0x1e)},
        {KitColour::accent, QColor(0x00, 0x7a, 0xff), QColor(0x0a, 0x84, 0xff)},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE tags a failure with the enum's raw name, because every case otherwise
        // reports the same source line.
        SCOPED_TRACE(enumRaw(c.named).toStdString());
        EXPECT_EQ(colour(c.named, test::lightPalette()), c.light);
        EXPECT_EQ(colour(c.named, test::darkPalette()), c.dark);
    }
}

// For every palette and for both the active and the inactive group, accent must reach
// graphicContrast and accentText must reach textContrast against Window and against Base. Both
// must stay within 2 degrees of the Highlight's hue, so any lightening or darkening keeps the
// colour.
TEST(KitStyleTest, TheAccentReadsOnTheWindowAndOnFieldsInEveryPalette) {
    for (const auto& [name, palette] : test::everyPalette()) {
        SCOPED_TRACE(name);
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            const QColor highlight = palette.color(group, QPalette::Highlight);
            for (const auto& [named, least] :
                 {std::pair{KitColour::accent, graphicContrast}, std::pair{KitColour::accentText, textContrast}}) {
                // colour() is asked per group because a palette's inactive Highlight can differ
                // from its active one.
                const QColor accent = colour(named, palette, group);
                for (const auto ground : {QPalette::Window, QPalette::Base}) {
                    EXPECT_GE(contrastRatio(accent, palette.color(group, ground)), least)
                        << enumRaw(named).toStdString() << " on " << ground << ": " << accent.name().toStdString();
                }
                // Still the highlight's colour, not black or white.
                EXPECT_NEAR(accent.hslHue(), highlight.hslHue(), 2) << accent.name().toStdString();
            }
        }
    }
    // A highlight that reads already is the accent as it is.
    EXPECT_EQ(colour(KitColour::accent, test::fusionPalette()), test::fusionPalette().color(QPalette::Highlight));
}

// Text, symbols and lines in the secondary style and in the colours that
// tell conflicting rules apart, on the window, on fields and on the kit's
// boxes, where they are drawn.
TEST(KitStyleTest, EveryLegibleRoleReadsWhereItIsDrawnAndKeepsItsHue) {
    // least is the contrast the role must reach. hueOf, when set, is the colour whose hue the
    // adjusted ink must stay within 4 degrees of.
    struct Role {
        KitColour named;
        double least;
        std::optional<QRgb> hueOf;  // the system colour whose hue it keeps
    };
    const Role roles[] = {
        {KitColour::secondary, textContrast, std::nullopt}, {KitColour::accentText, textContrast, std::nullopt},
        {KitColour::orangeText, textContrast, 0xffff9500},  {KitColour::orangeMark, graphicContrast, 0xffff9500},
        {KitColour::blueText, textContrast, 0xff007aff},    {KitColour::blueMark, graphicContrast, 0xff007aff},
        {KitColour::purpleText, textContrast, 0xffaf52de},  {KitColour::purpleMark, graphicContrast, 0xffaf52de},
    };
    for (const auto& [name, palette] : test::everyPalette()) {
        SCOPED_TRACE(name);
        // The theme is installed before the widgets are built. colourOn() and groundOf() take only
        // a widget, so this palette reaches them through the widgets.
        const test::ScopedPalette theme(palette);
        // A conflict card in the notice of the rule editor, a group box's
        // fill, and the bare window.
        QWidget window;
        // Two translucent quaternary boxes are nested, at 40 % and then 45 % fill. This puts
        // inCard on two stacked fills, the ground furthest from the plain window.
        auto* notice = new RoundedBox(KitColour::quaternary, 12, &window);
        notice->setFillOpacity(0.4);
        auto* card = new RoundedBox(KitColour::quaternary, 12, notice);
        card->setFillOpacity(0.45);
        auto* inCard = new QWidget(card);
        auto* group = new RoundedBox(KitColour::quaternaryFill, 8, &window);
        auto* inGroup = new QWidget(group);
        auto* onWindow = new QWidget(&window);
        for (const Role& role : roles) {
            SCOPED_TRACE(enumRaw(role.named).toStdString());
            for (const auto group : {QPalette::Active, QPalette::Inactive}) {
                // First each role is checked bare, from the palette alone, on Window and on Base
                // for both groups.
                const QColor bare = colour(role.named, palette, group);
                EXPECT_GE(contrastRatio(bare, palette.color(group, QPalette::Window)), role.least);
                EXPECT_GE(contrastRatio(bare, palette.color(group, QPalette::Base)), role.least);
            }
            // Then colourOn() adapts the role to each widget's own ground. groundOf() builds that
            // ground by compositing the box fills over the window, as the ground test below shows.
            for (const QWidget* drawnOn : {inCard, inGroup, onWindow}) {
                const QColor ink = colourOn(role.named, drawnOn);
                EXPECT_GE(contrastRatio(ink, groundOf(drawnOn)), role.least)
                    << ink.name(QColor::HexArgb).toStdString() << " on " << groundOf(drawnOn).name().toStdString();
                if (role.hueOf) {
                    // A role with a hue must stay within 4 degrees of its system colour's hue
                    // after adjustment. Secondary instead must keep the window text's RGB and may
                    // change only its alpha.
                    EXPECT_NEAR(ink.hslHue(), QColor::fromRgba(*role.hueOf).hslHue(), 4) << ink.name().toStdString();
                } else if (role.named == KitColour::secondary) {
                    // The window's text, only less see-through.
                    EXPECT_EQ(ink.rgb(), palette.color(QPalette::WindowText).rgb());
                }
            }
        }
    }
}

// The contrast of two opaque pixels, by WCAG 2's relative luminance.
double pixelContrast(QRgb a, QRgb b) {
    // Each 0–255 channel is linearised: values up to 0.04045 of full scale are divided by 12.92,
    // and values above that are raised to the power 2.4. The results are weighted 0.2126, 0.7152
    // and 0.0722, so white gives 1 and black gives 0.
    const auto luminance = [](QRgb pixel) {
        const auto linear = [](int channel) {
            const double c = channel / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) + 0.0722 * linear(qBlue(pixel));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Adding 0.05 to both sides keeps the ratio finite on black, and ordering by max and min makes
    // the argument order irrelevant. Black against white gives (1 + 0.05) / (0 + 0.05) = 21, and
    // equal pixels give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every role that must read, as the painter leaves it on the screen: text in
// it is drawn on the bare window, on a field, in a group box and in a
// conflict card, and the glyphs' pixels are measured against the pixels
// around them. The painter blends in 8 bits, which a search in floating
// point misjudges by a hair (black at 139/255 on #efefef is 4.518:1 computed
// and 4.4998:1 painted).
TEST(KitStyleTest, EveryLegibleRoleReadsAsPaintedOnRenderedPixels) {
    // Roles come from the enum table, so every role with a nonzero leastContrast gets rendered.
    // The size check fails if fewer than eight qualify, the number of roles listed by hand in the
    // test above.
    std::vector<KitColour> roles;
    for (const KitColour named : enumAllCases<KitColour>()) {
        if (enumRow(named).leastContrast > 0) roles.push_back(named);
    }
    ASSERT_GE(roles.size(), 8u);
    for (const auto& [name, palette] : test::everyPalette()) {
        SCOPED_TRACE(name);
        const test::ScopedPalette theme(palette);
        QWidget window;
        // The window's column holds one block of labels directly, then the field and the group,
        // and last the notice that wraps the card.
        auto* column = new QVBoxLayout(&window);
        auto* field = new QWidget;
        field->setAutoFillBackground(true);
        field->setBackgroundRole(QPalette::Base);
        auto* group = new RoundedBox(KitColour::quaternaryFill, 8);
        auto* notice = new RoundedBox(KitColour::quaternary, 12);
        notice->setFillOpacity(0.4);
        auto* card = new RoundedBox(KitColour::quaternary, 12, notice);
        card->setFillOpacity(0.45);
        auto* noticeLayout = new QVBoxLayout(notice);
        noticeLayout->setContentsMargins(12, 12, 12, 12);
        noticeLayout->addWidget(card);
        QList<QWidget*> grounds{&window, field, group, card};
        // The object names let a failure report which ground a label sat in, through its parent's
        // objectName().
        for (const auto& [ground, what] : {std::pair{grounds[0], "window"}, std::pair{grounds[1], "field"},
                                           std::pair{grounds[2], "group"}, std::pair{grounds[3], "card"}}) {
            ground->setObjectName(QLatin1String(what));
        }
        std::vector<std::pair<StyledLabel*, KitColour>> labels;
        for (QWidget* ground : grounds) {
            auto* lines = new QVBoxLayout;
            lines->setContentsMargins(16, 16, 16, 16);
            for (const KitColour role : roles) {
                // Large and bold, so that glyphs hold pixels of full ink.
                auto* label = new StyledLabel(QStringLiteral("圆■"), TextStyle::largeTitle, role);
                label->setTextStyle(TextStyle::largeTitle, QFont::Black);
                lines->addWidget(label);
                labels.emplace_back(label, role);
            }
            // The window already has column as its layout, so its labels join that column. Every
            // other ground gets its own layout, and the card stays out of column because it
            // already lives inside the notice.
            if (ground == &window) {
                column->addLayout(lines);
            } else {
                ground->setLayout(lines);
                if (ground != card) column->addWidget(ground);
            }
        }
        column->addWidget(notice);
        window.show();
        // processEvents lets layout and painting settle before grab() reads the window.
        QCoreApplication::processEvents();
        // Converting to RGB32 drops alpha, so pixels are compared as the opaque values
        // pixelContrast expects.
        const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = picture.devicePixelRatio();
        for (const auto& [label, role] : labels) {
            SCOPED_TRACE(enumRaw(role).toStdString());
            // Logical coordinates are scaled by the image's device pixel ratio. At ratio 2, a
            // 100×40 label at (16, 16) covers (32, 32) to (231, 111) in the picture.
            const QRect area(QPointF(label->mapTo(&window, QPoint(0, 0)) * ratio).toPoint(), label->size() * ratio);
            // The ground: the label's top-left pixel, above the glyphs.
            const QRgb ground = picture.pixel(area.topLeft());
            // best starts at 1, the ratio of identical pixels. Only the strongest pixel must reach
            // leastContrast, so one solid glyph pixel is enough.
            double best = 1;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    best = std::max(best, pixelContrast(picture.pixel(x, y), ground));
                }
            }
            EXPECT_GE(best, enumRow(role).leastContrast) << "on " << QColor(ground).name().toStdString() << " in the "
                                                         << label->parentWidget()->objectName().toStdString();
        }
    }
}

// The selected row of a list (the settings window's sidebar): its text on
// the highlight reads as text must, measured on the painted row, also with
// the keyboard focus on it; a theme's highlight that reads already is kept.
TEST(KitStyleTest, ASelectedRowReadsOnItsHighlight) {
    for (const auto& [name, palette] : test::everyPalette()) {
        SCOPED_TRACE(name);
        const test::ScopedPalette theme(palette);
        QWidget window;
        auto* list = new QListWidget(&window);
        list->setFrameShape(QFrame::NoFrame);
        // The list is built under the theme, and keepSelectionLegible adjusts its selection
        // colours before the row is painted.
        keepSelectionLegible(list);
        list->addItem(QStringLiteral("通用设置 ■■■"));
        list->item(0)->setFont(font(TextStyle::largeTitle, QFont::Black));
        list->setCurrentItem(list->item(0));
        list->resize(300, 80);
        window.show();
        // The row is grabbed twice, first without focus and then after tabbing into the list, so
        // the painting with focus is measured as well.
        for (const bool tabbedTo : {false, true}) {
            SCOPED_TRACE(tabbedTo ? "with the focus" : "without the focus");
            if (tabbedTo) list->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            const QImage row = list->viewport()->grab(list->visualItemRect(list->item(0))).toImage();
            std::map<QRgb, int> counts;
            for (int y = 0; y < row.height(); ++y) {
                for (int x = 0; x < row.width(); ++x) ++counts[row.pixel(x, y)];
            }
            // The most frequent colour in the row counts as the fill, because the glyphs cover far
            // fewer pixels than the highlight does.
            const QRgb fill = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                  return a.second < b.second;
                              })->first;
            double best = 1;
            for (const auto& [pixel, count] : counts) best = std::max(best, pixelContrast(pixel, fill));
            EXPECT_GE(best, textContrast) << "on " << QColor(fill).name().toStdString();
            const QColor highlight = palette.color(QPalette::Highlight);
            // When the theme's HighlightedText already reads on Highlight, the painted fill must
            // be Highlight itself. Otherwise the fill may be adjusted but must keep its hue within
            // 3 degrees.
            if (contrastRatio(palette.color(QPalette::HighlightedText), highlight) >= textContrast) {
                EXPECT_EQ(QColor(fill), highlight);
            } else {
                EXPECT_NEAR(QColor(fill).hslHue(), highlight.hslHue(), 3) << QColor(fill).name().toStdString();
            }
        }
    }
    // Fusion's own: white on #308cc6 reads at 3.69:1 only.
    EXPECT_LT(contrastRatio(Qt::white, test::fusionPalette().color(QPalette::Highlight)), textContrast);
}

TEST(KitStyleTest, TheGroundIsTheWindowUnderEveryBoxAndFilledWidgetBetween) {
    // Only the light palette is used, so the expected grounds can be composed directly from its
    // colours.
    const test::ScopedPalette theme(test::lightPalette());
    QWidget window;
    auto* box = new RoundedBox(KitColour::quaternary, 12, &window);
    box->setFillOpacity(0.45);
    auto* field = new QWidget(box);
    field->setAutoFillBackground(true);
    field->setBackgroundRole(QPalette::Base);
    auto* inField = new RoundedBox(KitColour::quaternaryFill, 8, field);
    auto* label = new QWidget(inField);
    const QColor windowColour = window.palette().color(QPalette::Window);
    const QColor boxFill = faded(colour(KitColour::quaternary, window.palette()), 0.45f);
    EXPECT_EQ(groundOf(&window), windowColour);
    // over() composites the faded fill onto the window, and the box's ground is that mix rather
    // than the window.
    EXPECT_EQ(groundOf(box), over(boxFill, windowColour));
    // The field's opaque Base fill stops the compositing. The label's ground is the inner box's
    // fill over white, the light Base as this expectation fixes it, and the outer box no longer
    // shows through.
    EXPECT_EQ(groundOf(label), over(colour(KitColour::quaternaryFill, window.palette()), Qt::white));
    EXPECT_LT(groundOf(box).lightness(), windowColour.lightness());
}

// The placeholder of a field on a box, such as the library's search, reads
// as text does, in every theme.
TEST(KitStyleTest, PlaceholdersReadOnTheFieldsTheyStandIn) {
    QWidget window;
    auto* row = new RoundedBox(KitColour::quaternaryFill, 8, &window);
    auto* search = new QLineEdit(row);
    // The search's Base is made transparent so that it shows the row's fill. Its placeholder must
    // therefore read on that fill over the window, not on Base.
    QPalette see = search->palette();
    see.setColor(QPalette::Base, Qt::transparent);
    search->setPalette(see);
    search->setPlaceholderText(QStringLiteral("搜索动作"));
    auto* field = new QLineEdit(&window);
    field->setPlaceholderText(QStringLiteral("网址，例如 example.com"));
    // Both fields are set up once, before the theme loop. The checks inside show that each later
    // ScopedPalette change retints the placeholder.
    keepPlaceholderLegible(search);
    keepPlaceholderLegible(field);
    window.show();
    for (const auto& [name, palette] : test::everyPalette()) {
        SCOPED_TRACE(name);
        const test::ScopedPalette theme(palette);
        const QColor behindSearch = over(colour(KitColour::quaternaryFill, palette), palette.color(QPalette::Window));
        EXPECT_GE(contrastRatio(search->palette().color(QPalette::PlaceholderText), behindSearch), textContrast);
        EXPECT_GE(contrastRatio(field->palette().color(QPalette::PlaceholderText), palette.color(QPalette::Base)),
                  textContrast);
        // The plain field's placeholder keeps the RGB of Text; at most its alpha differs.
        EXPECT_EQ(field->palette().color(QPalette::PlaceholderText).rgb(), palette.color(QPalette::Text).rgb());
    }
}

// legible() must land just past the threshold: at least least but below least + 0.1. It must also
// keep the ink's alpha, going darker on a light ground and lighter on a dark one.
TEST(KitStyleTest, LegibleShiftsTheLightnessAsLittleAsItTakes) {
    struct Case {
        const char* what;
        QColor ink;
        QColor background;
        double least;
    };
    const Case cases[] = {
        {"darker on a light ground", QColor(0x62, 0xaf, 0xdf), QColor(0xef, 0xef, 0xef), textContrast},
        {"lighter on a dark ground", QColor(0x12, 0x60, 0x8a), QColor(0x35, 0x35, 0x35), graphicContrast},
        {"a translucent ink", QColor(0x12, 0x60, 0x8a, 200), QColor(0x2a, 0x2a, 0x2a), textContrast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QColor shifted = legible(c.ink, {c.background}, c.least);
        const double ratio = contrastRatio(shifted, c.background);
        EXPECT_GE(ratio, c.least);
        EXPECT_LT(ratio, c.least + 0.1) << "shifted further than needed";
        EXPECT_EQ(shifted.alpha(), c.ink.alpha());
    }
    const QColor readable(0x00, 0x55, 0xaa);
    // An ink that already reads on the ground comes back unchanged.
    EXPECT_EQ(legible(readable, {Qt::white}, textContrast), readable);
    // On black and on light grey at once no lightness reads at 5:1, so it is
    // whichever of black and white reads better.
    const QColor mid = legible(QColor(0x80, 0x80, 0x80), {Qt::black, QColor(0xe0, 0xe0, 0xe0)}, 5);
    EXPECT_EQ(mid, QColor(Qt::white));
}

TEST(KitStyleTest, TextStylesScaleTheBodyFont) {
    QFont base(QStringLiteral("Noto Sans CJK SC"));
    base.setPointSizeF(10);
    struct Case {
        TextStyle style;
        double pointSize;
        QFont::Weight weight;
    };
    const Case cases[] = {
        {TextStyle::body, 10, QFont::Normal},     {TextStyle::headline, 10, QFont::Bold},
        {TextStyle::callout, 9.2, QFont::Normal}, {TextStyle::caption, 8, QFont::Normal},
        {TextStyle::title2, 13, QFont::Normal},   {TextStyle::largeTitle, 20, QFont::Normal},
    };
    for (const auto& c : cases) {
        // Sizes follow the 10-point body: callout is 0.92 of it, caption 0.8, title2 1.3 and
        // largeTitle 2, while headline changes only the weight. A std::nullopt weight keeps each
        // style's default, and families pass through as given.
        const QFont styled = font(c.style, std::nullopt, base);
        EXPECT_DOUBLE_EQ(styled.pointSizeF(), c.pointSize) << enumRaw(c.style);
        EXPECT_EQ(styled.weight(), c.weight) << enumRaw(c.style);
        EXPECT_EQ(styled.families(), base.families());
    }
    // An explicit weight overrides the style's default weight.
    EXPECT_EQ(font(TextStyle::callout, QFont::Medium, base).weight(), QFont::Medium);
}

TEST(KitStyleTest, TheApplicationFontPutsTheChineseFamilyFirst) {
    // The test main called useApplicationFont() as the application does.
    const QFont applied = QApplication::font();
    ASSERT_FALSE(applied.families().isEmpty());
    // The family must come first and appear exactly once, so a repeated call cannot stack
    // duplicates. QFontInfo checks that the font really resolves, which needs the font installed.
    EXPECT_EQ(applied.families().first(), QLatin1String(applicationFontFamily));
    EXPECT_EQ(applied.families().count(QLatin1String(applicationFontFamily)), 1);
    EXPECT_EQ(QFontInfo(applied).family(), QLatin1String(applicationFontFamily)) << "fonts-noto-cjk installed?";

    // Calling it again changes nothing.
    useApplicationFont();
    EXPECT_EQ(QApplication::font(), applied);
}

TEST(KitStyleTest, LabelsRetintOnAThemeChange) {
    StyledLabel label(QStringLiteral("<i>外部名称</i>"), TextStyle::caption, KitColour::secondary);
    // The text format is forced to plain, so markup in the text is shown as written.
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    {
        const test::ScopedPalette theme(test::lightPalette());
        EXPECT_EQ(label.palette().color(QPalette::WindowText), colour(KitColour::secondary, test::lightPalette()));
        // Colours are compared by rgb() only, because secondary is the text colour with its own
        // alpha.
        EXPECT_EQ(label.palette().color(QPalette::WindowText).rgb(), QColor(Qt::black).rgb());
    }
    {
        const test::ScopedPalette theme(test::darkPalette());
        EXPECT_EQ(label.palette().color(QPalette::WindowText), colour(KitColour::secondary, test::darkPalette()));
        EXPECT_EQ(label.palette().color(QPalette::WindowText).rgb(), QColor(Qt::white).rgb());
        // setColour under the dark theme gives the dark red from the colour table above.
        label.setColour(KitColour::red);
        EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0xff, 0x45, 0x3a));
    }
    // In a box it is as legible on the box's fill.
    QWidget window;
    auto* box = new RoundedBox(KitColour::quaternary, 12, &window);
    box->setFillOpacity(0.45);
    auto* boxed = new StyledLabel(QStringLiteral("A · 拷贝"), TextStyle::caption, KitColour::secondary, box);
    window.show();
    const QColor ink = boxed->palette().color(QPalette::WindowText);
    EXPECT_GE(contrastRatio(ink, groundOf(boxed)), textContrast);
    // On the box's fill, the label is made more opaque than bare secondary so that it still
    // reaches textContrast.
    EXPECT_GT(ink.alpha(), colour(KitColour::secondary, window.palette()).alpha()) << "darker than on the window";
}

}  // namespace
}  // namespace glidra::kit
