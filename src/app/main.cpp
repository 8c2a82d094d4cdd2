#include "fmain.h"
#include "orvointegration.h"
#include "singleapplication.h"
#include "translations.h"

#include <QIcon>
#include <QMessageBox>

#include <unistd.h>

int main(int argc, char *argv[])
{
    SingleApplication app(argc, argv);
    if (app.isRunning()) {
        app.sendMessage(QStringLiteral("raise"), 5000);
        return 1;
    }

    orvoInit(QStringLiteral("2.1.6+ci7+b4"), QStringLiteral("Configure DHCP server"));
    installTranslations(app);

    if (getuid() != 0) {
        QMessageBox box(QMessageBox::Critical, QObject::tr("Error"), QObject::tr("Must be superuser"),
                        QMessageBox::Ok);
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
