// Every relative link of the README and the pages of docs/ leads somewhere: to a file or folder
// of the repository and, where it names a heading (page.md#heading), to a heading of that page,
// as the repository's web view makes the heading's anchor. Links out of the repository (with a
// scheme) are not followed. The check fails with every link that leads nowhere.
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "DocPages.h"

namespace {
const QString cSourceDir = QStringLiteral(TAVERO_SOURCE_DIR);

// A page's lines outside its fenced code blocks, inline code spans left in.
QStringList proseLines(const QString& path)
{
    QFile page(path);
    if (!page.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    bool boInFence = false;
    for (const QString& line : QString::fromUtf8(page.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QLatin1String("```"))) {
            boInFence = !boInFence;
            continue;
        }
        if (!boInFence)
            lines << line;
    }
    return lines;
}

// The anchor of a heading as the web view makes it: lower case, punctuation dropped (letters,
// digits, '_' and '-' stay), each space a '-'.
QString anchor(const QString& heading)
{
    QString slug;
    for (const QChar c : heading.toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'))
            slug += c;
        else if (c == QLatin1Char(' '))
            slug += QLatin1Char('-');
    }
    return slug;
}

// The anchors of a page's headings; a heading that stands twice gets "-1" for its second.
QSet<QString> anchors(const QString& path)
{
    static const QRegularExpression s_heading(QStringLiteral("^#{1,6}\\s+(.*?)\\s*#*\\s*$"));
    QSet<QString> found;
    QHash<QString, int> seen;
    for (const QString& line : proseLines(path)) {
        const QRegularExpressionMatch m = s_heading.match(line);
        if (!m.hasMatch())
            continue;
        const QString base = anchor(m.captured(1));
        const int n = seen[base]++;
        found << (n == 0 ? base : base + QStringLiteral("-%1").arg(n));
    }
    return found;
}

// Where a link of the page leads; empty when it leads somewhere.
QString strBroken(const QString& page, const QString& target)
{
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? target : target.left(hash);
    const QString fragment = hash < 0 ? QString() : target.mid(hash + 1);
    const QString path = file.isEmpty() ? page : QFileInfo(page).dir().filePath(file);
    if (!QFileInfo::exists(path))
        return QStringLiteral("no file %1").arg(file);
    if (!fragment.isEmpty() && !anchors(path).contains(fragment))
        return QStringLiteral("no heading #%1 in %2").arg(fragment, QFileInfo(path).fileName());
    return QString();
}
} // namespace

class tst_doclinks : public QObject
{
    Q_OBJECT
private slots:
    void everyRelativeLinkLeadsSomewhere()
    {
        // [text](target) and ![text](target), an optional title after the target.
        static const QRegularExpression s_link(QStringLiteral("\\]\\(([^)\\s]+)(?:\\s+\"[^\"]*\")?\\)"));
        static const QRegularExpression s_code(QStringLiteral("`[^`]*`"));
        static const QRegularExpression s_scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
        QStringList broken;
        int links = 0;
        for (const QString& page : docPages(cSourceDir)) {
            const QStringList lines = proseLines(page);
            QVERIFY2(!lines.isEmpty(), qPrintable(QStringLiteral("cannot read ") + page));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                QString line = lines.at(i);
                line.remove(s_code);
                for (auto it = s_link.globalMatch(line); it.hasNext();) {
                    const QString target = it.next().captured(1);
                    if (s_scheme.match(target).hasMatch())
                        continue;
                    ++links;
                    const QString why = strBroken(page, target);
                    if (!why.isEmpty())
                        broken << QStringLiteral("%1: (%2): %3").arg(QFileInfo(page).fileName(), target, why);
                }
            }
        }
        for (const QString& b : broken)
            qWarning("  %s", qPrintable(b));
        QVERIFY2(links > 0, "no relative link found: the pages were not read");
        QVERIFY2(broken.isEmpty(),
                 qPrintable(QStringLiteral("%1 links lead nowhere, listed above").arg(broken.size())));
    }
};

QTEST_GUILESS_MAIN(tst_doclinks)
#include "tst_doclinks.moc"
