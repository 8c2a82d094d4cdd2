#include "files/unifieddiff.h"

#include <QHash>
#include <QList>
#include <QVector>

#include <algorithm>

namespace {

// Beyond this many line pairs in a part that differs, the part is matched
// through the lines it holds once on each side rather than by a table.
constexpr qint64 MaxMatchedCells = qint64(4) << 20;
// Parts inside parts matched that way; deeper ones are shown whole.
constexpr int MaxDepth = 32;

enum class Op { Same, Removed, Added };

struct Line
{
    Op op;
    int fromLine; // 0-based, -1 for an added line
    int toLine; // 0-based, -1 for a removed line
};

QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A longest common subsequence of a[fromA, endA) and b[fromB, endB), by
// dynamic programming.
void matchByTable(const QList<QByteArray> &a, const QList<QByteArray> &b, int fromA, int endA, int fromB, int endB,
                  QVector<Line> *script)
{
    const int n = endA - fromA;
    const int m = endB - fromB;
    QVector<int> table((n + 1) * (m + 1), 0);
    const auto at = [&table, m](int i, int j) -> int & { return table[i * (m + 1) + j]; };
    for (int i = n - 1; i >= 0; --i)
        for (int j = m - 1; j >= 0; --j)
            at(i, j) = a.at(fromA + i) == b.at(fromB + j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    int i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a.at(fromA + i) == b.at(fromB + j)) {
            script->append({Op::Same, fromA + i++, fromB + j++});
        } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
            script->append({Op::Removed, fromA + i++, -1});
        } else {
            script->append({Op::Added, -1, fromB + j++});
        }
    }
}

void matchRanges(const QList<QByteArray> &a, const QList<QByteArray> &b, int fromA, int endA, int fromB, int endB,
                 QVector<Line> *script, int depth = 0);

// Too large for the table: the lines that stand once on each side and in
// the same order on both hold the two texts together, and the parts
// between them are matched on their own. Without such lines the part is
// shown as removed and added whole.
void matchByUniqueLines(const QList<QByteArray> &a, const QList<QByteArray> &b, int fromA, int endA, int fromB,
                        int endB, QVector<Line> *script, int depth)
{
    struct Seen
    {
        int countA = 0;
        int countB = 0;
        int lineA = -1;
        int lineB = -1;
    };
    QHash<QByteArray, Seen> seen;
    seen.reserve(endA - fromA + endB - fromB);
    for (int i = fromA; i < endA; ++i) {
        Seen &line = seen[a.at(i)];
        ++line.countA;
        line.lineA = i;
    }
    for (int j = fromB; j < endB; ++j) {
        Seen &line = seen[b.at(j)];
        ++line.countB;
        line.lineB = j;
    }
    QVector<QPair<int, int>> unique; // (line in a, line in b), by line in a
    for (int i = fromA; i < endA; ++i) {
        const Seen &line = seen.value(a.at(i));
        if (line.countA == 1 && line.countB == 1)
            unique.append({i, line.lineB});
    }
    // The longest run of them that is in order in b too (patience sorting).
    QVector<int> tails; // index into `unique` of the last of each run length
    QVector<int> before(unique.size(), -1);
    for (int k = 0; k < unique.size(); ++k) {
        const auto place = std::lower_bound(tails.begin(), tails.end(), unique.at(k).second,
                                            [&unique](int t, int lineB) { return unique.at(t).second < lineB; });
        if (place != tails.begin())
            before[k] = *(place - 1);
        if (place == tails.end())
            tails.append(k);
        else
            *place = k;
    }
    if (tails.isEmpty() || depth > MaxDepth) {
        for (int i = fromA; i < endA; ++i)
            script->append({Op::Removed, i, -1});
        for (int j = fromB; j < endB; ++j)
            script->append({Op::Added, -1, j});
        return;
    }
    QVector<QPair<int, int>> anchors;
    for (int k = tails.last(); k >= 0; k = before.at(k))
        anchors.prepend(unique.at(k));
    int nextA = fromA;
    int nextB = fromB;
    for (const auto &anchor : qAsConst(anchors)) {
        matchRanges(a, b, nextA, anchor.first, nextB, anchor.second, script, depth + 1);
        script->append({Op::Same, anchor.first, anchor.second});
        nextA = anchor.first + 1;
        nextB = anchor.second + 1;
    }
    matchRanges(a, b, nextA, endA, nextB, endB, script, depth + 1);
}

// The lines both parts begin and end with are the same; what is between
// them is matched by the table when it is small enough.
void matchRanges(const QList<QByteArray> &a, const QList<QByteArray> &b, int fromA, int endA, int fromB, int endB,
                 QVector<Line> *script, int depth)
{
    QVector<Line> tail;
    while (fromA < endA && fromB < endB && a.at(fromA) == b.at(fromB))
        script->append({Op::Same, fromA++, fromB++});
    while (fromA < endA && fromB < endB && a.at(endA - 1) == b.at(endB - 1))
        tail.prepend({Op::Same, --endA, --endB});
    const int n = endA - fromA;
    const int m = endB - fromB;
    if (n == 0 || m == 0) {
        for (int i = fromA; i < endA; ++i)
            script->append({Op::Removed, i, -1});
        for (int j = fromB; j < endB; ++j)
            script->append({Op::Added, -1, j});
    } else if (qint64(n) * m <= MaxMatchedCells) {
        matchByTable(a, b, fromA, endA, fromB, endB, script);
    } else {
        matchByUniqueLines(a, b, fromA, endA, fromB, endB, script, depth);
    }
    *script += tail;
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
    if (a == b)
        return QString();

    QVector<Line> script;
    matchRanges(a, b, 0, a.size(), 0, b.size(), &script);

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
            // append(), not += of a built string: that reserves exactly and copies the whole text each line.
            body.append(QLatin1Char(mark)).append(QString::fromLocal8Bit(text)).append(QLatin1Char('\n'));
        }
        // Where a side has no line in the hunk, its position is the line before it.
        if (fromFirst < 0)
            fromFirst =
                std::count_if(script.begin(), script.begin() + begin, [](const Line &l) { return l.op != Op::Added; });
        if (toFirst < 0)
            toFirst = std::count_if(script.begin(), script.begin() + begin,
                                    [](const Line &l) { return l.op != Op::Removed; });
        const QString header = QStringLiteral("@@ -") + range(fromFirst, fromCount) + QStringLiteral(" +")
            + range(toFirst, toCount) + QStringLiteral(" @@\n");
        out.append(header).append(body);
        index = end;
    }
    return out;
}
