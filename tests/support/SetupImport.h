#pragma once

#include "app/AppModel.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

namespace velmora::test {

/// `model.importSetup`, waited for until its adoption has ended: whether
/// the board changed.
inline bool importSetup(AppModel& model, const QString& path,
                        AppModel::SetupOpened opened = AppModel::SetupOpened::here) {
    const Board before = model.board();
    if (!model.importSetup(path, opened))
        return false;
    EXPECT_TRUE(waitUntil([&model] { return !model.adopting(); }));
    return model.board() != before;
}

/// `model.importSetupPanel`, waited for likewise.
inline bool importSetupPanel(AppModel& model) {
    const Board before = model.board();
    if (!model.importSetupPanel())
        return false;
    EXPECT_TRUE(waitUntil([&model] { return !model.adopting(); }));
    return model.board() != before;
}

} // namespace velmora::test
