#pragma once

#include <QImage>
#include <QString>

namespace velmora {

/// What the preview window shows of one file, read off the main thread.
struct Preview {
    enum class Kind { picture, text, other };

    /// Largest memory a picture may take while it is decoded, in megabytes;
    /// a bigger (or lying) picture is shown as an "other" file.
    static constexpr int kAllocationLimitMB = 256;
    /// Pictures are decoded at most this many pixels wide and high.
    static constexpr int kMaxPictureSide = 4096;
    /// How much of a text file is shown.
    static constexpr qint64 kTextBytes = 64 * 1024;

    Kind kind = Kind::other;
    QString path;
    QImage picture;
    QString text;
    /// True when the file holds more text than `text`.
    bool cut = false;

    /// Reads `path`: a picture that Qt can decode within the limits, else
    /// the start of a file that is UTF-8 text without NUL characters, else
    /// nothing beyond the path.
    static Preview read(const QString& path);
};

} // namespace velmora
