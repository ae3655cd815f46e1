/*
 * Checks a window's "Image1" label against the window's title, its bounds and its visible direct
 * children.
 */
#pragma once
#include "support/Driver.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

// A window's decorative picture shows its caption whole, inside the window, over no other
// control.
inline void expectTitlePicture(QWidget* window)
{
    auto* picture = drive::find<QLabel>(window, "Image1");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(picture->text(), window->windowTitle());
    EXPECT_TRUE(window->rect().contains(picture->geometry())) << window->objectName().toStdString();
    // A hint wider than the label would mean a caption cut off.
    EXPECT_LE(picture->sizeHint().width(), picture->width());
    // Direct children share the window's coordinates, so their geometries compare without mapping.
    for (QWidget* other : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != picture && other->isVisible()) {
            EXPECT_FALSE(other->geometry().intersects(picture->geometry()))
                << window->objectName().toStdString() << " " << other->objectName().toStdString();
        }
    }
}
