/*
 * Animates cells between their resting poses, keeping a track for a moving cell and none for one
 * at rest. change() opens or retargets a track and restarts its animation, whose ticks go to
 * step(); that writes the mixed pose and emits moved(), and pose() reads it back. The last tick
 * drops the track, so the caller's own hover and zone decide the look again.
 */
#include "launcher/grid/TileMotion.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
double mix(double from, double to, double p) {
    return from + (to - from) * p;
}
} // namespace

TilePose TilePose::resting(bool hover, std::optional<DropZone> zone) {
    TilePose pose;
    pose.scale = zone == DropZone::center ? 1.12 : (hover ? 1.05 : 1.0);
    pose.shadow = hover ? 1 : 0;
    pose.ring = zone == DropZone::center ? 1 : 0;
    if (zone && zone != DropZone::center) {
        pose.bar = 1;
        pose.barSide = *zone;
    }
    return pose;
}

TileMotion::TileMotion(QObject* parent) : QObject(parent) {}

// The tracks are destroyed before QObject drops its connections, so they are cut here to keep a
// late tick from reaching step().
TileMotion::~TileMotion() {
    for (const auto& track : std::as_const(tracks_))
        track->animation.disconnect(this);
}

TilePose TileMotion::pose(const QString& tileId, bool hover, std::optional<DropZone> zone) const {
    const auto it = tracks_.constFind(tileId);
    return it == tracks_.constEnd() ? TilePose::resting(hover, zone) : (*it)->now;
}

void TileMotion::change(const QString& tileId, bool wasHover, std::optional<DropZone> wasZone,
                        bool hover, std::optional<DropZone> zone) {
    if (tileId.isEmpty())
        return;
    TilePose target = TilePose::resting(hover, zone);
    auto it = tracks_.find(tileId);
    if (it == tracks_.end()) {
        // The old state counts only for a cell without a track; a moving one starts from its
        // `now`.
        const TilePose start = TilePose::resting(wasHover, wasZone);
        if (start == target)
            return;
        auto track = std::make_shared<Track>();
        track->from = track->now = start;
        track->animation.setStartValue(0.0);
        track->animation.setEndValue(1.0);
        track->animation.setDuration(int(std::lround(kSpring.settleTime() * 1000)));
        connect(&track->animation, &QVariantAnimation::valueChanged, this,
                [this, tileId](const QVariant& v) { step(tileId, v.toDouble()); });
        it = tracks_.insert(tileId, track);
    }
    Track& track = **it;
    // An insert bar that goes away fades out on the side it stood.
    if (target.bar == 0)
        target.barSide = track.now.barSide;
    if (track.now.bar == 0 && target.bar > 0)
        track.now.barSide = target.barSide;
    // A repeated change to the same goal lets the running spring go on instead of starting its
    // curve again.
    if (target == track.to && track.animation.state() == QAbstractAnimation::Running)
        return;
    track.from = track.now;
    track.to = target;
    track.animation.stop();
    track.animation.start();
}

void TileMotion::step(const QString& tileId, double progress) {
    const auto it = tracks_.find(tileId);
    if (it == tracks_.end())
        return;
    Track& track = **it;
    // The spring takes seconds, hence the settle time. Its value may pass 1: from 1 to 1.05, p =
    // 1.04 gives a scale of 1.052, while the opacities are clamped.
    const double p = progress >= 1.0 ? 1.0 : kSpring.value(progress * kSpring.settleTime());
    TilePose& now = track.now;
    now.scale = mix(track.from.scale, track.to.scale, p);
    now.shadow = std::clamp(mix(track.from.shadow, track.to.shadow, p), 0.0, 1.0);
    now.ring = std::clamp(mix(track.from.ring, track.to.ring, p), 0.0, 1.0);
    now.bar = std::clamp(mix(track.from.bar, track.to.bar, p), 0.0, 1.0);
    now.barSide = track.to.bar > 0 ? track.to.barSide : track.from.barSide;
    if (progress >= 1.0) {
        now = track.to;
        // At rest the cell's state gives its pose again: the track goes.
        // The animation is still reporting this step: it goes once the
        // event loop is back.
        std::shared_ptr<Track> done = *it;
        tracks_.erase(it);
        done->animation.disconnect(this);
        QMetaObject::invokeMethod(
            this, [done] {}, Qt::QueuedConnection);
    }
    // Emitted after the erase, so that on the last step pose() already answers with the resting
    // pose.
    emit moved(tileId);
}

void TileMotion::finish() {
    // step() erases from `tracks_`, so the loop runs over a copy of the keys.
    const QList<QString> ids = tracks_.keys();
    for (const QString& id : ids) {
        tracks_.value(id)->animation.stop();
        step(id, 1.0);
    }
}

} // namespace velmora
