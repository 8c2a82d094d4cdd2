#pragma once

#include "testfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The HA relationship of an exported Dhcp4 file (the HA hook is loaded after
// the lease commands); empty when there is none.
inline QJsonObject haRelationship(const QString &keaConfig)
{
    return QJsonDocument::fromJson(TestFiles::readAll(keaConfig))
        .object()["Dhcp4"]
        .toObject()["hooks-libraries"]
        .toArray()
        .at(1)
        .toObject()["parameters"]
        .toObject()["high-availability"]
        .toArray()
        .at(0)
        .toObject();
}
