#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include "lumivex/ui/home/HomeView.h"

namespace lumivex::testing {

// Moves the main loop on and waits for Home to draw the frame that shows where its motion now
// stands: the motion is timed on the loop, but drawn on the window's own frames, which a busy
// machine can hold back past any fixed wait.
template <typename Loop>
void advanceAndDraw(Loop& loop, const ui::HomeView& view, double seconds) {
    const auto drawn = view.framesDrawn();
    loop.advance(seconds);
    if (view.frameDue()) {
        const bool drew =
            QTest::qWaitFor([&] { return view.framesDrawn() > drawn || !view.frameDue(); }, 10000);
        EXPECT_TRUE(drew) << "Home drew no frame within 10 s";
    }
    QTest::qWait(1);
}

}  // namespace lumivex::testing
