#pragma once

#include <QString>

// Desktop integration at start-up: the application's identity (organisation,
// version and description), shown by the help menu, and the user's translation.
void orvoInit(const QString &version, const QString &description);

// The description given to orvoInit.
QString orvoDescription();
