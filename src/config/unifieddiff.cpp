#include "config/unifieddiff.h"

#include <QList>
#include <QVector>

#include <algorithm>

namespace {

// Beyond this many line pairs in the part that differs, the part is shown
// as removed and added whole rather than matched line by line.
constexpr qint64 MaxMatchedCells = qint64(4) << 20;

enum class Op { Same, Removed, Added };

struct Line {
    Op op;
    int fromLine; // 0-based, -1 for an added line
    int toLine;   // 0-based, -1 for a removed line
};

QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A longest common subsequence of the middle parts, by dynamic programming.
void matchMiddle(const QList<QByteArray> &a, const QList<QByteArray> &b, int begin, int endA, int endB,
                 QVector<Line> *script)
{
    const int n = endA - begin;
    const int m = endB - begin;
    if (qint64(n) * m > MaxMatchedCells || n == 0 || m == 0) {
        for (int i = 0; i < n; ++i)
            script->append({Op::Removed, begin + i, -1});
        for (int j = 0; j < m; ++j)
            script->append({Op::Added, -1, begin + j});
        return;
    }
    QVector<int> table((n + 1) * (m + 1), 0);
    const auto at = [&table, m](int i, int j) -> int & { return table[i * (m + 1) + j]; };
    for (int i = n - 1; i >= 0; --i)
        for (int j = m - 1; j >= 0; --j)
            at(i, j) = a.at(begin + i) == b.at(begin + j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    int i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a.at(begin + i) == b.at(begin + j)) {
            script->append({Op::Same, begin + i++, begin + j++});
        } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
            script->append({Op::Removed, begin + i++, -1});
        } else {
            script->append({Op::Added, -1, begin + j++});
        }
    }
}

// diff's range: "start,count", the count left out when it is 1, and the
// line before the hunk as start when nothing is there.
QString range(int first, int count)
{
    const int start = count == 0 ? first : first + 1;
    return count == 1 ? QString::number(start) : QStringLiteral("%1,%2").arg(start).arg(count);
}

} // namespace

QString UnifiedDiff::between(const QByteArray &from, const QByteArray &to, const QString &fromLabel,
                             const QString &toLabel, int context)
{
    const QList<QByteArray> a = linesOf(from);
    const QList<QByteArray> b = linesOf(to);
    int prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a.at(prefix) == b.at(prefix))
        ++prefix;
    int suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix
           && a.at(a.size() - 1 - suffix) == b.at(b.size() - 1 - suffix))
        ++suffix;
    if (prefix == a.size() && prefix == b.size())
        return QString();

    QVector<Line> script;
    for (int i = 0; i < prefix; ++i)
        script.append({Op::Same, i, i});
    matchMiddle(a, b, prefix, a.size() - suffix, b.size() - suffix, &script);
    for (int k = suffix; k > 0; --k)
        script.append({Op::Same, int(a.size() - k), int(b.size() - k)});

    QString out = QStringLiteral("--- ") + fromLabel + QStringLiteral("\n+++ ") + toLabel + QLatin1Char('\n');
    int index = 0;
    while (index < script.size()) {
        while (index < script.size() && script.at(index).op == Op::Same)
            ++index;
        if (index == script.size())
            break;
        // A hunk runs on while the next change is at most 2 * context lines away.
        const int begin = std::max(0, index - context);
        int end = index;
        int same = 0;
        for (int k = index; k < script.size(); ++k) {
            if (script.at(k).op != Op::Same) {
                same = 0;
                end = k + 1;
            } else if (++same > 2 * context) {
                break;
            }
        }
        end = std::min<int>(script.size(), end + context);
        int fromFirst = -1, toFirst = -1, fromCount = 0, toCount = 0;
        QString body;
        for (int k = begin; k < end; ++k) {
            const Line &line = script.at(k);
            if (line.op != Op::Added) {
                if (fromFirst < 0)
                    fromFirst = line.fromLine;
                ++fromCount;
            }
            if (line.op != Op::Removed) {
                if (toFirst < 0)
                    toFirst = line.toLine;
                ++toCount;
            }
            const char mark = line.op == Op::Same ? ' ' : line.op == Op::Removed ? '-' : '+';
            const QByteArray &text = line.op == Op::Added ? b.at(line.toLine) : a.at(line.fromLine);
            body += QLatin1Char(mark) + QString::fromLocal8Bit(text) + QLatin1Char('\n');
        }
        // Where a side has no line in the hunk, its position is the line before it.
        if (fromFirst < 0)
            fromFirst = std::count_if(script.begin(), script.begin() + begin, [](const Line &l) { return l.op != Op::Added; });
        if (toFirst < 0)
            toFirst = std::count_if(script.begin(), script.begin() + begin, [](const Line &l) { return l.op != Op::Removed; });
        out += QStringLiteral("@@ -") + range(fromFirst, fromCount) + QStringLiteral(" +") + range(toFirst, toCount)
            + QStringLiteral(" @@\n") + body;
        index = end;
    }
    return out;
}
