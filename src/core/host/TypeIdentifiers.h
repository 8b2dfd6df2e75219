#pragma once

#include <QString>

#include <optional>

namespace velmora {

/// The system's database of uniform type identifiers (content types such as
/// "public.png" that apps declare for the documents they open).
class TypeIdentifiers {
public:
    /// What the database knows of one content type.
    struct Type {
        std::optional<QString> preferredFilenameExtension; ///< "png"; none when it has none
        std::optional<QString> localizedDescription;       ///< "PNG image"; none when it has none
        bool operator==(const Type&) const = default;
    };

    virtual ~TypeIdentifiers() = default;

    /// The content type named `identifier`; nothing when the database does
    /// not know it.
    virtual std::optional<Type> lookup(const QString& identifier) const = 0;
};

} // namespace velmora
