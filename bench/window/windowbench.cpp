/*
 * Gives a benchmark a throwaway system: the process starts itself again under unshare, then
 * scratch directories are bound over the program's fixed paths. enterPrivateMounts() has to come
 * before prepareSystemPaths(), or the binds would land in the mounts the machine uses.
 * chooseDisplay() has to come before the QApplication, which picks its platform when it is made.
 */
#include "windowbench.h"

#include "privatemounts.h"
#include "standins.h"
#include "testfiles.h"

#include "paths/paths.h"

#include <QByteArrayList>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace WindowBench {

bool enterPrivateMounts(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsEmpty("ORVO_PRIVATE_MOUNTS"))
        return true;
    // Survives the exec, so the second start returns true above instead of calling unshare again.
    qputenv("ORVO_PRIVATE_MOUNTS", "1");
    QByteArrayList command{"unshare", "--mount", "--propagation", "private"};
    for (int i = 0; i < argc; ++i)
        command.append(argv[i]);
    std::vector<char *> args;
    for (QByteArray &word : command)
        args.push_back(word.data());
    // execvp() needs the closing null; the pointers before it reach into command, which must stay
    // unchanged until the call.
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::perror("unshare");
    return false;
}

void chooseDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool prepareSystemPaths(const QTemporaryDir &sandbox)
{
    for (const QString &target : {Dhcp::ConfigDir, Dhcp::LeasesDir, QStringLiteral("/etc/default/")}) {
        // Targets with the same last path component would share one scratch directory.
        const QString source = sandbox.filePath(QDir(target).dirName());
        if (!QDir().mkpath(source) || !PrivateMounts::bind(source, target))
            return false;
    }
    const QString bin = sandbox.filePath(QStringLiteral("bin"));
    const QString state = sandbox.filePath(QStringLiteral("systemctl"));
    QDir().mkpath(bin);
    QDir().mkpath(state);
    // The window runs /usr/bin/systemctl itself, with an environment of its own.
    return StandIns::install(QStringLiteral(FAKE_SYSTEMCTL), QStringLiteral("/usr/bin/systemctl"), bin,
                             {{"FAKE_SYSTEMCTL_DIR", QFile::encodeName(state)}})
        && TestFiles::writeAll(state + QStringLiteral("/state"), "dead\n")
        && TestFiles::writeAll(Dhcp::DefaultsFile, "INTERFACESv4=\"\"\n");
}

} // namespace WindowBench
