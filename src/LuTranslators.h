#ifndef LUTRANSLATORS_H
#define LUTRANSLATORS_H

#include <QMap>
#include <QString>

class QObject;
class QTranslator;

// The display language: one translator per language, loaded from
// "<folder>/Tavero_<language>.qm" on first use and kept, so that switching back and
// forth loads nothing again; at most one of them is installed at a time. A language
// whose file is missing or unusable falls back to the default language.
class QLuTranslators
{
public:
    // pParent owns every translator made here.
    explicit QLuTranslators(QObject* pParent);
    QLuTranslators(const QLuTranslators&) = delete;
    QLuTranslators& operator=(const QLuTranslators&) = delete;

    void setLanguage(const QString& language, const QString& defaultLanguage, const QString& folder);

    static QString strFileName(const QString& folder, const QString& language);

    QTranslator* pGetInstalled() const { return m_pTranslator; }
    const QString& strGetLanguage() const { return m_strLanguage; }
    int iLoadedCount() const { return int(m_TranslatorMap.size()); }

private:
    void uninstall();
    void install(QTranslator* pTranslator, const QString& language);

    QObject* m_pParent;
    QMap<QString, QTranslator*> m_TranslatorMap;
    QTranslator* m_pTranslator;
    QString m_strLanguage;
};

#endif
