#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>

#include <array>
#include <vector>

class QPainter;

namespace velmora {

/// The tour's first step: its illustration, 18 coloured tiles on a card that
/// fly in from a scattered, tilted, shrunken and transparent start and
/// settle one after another, and its text, which fades in as it rises into
/// place. Every frame is a pure function of the time since the step came on
/// screen, so it can be tested and measured without a clock.
namespace WelcomeHero {

inline constexpr int kTiles = 18;
inline constexpr double kTileSide = 46;
inline constexpr double kTileGap = 16;
inline constexpr int kColumns = 6;
inline constexpr double kCardWidth = 440;
inline constexpr double kCardHeight = 270;
/// The first tile starts as the step is shown, each further one 35 ms after
/// the one before.
inline constexpr double kStagger = 0.035;
/// The text starts this long after the step is shown, from this far below
/// its place.
inline constexpr double kTextDelay = 0.1;
inline constexpr double kTextRise = 12;
/// With reduced motion the text eases in over this long, at once.
inline constexpr double kReducedTextFade = 0.2;
/// The white tile with the key symbol.
inline constexpr int kKeyTile = 8;

/// Where one tile is at a time: about its centre, relative to its place.
struct TileFrame {
    double scale = 1;
    /// Degrees about the axis (1, (i mod 3) − 1, 0).
    double rotation = 0;
    double dx = 0;
    double dy = 0;
    double opacity = 1;
};

/// Tile `i` at `t` seconds after the step came on screen (negative or zero:
/// the start). With `reduceMotion` the tiles start in place, unrotated, and
/// only grow and fade in.
TileFrame tile(int i, double t, bool reduceMotion);
/// The text (title and subtitle) at `t`: how opaque and how far below its
/// place.
struct TextFrame {
    double opacity = 1;
    double dy = 0;
};
TextFrame text(double t, bool reduceMotion);
/// Seconds after the step came on screen when the tiles and the text are
/// all at rest: from then on every frame is the last one.
double restTime(bool reduceMotion);

/// The colours of the tiles, in order.
const std::array<QColor, kTiles>& colors();
/// The centre of tile `i`'s place relative to the card's centre.
QPointF place(int i);

/// The tile pictures (tile and shadow) drawn once per device pixel ratio
/// and reused for every frame.
class Pictures {
public:
    explicit Pictures(double devicePixelRatio = 1);
    const QImage& picture(int i) const { return pictures_[std::size_t(i)]; }
    /// The part of picture `i` (in its pixels) outside which every pixel
    /// is transparent, with a transparent pixel more on each side where the
    /// picture has one: drawing only it gives the pixels drawing the whole
    /// picture gives, without fetching and blending the empty margin around
    /// the tile's shadow.
    const QRect& used(int i) const { return used_[std::size_t(i)]; }
    /// The card with its shadow, `kCardMargin` around the card.
    const QImage& card() const { return card_; }
    static constexpr double kCardMargin = 40;
    /// Margin around a tile in its picture, for the shadow.
    static constexpr double kMargin = 16;

private:
    std::vector<QImage> pictures_;
    std::vector<QRect> used_;
    QImage card_;
};

/// Paints the card and the tiles at `t` into `area` (the card is centred).
void paint(QPainter& painter, const QRectF& area, double t, bool reduceMotion,
           const Pictures& pictures);

} // namespace WelcomeHero
} // namespace velmora
