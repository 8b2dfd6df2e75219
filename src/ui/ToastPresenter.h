#pragma once

#include "core/base/Shared.h"

#include <QString>

namespace velmora::Toast {

/// Where toasts go. The toasts' own presenter puts the capsule on the
/// screen (`Toast::show`); it is installed at the first toast unless another
/// one was: a mode without windows installs one that prints each toast as a
/// line (`Shared<Toast::Presenter>`).
class Presenter {
public:
    virtual ~Presenter() = default;
    /// Shows `text` with `symbol` for `seconds`.
    virtual void show(const QString& text, const QString& symbol, double seconds) = 0;
};

} // namespace velmora::Toast
