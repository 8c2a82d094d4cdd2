/*
 * Checks that RootEnvironment reduces the process environment to an allowed set of variables and
 * gives it root's own PATH and HOME. allowed() is tested as a plain filter from one list of
 * NAME=value entries to another, while apply() is tested by setting variables in this process and
 * looking at what is left. The environment is shared by all tests in the process and is not
 * restored between them, so each test sets the variables it depends on before it calls apply().
 */
#include "app/rootenvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

// As root, the environment of the starting user neither adds plugin paths nor
// moves settings and caches into the user's home, and nothing but the display,
// the language and the terminal comes through.
class TestRootEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void pluginPathsAreRemoved();
    void homeIsRootsOwn();
    void runtimeDirectory_data();
    void runtimeDirectory();
    void unrelatedVariablesStay();
    void allowed_data();
    void allowed();
    void applyLeavesOnlyTheAllowed();
};

static const QList<QByteArray> PluginPathVariables = {"QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"};
static const QList<QByteArray> UserDirectoryVariables = {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                                         "XDG_STATE_HOME"};

void TestRootEnvironment::pluginPathsAreRemoved()
{
    for (const QByteArray &name : PluginPathVariables)
        qputenv(name.constData(), "/home/user/plugins");
    RootEnvironment::apply();
    for (const QByteArray &name : PluginPathVariables)
        QVERIFY2(!qEnvironmentVariableIsSet(name.constData()), name.constData());
}

void TestRootEnvironment::homeIsRootsOwn()
{
    // The expected home comes from the password database, so it does not depend on the HOME this
    // test sets further down.
    const struct passwd *root = getpwuid(0);
    QVERIFY(root);
    QCOMPARE(RootEnvironment::rootHome(), QByteArray(root->pw_dir));

    qputenv("HOME", "/home/user");
    for (const QByteArray &name : UserDirectoryVariables)
        qputenv(name.constData(), "/home/user/.somewhere");
    RootEnvironment::apply();
    QCOMPARE(qgetenv("HOME"), QByteArray(root->pw_dir));
    for (const QByteArray &name : UserDirectoryVariables)
        QVERIFY2(!qEnvironmentVariableIsSet(name.constData()), name.constData());
    // What Qt derives from it.
    QCOMPARE(QDir::homePath(), QDir(QString::fromLocal8Bit(root->pw_dir)).canonicalPath());
}

// A runtime directory is kept only if root owns it and nobody else has access to it. The second
// and third row each break one of the two conditions.
void TestRootEnvironment::runtimeDirectory_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("otherOwner");
    QTest::addColumn<bool>("kept");

    QTest::newRow("root's private directory") << 0700 << false << true;
    QTest::newRow("open to the group") << 0750 << false << false;
    QTest::newRow("the user's") << 0700 << true << false;
}

void TestRootEnvironment::runtimeDirectory()
{
    QFETCH(int, mode);
    QFETCH(bool, otherOwner);
    QFETCH(bool, kept);

    // Only root can give a directory to another owner, and the directory made below counts as
    // root's only when root runs the test.
    if (geteuid() != 0)
        QSKIP("needs root to own and hand over directories");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.path());
    QCOMPARE(chmod(path.constData(), mode_t(mode)), 0);
    // Done after chmod(), so this row differs from the first in its owner alone.
    if (otherOwner)
        QCOMPARE(chown(path.constData(), 65534, 65534), 0);
    qputenv("XDG_RUNTIME_DIR", path);
    RootEnvironment::apply();
    QCOMPARE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"), kept);

    // A symlink to a private directory is not the directory.
    const QString link = dir.filePath(QStringLiteral("link"));
    // Only tried in the row where the directory itself was just accepted. The same directory is
    // then refused when reached through the link, so the link is the only possible reason; in the
    // other rows the variable would be gone anyway.
    if (!otherOwner && kept) {
        QVERIFY(QFile::link(dir.path(), link));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(link));
        RootEnvironment::apply();
        QVERIFY(!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));
    }
}

void TestRootEnvironment::unrelatedVariablesStay()
{
    // Both values are ones the filter accepts; apply() has to carry them over unchanged while it
    // clears out the rest.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DISPLAY", ":5");
    RootEnvironment::apply();
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("offscreen"));
    QCOMPARE(qgetenv("DISPLAY"), QByteArray(":5"));
}

void TestRootEnvironment::allowed_data()
{
    // The entries have the form NAME=value, as in the environment of a process.
    QTest::addColumn<QList<QByteArray>>("entries");
    QTest::addColumn<QList<QByteArray>>("kept"); // besides PATH and HOME

    QTest::newRow("display") << QList<QByteArray>{"DISPLAY=:0", "XAUTHORITY=/home/user/.Xauthority",
                                                  "WAYLAND_DISPLAY=wayland-0"}
                             << QList<QByteArray>{"DISPLAY=:0", "XAUTHORITY=/home/user/.Xauthority",
                                                  "WAYLAND_DISPLAY=wayland-0"};
    // One list serves as input and as expected result, so neither a value nor the order may
    // change.
    const QList<QByteArray> language = {"LANG=de_DE.UTF-8",        "LANGUAGE=de:en",      "LC_ALL=C",
                                        "LC_MESSAGES=de_DE.UTF-8", "LC_TIME=en_GB.UTF-8", "TERM=xterm-256color"};
    QTest::newRow("language and terminal") << language << language;
    // glibc reads a name with a slash as the path of locale data.
    QTest::newRow("locale from a path") << QList<QByteArray>{"LANG=/home/user/locale", "LC_ALL=../../home/user/x",
                                                             "LANGUAGE=de:/tmp/x", "LC_CTYPE=C"}
                                        << QList<QByteArray>{"LC_CTYPE=C"};
    // An accepted platform is compared as a whole value, so each accepted name has a row of its
    // own.
    QTest::newRow("plain platforms") << QList<QByteArray>{"QT_QPA_PLATFORM=xcb"}
                                     << QList<QByteArray>{"QT_QPA_PLATFORM=xcb"};
    QTest::newRow("wayland") << QList<QByteArray>{"QT_QPA_PLATFORM=wayland"}
                             << QList<QByteArray>{"QT_QPA_PLATFORM=wayland"};
    QTest::newRow("offscreen") << QList<QByteArray>{"QT_QPA_PLATFORM=offscreen"}
                               << QList<QByteArray>{"QT_QPA_PLATFORM=offscreen"};
    // Each value contains an accepted name but is not equal to one: it has options, a lone colon
    // at the end, a list of two platforms or a space in front. A test for the beginning of the
    // value would let some of them through.
    QTest::newRow("platform with options")
        << QList<QByteArray>{"QT_QPA_PLATFORM=vnc:port=5900", "QT_QPA_PLATFORM=xcb:foo",
                             "QT_QPA_PLATFORM=offscreen:", "QT_QPA_PLATFORM=wayland;xcb", "QT_QPA_PLATFORM= xcb"}
        << QList<QByteArray>();
    // The comparison is case-sensitive, so XCB is refused although xcb is accepted, and an empty
    // value does not count as a platform.
    QTest::newRow("other platforms") << QList<QByteArray>{"QT_QPA_PLATFORM=vnc",     "QT_QPA_PLATFORM=eglfs",
                                                          "QT_QPA_PLATFORM=linuxfb", "QT_QPA_PLATFORM=minimal",
                                                          "QT_QPA_PLATFORM=XCB",     "QT_QPA_PLATFORM="}
                                     << QList<QByteArray>();
    // The second of two entries of one name cannot slip through behind the first.
    QTest::newRow("twice") << QList<QByteArray>{"QT_QPA_PLATFORM=offscreen", "QT_QPA_PLATFORM=vnc:port=1"}
                           << QList<QByteArray>{"QT_QPA_PLATFORM=offscreen"};
    QTest::newRow("what opened ports and wrote files")
        << QList<QByteArray>{"QT_QPA_GENERIC_PLUGINS=tuiotouch", "QT_QPA_GENERIC_PLUGINS=evdevtouch:/dev/input/x",
                             "FONTCONFIG_FILE=/home/user/fonts.conf", "FONTCONFIG_PATH=/home/user"}
        << QList<QByteArray>();
    QTest::newRow("code and plugins") << QList<QByteArray>{"LD_PRELOAD=/home/user/x.so",
                                                           "LD_LIBRARY_PATH=/home/user",
                                                           "QT_PLUGIN_PATH=/home/user",
                                                           "QT_QPA_PLATFORMTHEME=gtk3",
                                                           "QT_STYLE_OVERRIDE=x",
                                                           "GTK_MODULES=x",
                                                           "GCONV_PATH=/x",
                                                           "QT_XKB_CONFIG_ROOT=/x",
                                                           "XCURSOR_PATH=/x",
                                                           "LIBGL_DRIVERS_PATH=/x",
                                                           "QT_XCB_GL_INTEGRATION=x",
                                                           "QT_DEBUG_PLUGINS=1"}
                                      << QList<QByteArray>();
    QTest::newRow("places and the session") << QList<QByteArray>{"XDG_CONFIG_HOME=/home/user/.config",
                                                                 "XDG_DATA_DIRS=/home/user/share",
                                                                 "XDG_CONFIG_DIRS=/home/user/etc",
                                                                 "TMPDIR=/home/user/tmp",
                                                                 "QT_LOGGING_RULES=*=true",
                                                                 "DBUS_SESSION_BUS_ADDRESS=unix:path=/tmp/x",
                                                                 "XDG_CURRENT_DESKTOP=KDE",
                                                                 "SHELL=/bin/sh",
                                                                 "IFS=x",
                                                                 "ENV=/home/user/.shrc"}
                                            << QList<QByteArray>();
    // The caller's values are dropped and not merged: the expected result has just the PATH and
    // HOME that allowed() adds itself.
    QTest::newRow("path and home are root's")
        << QList<QByteArray>{"PATH=/home/user/bin:/usr/bin", "HOME=/home/user"} << QList<QByteArray>();
    // Entries without a name or without an equals sign are dropped, even when the text is an
    // allowed name, such as DISPLAY, or the start of one, such as LC_.
    QTest::newRow("no name") << QList<QByteArray>{"=DISPLAY", "DISPLAY", "", "LC_"} << QList<QByteArray>();
}

void TestRootEnvironment::allowed()
{
    QFETCH(QList<QByteArray>, entries);
    QFETCH(QList<QByteArray>, kept);

    // Root's own two entries come last, PATH before HOME, and the lists are compared in order. In
    // the "display" row the result is therefore DISPLAY, XAUTHORITY, WAYLAND_DISPLAY, PATH, HOME.
    // They are also there when nothing was kept.
    const QList<QByteArray> rootsOwn = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "HOME=" + RootEnvironment::rootHome()};
    QCOMPARE(RootEnvironment::allowed(entries), kept + rootsOwn);
}

// The process environment afterwards is exactly what is allowed of it.
void TestRootEnvironment::applyLeavesOnlyTheAllowed()
{
    // A mix of names that are never let through, a platform whose value is refused, a language
    // that is kept and a PATH that is replaced.
    qputenv("QT_QPA_GENERIC_PLUGINS", "tuiotouch");
    qputenv("FONTCONFIG_FILE", "/home/user/fonts.conf");
    qputenv("QT_QPA_PLATFORM", "vnc:port=5900");
    qputenv("LANG", "de_DE.UTF-8");
    qputenv("PATH", "/home/user/bin");
    RootEnvironment::apply();

    QList<QByteArray> names;
    // Walks the environment itself, up to the null pointer that ends it, because qgetenv() can
    // only ask for names known beforehand. The part before the first equals sign is the name, so
    // "LANG=de_DE.UTF-8" gives "LANG".
    for (char **entry = environ; *entry; ++entry)
        names.append(QByteArray(*entry).left(QByteArray(*entry).indexOf('=')));
    // Also guards the loop below, which would pass without checking anything if the list were
    // empty.
    QVERIFY2(names.contains("LANG"), names.join(' ').constData());
    for (const QByteArray &name : names) {
        // QT_QPA_PLATFORM is not listed because the value set above is refused. With an accepted
        // one, such as offscreen, the variable would stay and this check would fail. The display
        // and terminal names are listed because the test may have been started with them.
        QVERIFY2(name == "PATH" || name == "HOME" || name == "LANG" || name == "DISPLAY" || name == "TERM"
                     || name.startsWith("LC_") || name == "XAUTHORITY" || name == "WAYLAND_DISPLAY"
                     || name == "LANGUAGE" || name == "XDG_RUNTIME_DIR",
                 name.constData());
    }
    QCOMPARE(qgetenv("PATH"), QByteArray("/usr/sbin:/usr/bin:/sbin:/bin"));
    QCOMPARE(qgetenv("LANG"), QByteArray("de_DE.UTF-8"));
    // The variable is removed, not set to an empty value or cut down to the part before the colon.
    QVERIFY(!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
}

// No application object is created, so Qt does not load a platform plugin from the values these
// tests put into the environment.
QTEST_APPLESS_MAIN(TestRootEnvironment)
#include "tst_rootenvironment.moc"
