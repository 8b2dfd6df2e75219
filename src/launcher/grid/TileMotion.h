#pragma once

#include "launcher/grid/TileDrag.h"
#include "ui/Animator.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantAnimation>

#include <memory>
#include <optional>

namespace velmora {

/// The parts of a cell's look that move: the icon's scale, the mix from
/// the resting shadow (0) to the hover shadow (1), and the opacity of the
/// drop ring and of the insert bar on side `barSide`.
struct TilePose {
    double scale = 1;
    double shadow = 0;
    double ring = 0;
    double bar = 0;
    DropZone barSide = DropZone::before;

    /// Where a cell comes to rest: scale 1.12 as a drop target, else 1.05
    /// under the pointer, else 1; the hover shadow under the pointer; the
    /// ring on a drop in the middle, a bar on a drop before or after.
    static TilePose resting(bool hover, std::optional<DropZone> zone);
    bool operator==(const TilePose&) const = default;
};

/// Moves the cells of one grid between their resting poses when the
/// pointer enters or leaves them and when a drag changes their drop zone,
/// with a spring of response 0.25 s and damping 0.7. A new change starts
/// from where the cell is now. Only cells on the move are kept.
class TileMotion : public QObject {
    Q_OBJECT
public:
    static constexpr Spring kSpring{0.25, 0.7};

    explicit TileMotion(QObject* parent = nullptr);
    ~TileMotion() override;

    /// The cell of `tileId` went from the state `wasHover`, `wasZone` to
    /// `hover`, `zone`: it heads for the new resting pose, from where it is.
    void change(const QString& tileId, bool wasHover, std::optional<DropZone> wasZone, bool hover,
                std::optional<DropZone> zone);
    /// The pose the cell is drawn with now; the resting pose of `hover` and
    /// `zone` when it is not moving.
    TilePose pose(const QString& tileId, bool hover, std::optional<DropZone> zone) const;
    /// True while some cell is moving.
    bool moving() const { return !tracks_.isEmpty(); }
    /// Jumps every cell to its end (tests, screenshots).
    void finish();

signals:
    /// The cell of `tileId` moved: repaint it.
    void moved(const QString& tileId);

private:
    struct Track {
        TilePose from;
        TilePose to;
        TilePose now;
        QVariantAnimation animation;
    };
    void step(const QString& tileId, double progress);

    QHash<QString, std::shared_ptr<Track>> tracks_;
};

} // namespace velmora
