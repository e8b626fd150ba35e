// The editor's application object: made with Qt's shared-memory transfer to the X server
// off, without leaving that setting to the programs the editor starts, and without
// overriding a user's own. The application is made by main, once, as the program makes it;
// a user's setting is tried in a second run of this program.
#include "desktop/application.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

const char* const kSetting = "QT_XCB_NO_MITSHM";
const char* const kReportSetting = "NESTWRIGHT_TEST_REPORT_SETTING";
bool g_set_by_user = false; // before the application was made

// What a program started now would get, as the editor starts the game.
QString setting_for_children() {
    return QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(kSetting),
                                                          QStringLiteral("(unset)"));
}

TEST(EditorApplication, LeavesNoSettingToTheProgramsItStarts) {
    if (g_set_by_user) {
        GTEST_SKIP() << kSetting << " is set where the tests run";
    }
    EXPECT_EQ(setting_for_children(), QStringLiteral("(unset)"));
}

TEST(EditorApplication, KeepsAUsersOwnSetting) {
    QProcess again;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kSetting), QStringLiteral("user's own"));
    environment.insert(QString::fromLatin1(kReportSetting), QStringLiteral("1"));
    again.setProcessEnvironment(environment);
    again.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(again.waitForFinished(60000));
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_EQ(again.readAllStandardOutput().trimmed(), QByteArray("user's own"));
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    g_set_by_user = qEnvironmentVariableIsSet(kSetting);
    const std::unique_ptr<QApplication> app = nestwright::make_editor_application(argc, argv);
    if (qEnvironmentVariableIsSet(kReportSetting)) {
        // The second run: says what the setting is once the application exists.
        std::puts(qgetenv(kSetting).constData());
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
