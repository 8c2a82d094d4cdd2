// A platform plugin that only proves it was loaded: as soon as a process maps
// it, it writes "uid N" into the file "marker" beside itself. It is no working
// platform, so a program that loads it stops right after.
#include <QObject>
#include <QtPlugin>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

__attribute__((constructor)) static void markLoaded()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&markLoaded), &info) || !info.dli_fname)
        return;
    std::string path(info.dli_fname);
    path = path.substr(0, path.rfind('/') + 1) + "marker";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    char text[32];
    const int length = snprintf(text, sizeof text, "uid %u\n", unsigned(getuid()));
    if (write(fd, text, size_t(length)) != length)
        perror("marker");
    close(fd);
}

class MarkerPlugin : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE "markerplugin.json")
};

#include "markerplugin.moc"
