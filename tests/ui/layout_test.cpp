#include "editor_fixture.h"

#include <QLabel>
#include <QPushButton>

namespace nestwright::testing {
namespace {

using LayoutTest = EditorFixture;

TEST_F(LayoutTest, MainWindowOpensWithItsCaption) {
    ASSERT_NE(start_editor(), nullptr);
    EXPECT_EQ(editor().windowTitle(), QStringLiteral("Hatchrun Nestwright V1.2"));
    EXPECT_EQ(editor().size(), QSize(579, 429));
    EXPECT_FALSE(control<QPushButton>("Command8")->isEnabled());
}

} // namespace
} // namespace nestwright::testing
