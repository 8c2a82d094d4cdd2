#pragma once

#include <QString>

// Installs the desktop files of the build (the "desktop" install component)
// below root, as `DESTDIR=root cmake --install` does. Fails the calling test
// with the output of cmake on any failure.
bool installDesktopFiles(const QString &root);
