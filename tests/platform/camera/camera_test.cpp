// The camera is a module of its own, opened when a camera is first asked for (the test programs
// open the modules from the build's data folder).
#include "platform/camera/camera_feed.h"
#include "platform/module/module_library.h"
#include "tests/support/fresh_process.h"
#include "tests/support/loaded_library.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

bool multimediaLoaded()
{
    return testsupport::libraryLoaded("libQt6Multimedia.so.6");
}

TEST(CameraModule, IsOpenedWhenACameraIsFirstAskedForAndAnswersForTheMachine)
{
    if (!testsupport::inFreshProcess())
        return;
    EXPECT_FALSE(multimediaLoaded()) << "loaded before a camera was asked for";
    const bool present = camera::hasCamera();
    EXPECT_TRUE(multimediaLoaded());
    // A machine without a camera gets none; one with a camera gets a stopped feed and its picture.
    const std::unique_ptr<camera::CameraFeed> feed = camera::openDefaultCamera();
    ASSERT_EQ(feed != nullptr, present);
    if (feed) {
        EXPECT_FALSE(feed->isActive());
        std::unique_ptr<QWidget> view(feed->takeView());
        EXPECT_NE(view, nullptr);
    }
}

TEST(CameraModule, WithoutTheModuleThereIsNoCamera)
{
    if (!testsupport::inFreshProcess())
        return;
    modules::setFolder(QStringLiteral("/nonexistent-quorvel-folder"));
    EXPECT_FALSE(camera::hasCamera());
    EXPECT_EQ(camera::openDefaultCamera(), nullptr);
}

} // namespace
