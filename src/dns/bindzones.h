#pragma once

#include <QString>
#include <QStringList>

// Reads a bind9 configuration file (the local one when `fileName` is empty) into
// the bind9 word list: the words of the kept statements, one statement after the
// other. A file that cannot be read gives an empty list.
QStringList readBindZones(const QString &fileName = QString());

// Cuts bind9 configuration text into the bind9 word list.
QStringList parseBindConfig(const QString &text);
