#include "core/updates/AppUpdates.h"

#include "core/base/Json.h"
#include "core/updates/Versions.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

namespace velmora::AppUpdates {
namespace {

const QString kItem = QStringLiteral("item");
const QString kEnclosure = QStringLiteral("enclosure");
const QString kShortVersion = QStringLiteral("sparkle:shortVersionString");
const QString kBuildVersion = QStringLiteral("sparkle:version");

/// Collects one version per finished item. Names are compared as written,
/// prefix included ("sparkle:version"), and case matters.
struct Reader {
    QStringList versions;
    QString text;
    std::optional<QString> shortVersion;
    std::optional<QString> build;

    void start(QXmlStreamReader& xml) {
        text.clear();
        const QString name = xml.qualifiedName().toString();
        if (name == kItem) {
            shortVersion.reset();
            build.reset();
        } else if (name == kEnclosure) {
            // An attribute never replaces a value already set.
            const QXmlStreamAttributes attributes = xml.attributes();
            if (!shortVersion && attributes.hasAttribute(kShortVersion))
                shortVersion = attributes.value(kShortVersion).toString();
            if (!build && attributes.hasAttribute(kBuildVersion))
                build = attributes.value(kBuildVersion).toString();
        }
    }

    void characters(QXmlStreamReader& xml) {
        // Character data only: CDATA sections carry markup such as release
        // notes and are not part of any version.
        if (!xml.isCDATA())
            text += xml.text();
    }

    void end(QXmlStreamReader& xml) {
        const QString name = xml.qualifiedName().toString();
        // The gathered text is trimmed only where a version is taken from it,
        // and used up there: trimming it at every end tag made nested end
        // tags cost time in proportion to their number times its length.
        if (name == kShortVersion) {
            shortVersion = std::exchange(text, QString()).trimmed();
        } else if (name == kBuildVersion) {
            const QString trimmed = std::exchange(text, QString()).trimmed();
            if (!build)
                build = trimmed;
        } else if (name == kItem) {
            if (shortVersion)
                versions.append(*shortVersion);
            else if (build)
                versions.append(*build);
        }
    }
};

} // namespace

std::optional<QString> appcastLatest(const QByteArray& data) {
    if (data.size() > kMaxAppcastBytes)
        return std::nullopt;

    Reader reader;
    QXmlStreamReader xml(data);
    // Prefixes are read as written; an undeclared prefix is no error.
    xml.setNamespaceProcessing(false);
    // No entity is declared (a DTD stops the reading below); keep the
    // expansion budget small all the same.
    xml.setEntityExpansionLimit(64);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // A feed has no business declaring entities or fetching external
            // ones: a document type declaration ends the reading, and the
            // items collected so far (none, since it precedes the root) stand.
            xml.raiseError(QStringLiteral("Document type declarations are not read."));
            break;
        case QXmlStreamReader::StartElement:
            reader.start(xml);
            break;
        case QXmlStreamReader::Characters:
            reader.characters(xml);
            break;
        case QXmlStreamReader::EndElement:
            reader.end(xml);
            break;
        default:
            break;
        }
    }

    std::optional<QString> best;
    for (const QString& version : std::as_const(reader.versions)) {
        if (version.isEmpty())
            continue;
        if (!best || Versions::isNewer(version, *best))
            best = version;
    }
    return best;
}

std::vector<Outdated> brewOutdated(const QByteArray& data) {
    const auto root = Json::parse(data);
    if (!root || !root->isObject())
        return {};
    const QJsonValue casks = root->toObject().value(QStringLiteral("casks"));
    if (!casks.isArray())
        return {};
    const QJsonArray entries = casks.toArray();
    for (const QJsonValue& entry : entries) {
        if (!entry.isObject())
            return {};
    }

    std::vector<Outdated> result;
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        const QJsonValue name = entry.value(QStringLiteral("name"));
        const QJsonValue current = entry.value(QStringLiteral("current_version"));
        if (!name.isString() || !current.isString())
            continue;
        QString installed;
        const QJsonValue versions = entry.value(QStringLiteral("installed_versions"));
        if (versions.isArray()) {
            const QJsonArray list = versions.toArray();
            const bool allStrings = std::all_of(list.begin(), list.end(),
                                                [](const QJsonValue& v) { return v.isString(); });
            if (allStrings && !list.isEmpty())
                installed = list.last().toString();
        }
        result.push_back({name.toString(), installed, current.toString()});
    }
    return result;
}

} // namespace velmora::AppUpdates
