// Without a desktop session the program says so in one line and ends with a
// failure, before Qt would abort; a named display, or a platform chosen
// outright (as the tests do), lets it go on.

#include "app/desktop_session.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace pal;

class TestDesktopSession : public QObject {
    Q_OBJECT
private slots:
    void decides_data();
    void decides();
    void programSaysSoWithoutADisplay();
};

void TestDesktopSession::decides_data()
{
    // Each entry is split at its first = into the variable's name and value; a value may be empty.
    QTest::addColumn<QStringList>("variables"); // NAME=VALUE
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("goesOn");

    QTest::newRow("nothing") << QStringList{} << QStringList{} << false;
    // Variables that are set but empty count as no display and no platform.
    QTest::newRow("empty display names")
        << QStringList{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="} << QStringList{} << false;
    // A text console and a plain file argument do not give a display either.
    QTest::newRow("a text console session") << QStringList{"XDG_SESSION_TYPE=tty", "TERM=linux"}
                                            << QStringList{"log.txt"} << false;
    QTest::newRow("X") << QStringList{"DISPLAY=:0"} << QStringList{} << true;
    QTest::newRow("Wayland") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QStringList{} << true;
    QTest::newRow("platform in the environment") << QStringList{"QT_QPA_PLATFORM=offscreen"} << QStringList{}
                                                 << true;
    // Both the single-dash and double-dash forms of the platform option name a platform outright.
    QTest::newRow("platform argument") << QStringList{} << QStringList{"-platform", "offscreen"} << true;
    QTest::newRow("platform argument, long form") << QStringList{} << QStringList{"--platform", "vnc"} << true;
}

void TestDesktopSession::decides()
{
    QFETCH(QStringList, variables);
    QFETCH(QStringList, arguments);
    QFETCH(bool, goesOn);

    QProcessEnvironment environment;
    for (const QString &variable : variables)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    const QString reason = missingDesktopSession(environment, arguments);
    // An empty reason means the program goes on. Any reason must name the desktop session and both
    // display variables.
    QCOMPARE(reason.isEmpty(), goesOn);
    if (!goesOn) {
        QVERIFY2(reason.contains(QLatin1String("desktop session")) && reason.contains(QLatin1String("DISPLAY"))
                     && reason.contains(QLatin1String("WAYLAND_DISPLAY")),
                 qPrintable(reason));
    }
}

// The built program, started as from a shell with no display (a container, an
// ssh session): one line on standard error and a failure status, not Qt's
// abort.
void TestDesktopSession::programSaysSoWithoutADisplay()
{
    // The working folder is made under the home folder. The child's environment holds only PATH
    // and HOME, so no display or platform variable reaches it.
    QTemporaryDir workingFolder(QDir::homePath() + QStringLiteral("/work-XXXXXX"));
    QVERIFY2(workingFolder.isValid(), qPrintable(workingFolder.errorString()));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), QDir::homePath());

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(workingFolder.path());
    // PAL_BINARY_DIR is a build-time define giving the folder of the built program.
    program.start(QStringLiteral(PAL_BINARY_DIR "/pallistor"), QStringList{});
    QVERIFY2(program.waitForStarted(60000), qPrintable(QStringLiteral("the program did not start: ")
                                                       + program.errorString()));
    // The child must end by itself within the wait, with a normal exit and status 1 rather than a
    // crash such as an abort.
    QVERIFY2(program.waitForFinished(60000), "waited for the program to end by itself without a display");

    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    // Exactly one line on standard error, starting with the program's name.
    QCOMPARE(errors.count(QLatin1Char('\n')), 1);
    QVERIFY2(errors.startsWith(QLatin1String("pallistor: ")) && errors.contains(QLatin1String("desktop session"))
                 && errors.contains(QLatin1String("DISPLAY")) && errors.contains(QLatin1String("WAYLAND_DISPLAY")),
             qPrintable(errors));
    // An empty working folder shows the program wrote nothing before ending.
    QVERIFY2(QDir(workingFolder.path()).isEmpty(), "the program wrote into its working folder before ending");
}

// The test itself runs without a GUI application, so it needs no display either.
QTEST_GUILESS_MAIN(TestDesktopSession)
#include "tst_desktop_session.moc"
