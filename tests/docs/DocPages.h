// The pages of the documentation: the README and the pages of docs/.
#pragma once

#include <QDir>
#include <QStringList>

inline QStringList docPages(const QString& sourceDir)
{
    QStringList paths{sourceDir + QStringLiteral("/README.md")};
    const QDir docs(sourceDir + QStringLiteral("/docs"));
    for (const QString& page : docs.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name))
        paths << docs.filePath(page);
    return paths;
}
