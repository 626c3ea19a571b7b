#include "actions/ActionParameters.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace glidra {
namespace {

QByteArray compact(const QJsonValue& json) { return QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact); }

TEST(ActionParametersTest, WebsiteUrlAcceptsHttpAddressesWithAHost) {
    struct Case {
        const char* typed;
        const char* url;  // nullptr: refused
    };
    const Case cases[] = {
        {"example.com", "https://example.com"},
        {"  example.com/docs\n", "https://example.com/docs"},
        {"http://example.com/a?q=1", "http://example.com/a?q=1"},
        {"HTTPS://example.com", "https://example.com"},
        {"https://example.com:8080", "https://example.com:8080"},
        {"", nullptr},
        {" \n\t", nullptr},
        {"ftp://example.com", nullptr},
        {"https://", nullptr},
        {"https:example.com", nullptr},
        {"https://user@example.com", nullptr},
        {"https://user:secret@example.com", nullptr},
        {"https://:secret@example.com", nullptr},
        {"https://@example.com", nullptr},
        {"https://exa mple.com", nullptr},
        {"exa mple.com", nullptr},
        // Characters a URL may not hold fail the parse rather than being encoded.
        {"example.com/a b", nullptr},
        {"https://example.com/?q=a b", nullptr},
        {"https://example.com/100%", nullptr},
        {"https://example.com/a|b", nullptr},
        // The ":" keeps the prefix off, so "example.com" becomes the scheme.
        {"example.com:8080", nullptr},
        {"localhost:3000", nullptr},
        {"mailto:someone@example.com", nullptr},
    };
    for (const auto& c : cases) {
        const auto url = ActionParameters::websiteURL(QString::fromUtf8(c.typed));
        if (c.url) {
            ASSERT_TRUE(url.has_value()) << c.typed;
            EXPECT_EQ(url->toString(), QString::fromUtf8(c.url)) << c.typed;
        } else {
            EXPECT_FALSE(url.has_value()) << c.typed << " -> " << url->toString().toStdString();
        }
    }
}

TEST(ActionParametersTest, ValidationMessagesNameWhatIsMissing) {
    const ResourceTarget folder{QStringLiteral("/home/me/Documents"), QStringLiteral("Documents"), std::nullopt};
    const ShortcutTarget shortcut{QStringLiteral("A1"), QStringLiteral("Morning")};
    struct Case {
        GestureAction action;
        ActionParameters parameters;
        std::optional<QString> message;
    };
    const Case cases[] = {
        {GestureAction::openFile, {}, QStringLiteral("请先选择要打开的文件。")},
        {GestureAction::openFolder, {}, QStringLiteral("请先选择要打开的文件夹。")},
        {GestureAction::openFolder, {folder, std::nullopt, std::nullopt}, std::nullopt},
        {GestureAction::openURL, {}, QStringLiteral("请输入有效网址，例如 example.com。")},
        {GestureAction::openURL,
         {std::nullopt, QStringLiteral("   "), std::nullopt},
         QStringLiteral("请输入有效网址，例如 example.com。")},
        {GestureAction::openURL, {std::nullopt, QStringLiteral("example.com"), std::nullopt}, std::nullopt},
        {GestureAction::runShortcut, {}, QStringLiteral("请先选择快捷指令。")},
        {GestureAction::runShortcut, {std::nullopt, std::nullopt, shortcut}, std::nullopt},
        {GestureAction::openApplication, {}, std::nullopt},
        {GestureAction::customShortcut, {}, std::nullopt},
        {GestureAction::none, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.parameters.validationMessage(c.action), c.message) << enumRaw(c.action).toStdString();
    }
}

TEST(ActionParametersTest, JsonWritesOnlyPresentFieldsAndRoundTrips) {
    EXPECT_EQ(compact(ActionParameters{}.toJson()), QByteArray("{}"));
    EXPECT_EQ(ActionParameters::fromJson(QJsonObject(), JsonPath()).value(), ActionParameters{});

    const ActionParameters full{
        ResourceTarget{QStringLiteral("/tmp/a.txt"), QStringLiteral("a.txt"), QByteArray("\x01\x02", 2)},
        QStringLiteral(" example.com "), ShortcutTarget{QStringLiteral("id-1"), QStringLiteral("Run")}};
    const QJsonValue json = full.toJson();
    EXPECT_EQ(json[u"resource"][u"bookmark"].toString(), QStringLiteral("AQI="));
    EXPECT_EQ(ActionParameters::fromJson(json, JsonPath()).value(), full);

    // Null reads as absent; unknown keys are ignored.
    const auto withNull = QJsonDocument::fromJson(R"({"website":null,"extra":1})").object();
    EXPECT_EQ(ActionParameters::fromJson(withNull, JsonPath()).value(), ActionParameters{});
}

TEST(ActionParametersTest, DecodingReportsTheFirstBadKeyPath) {
    struct Case {
        const char* json;
        JsonError::Kind kind;
        const char* path;
    };
    const Case cases[] = {
        {R"({"resource":{"path":"/a"}})", JsonError::Kind::missingKey, "parameters.resource.name"},
        {R"({"resource":{"path":"/a","name":"a","bookmark":"**"}})", JsonError::Kind::dataCorrupted,
         "parameters.resource.bookmark"},
        {R"({"website":3})", JsonError::Kind::typeMismatch, "parameters.website"},
        {R"({"shortcut":{"name":"Run"}})", JsonError::Kind::missingKey, "parameters.shortcut.id"},
        {R"({"shortcut":"Run"})", JsonError::Kind::typeMismatch, "parameters.shortcut"},
    };
    for (const auto& c : cases) {
        const auto result = ActionParameters::fromJson(QJsonDocument::fromJson(c.json).object(),
                                                       JsonPath(QStringLiteral("parameters")));
        ASSERT_FALSE(result.ok()) << c.json;
        EXPECT_EQ(result.error().kind, c.kind) << c.json;
        EXPECT_EQ(result.error().path, QString::fromUtf8(c.path)) << c.json;
    }
}

TEST(ActionParametersTest, ResourceBookmarksCompareByContent) {
    const auto target = [](std::optional<QByteArray> bookmark) {
        return ResourceTarget{QStringLiteral("/a"), QStringLiteral("a"), std::move(bookmark)};
    };
    EXPECT_EQ(target(std::nullopt), target(std::nullopt));
    EXPECT_NE(target(std::nullopt), target(QByteArray()));
    EXPECT_EQ(target(QByteArray("bm")), target(QByteArray("bm")));
    EXPECT_NE(target(QByteArray("bm")), target(QByteArray("bn")));
}

}  // namespace
}  // namespace glidra
