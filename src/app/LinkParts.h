#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace velmora {

/// The pieces of a "velmora:" link that the URL router reads. Links come from
/// outside (other programs, saved links, the command line), so the text is
/// read as it arrived: scheme and verb keep their letter case.
struct LinkParts {
    /// The verb: the host as written, percent-decoded; none when the link
    /// has no "//" authority or an empty one.
    std::optional<QString> host;
    /// The path components after the leading "/", percent-decoded, joined
    /// with "/" (empty components dropped); empty when there is no path.
    QString path;
    /// The last of those components; empty when there is none.
    QString lastComponent;
    /// The query as written (after "?", before "#"), for `item`.
    QString query;
    /// The link parsed leniently (stray "%" and blanks are encoded, as the
    /// system does when it reads a link).
    QUrl url;

    /// The value of the first query item named exactly `name`, with both
    /// percent-decoded and "+" left as it is. None when there is no such
    /// item or it has no "=" (an item without a value counts as absent).
    std::optional<QString> item(const QString& name) const;

    /// The parts of `link` when its scheme is exactly "velmora" (lower case)
    /// and it parses as a URL; none for every other text. The router has
    /// refused a link longer than `InputLimits::kMaxTextBytes` before.
    static std::optional<LinkParts> parse(const QString& link);

    /// The minutes of a timed focus session from the text of a "minutes"
    /// item: an optional "+" or "-" and ASCII digits only, within the signed
    /// 64-bit range, clamped to 1...600. Anything else, a missing or empty
    /// value included, gives 25.
    static int minutes(const std::optional<QString>& value);
};

} // namespace velmora
