#pragma once

#include <QByteArray>
#include <QString>

// The differences between two texts as `diff -u` shows them: line hunks
// with three lines of context.
class UnifiedDiff
{
public:
    // Empty when the texts are the same.
    static QString between(const QByteArray &from, const QByteArray &to, const QString &fromLabel,
                           const QString &toLabel, int context = 3);
};
