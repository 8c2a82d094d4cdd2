#include "app/commandline.h"
#include "app/fmain.h"
#include "app/keaexportcommand.h"
#include "app/orvointegration.h"
#include "app/rootenvironment.h"
#include "app/singleapplication.h"
#include "app/translations.h"
#include "files/fileio.h"
#include "paths/paths.h"
#include "version.h"

#include <QIcon>
#include <QMessageBox>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

// The window reads dhcpd.conf before its first frame: the disk fetches the
// file while Qt starts up, not after.
static void prefetchConfiguration()
{
    bool notRegular = false;
    const FileIo::Descriptor fd = FileIo::openRegularFile(Dhcp::ConfigFile, &notRegular);
    if (fd.isValid())
        posix_fadvise(fd.get(), 0, 0, POSIX_FADV_WILLNEED);
}

int main(int argc, char *argv[])
{
    const CommandLine commandLine = CommandLine::parse(CommandLine::arguments(argc, argv));
    if (commandLine.action() == CommandLine::Refuse) {
        fprintf(stderr, "orvo-admin-dhcp: %s\n%s\n", qPrintable(commandLine.errorText()),
                qPrintable(CommandLine::usage()));
        return CommandLine::UsageExitCode;
    }
    if (commandLine.action() == CommandLine::ShowUsage) {
        printf("%s\n", qPrintable(CommandLine::usage()));
        return 0;
    }
    // Read before the environment is cleared for root: pkexec hands root to
    // callers the export, which needs no root, must not write for.
    const bool startedByPkexec = qEnvironmentVariableIsSet("PKEXEC_UID");
    if (geteuid() == 0)
        RootEnvironment::apply();

    // Qt reads its own options (-platformpluginpath, -plugin, ...) from what it
    // is given, so it gets the program name only.
    char programName[] = "orvo-admin-dhcp";
    int qtArgc = 1;
    char *qtArgv[] = {argc > 0 && argv[0] ? argv[0] : programName, nullptr};

    // No display and no running instance: a plain core application.
    if (commandLine.action() == CommandLine::ExportKea) {
        QCoreApplication app(qtArgc, qtArgv);
        installTranslations(app);
        return startedByPkexec ? KeaExportCommand::refuseUnderPkexec() : KeaExportCommand::run(commandLine);
    }

    if (getuid() == 0)
        prefetchConfiguration();
    SingleApplication app(qtArgc, qtArgv);
    if (app.isRunning()) {
        app.sendMessage(QStringLiteral("raise"), 5000);
        return 1;
    }

    orvoInit(QStringLiteral(ORVO_VERSION), QStringLiteral("Configure DHCP server"));
    installTranslations(app);

    if (getuid() != 0) {
        QMessageBox box(QMessageBox::Critical, QObject::tr("Error"), QObject::tr("Must be superuser"), QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::NoButton);
        box.exec();
        return 1;
    }

    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("orvo-admin-dhcp")));

    FMain window;
    app.setActivationWindow(&window, true);
    window.show();
    return app.exec();
}
