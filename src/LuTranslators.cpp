/*
 * Switches the program's text translator and default locale together. A language change first
 * looks in the map of translators already loaded, then tries the file on disk, and on failure
 * calls itself once more with the default language. The installed pointer and the language name
 * are changed through the install and uninstall helpers, except when the default language has no
 * usable file.
 */
#include "LuTranslators.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTranslator>

#include "util/LuLog.h"

QLuTranslators::QLuTranslators(QObject* pParent)
    : m_pParent(pParent)
    , m_pTranslator(nullptr)
{ }

// Folder "/opt/lang" and language "de" give "/opt/lang/Tavero_de.qm".
QString QLuTranslators::strFileName(const QString& folder, const QString& language)
{
    return folder + QStringLiteral("/Tavero_") + language + QStringLiteral(".qm");
}

// Only takes the translator out of use; the object stays in the map for the next switch.
void QLuTranslators::uninstall()
{
    if (!m_pTranslator)
        return;
    QCoreApplication::removeTranslator(m_pTranslator);
    m_pTranslator = nullptr;
    m_strLanguage.clear();
}

void QLuTranslators::install(QTranslator* pTranslator, const QString& language)
{
    QCoreApplication::installTranslator(pTranslator);
    m_pTranslator = pTranslator;
    m_strLanguage = language;
}

void QLuTranslators::setLanguage(const QString& language, const QString& defaultLanguage, const QString& folder)
{
    if (language.isEmpty())
        return;
    // Set before any file is tried, so number and date formats follow the language even without a
    // translation; a fallback sets it again.
    QLocale::setDefault(QLocale(language));

    if (QTranslator* pKnown = m_TranslatorMap.value(language)) {
        uninstall();
        install(pKnown, language);
        LU_LOG(enLogItemAppl, enLogModeVerbose,
               QStringLiteral("LANG: translator installed for language '%1'").arg(language));
        return;
    }

    const QString fileName = strFileName(folder, language);
    const bool boExists = QFile::exists(fileName);
    // Must come before the install below, or two translators would be active at once.
    uninstall();
    const bool boDefault = language == defaultLanguage;
    if (boExists) {
        QTranslator* pTranslator = new QTranslator(m_pParent);
        if (pTranslator->load(fileName)) {
            install(pTranslator, language);
            m_TranslatorMap.insert(language, pTranslator);
            LU_LOG(enLogItemAppl, enLogModeVerbose,
                   QStringLiteral("LANG: translator created and installed for language '%1' (file: '%2')")
                       .arg(language, fileName));
            return;
        }
        // An unusable file is not kept: a later switch tries it again.
        delete pTranslator;
    }
    if (boDefault) {
        LU_LOG(enLogItemAppl, enLogModeError,
               boExists ? QStringLiteral("LANG: translation file of default language '%1' cannot be loaded "
                                         "(file: '%2')")
                              .arg(language, fileName)
                        : QStringLiteral("LANG: no translation file found for default language '%1' (path: '%2')")
                              .arg(language, folder));
        // The name is recorded although no translator is installed: pGetInstalled() is then null
        // and texts appear untranslated.
        m_strLanguage = language;
        return;
    }
    LU_LOG(enLogItemAppl, enLogModeError,
           boExists ? QStringLiteral("LANG: translation file of language '%1' cannot be loaded, try to set default "
                                     "language '%2' (file: '%3')")
                          .arg(language, defaultLanguage, fileName)
                    : QStringLiteral("LANG: no translation file found for language '%1', try to set default "
                                     "language '%2' (path: '%3')")
                          .arg(language, defaultLanguage, folder));
    // Ends after one step, since both names are now equal; an empty default returns at once,
    // leaving no translator installed.
    setLanguage(defaultLanguage, defaultLanguage, folder);
}
