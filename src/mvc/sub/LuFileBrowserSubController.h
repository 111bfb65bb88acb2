#ifndef LUFILEBROWSERSUBCONTROLLER_H
#define LUFILEBROWSERSUBCONTROLLER_H

#include <QFileInfo>
#include <QList>
#include <QString>

#include "mvc/sub/LuGenericListSubController.h"

// A generic list page whose rows are the subfolders and the matching files of one
// folder below a fixed root: pictures for the screen saver or PID files for the
// application download. Nothing above the root and nothing that resolves outside it
// (symbolic links) is ever offered.
class QLuDateibrowserSubController : public QLuBasicGenericListSubController
{
    Q_OBJECT
public:
    enum { enFileKindPicture = 0, enFileKindPid = 1 };

    QLuDateibrowserSubController(QObject* master, int parentKey, int fileKind, const QString& rootPath, int valueKey);
    ~QLuDateibrowserSubController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    void activate() override;
    // The listing stays as it is when the browser is returned to.
    void deactivateForRestart() override;
    void resume() override;

    // Lists a folder; false when it does not exist or lies outside the root.
    bool changeDirectory(QString path);

    QString strGetCurrentPath() const { return m_strCurrentPath; }
    QString strGetChosenFile() const { return m_strChosenFile; }
    int iGetCurrentEntry() const { return m_iCurrentEntry; }
    int iGetEntryCount() const { return int(m_entries.size()); }

private:
    // The canonical root, empty while it does not exist.
    QString strCanonicalRoot() const;
    // Whether a canonical path is the root or lies below it.
    static bool boIsWithin(const QString& canonicalPath, const QString& canonicalRoot);
    bool boIsRoot(const QString& path) const;
    // Leaves the browser unless it is no longer the active page.
    void leave();

    const int m_iFileKind;
    QList<QFileInfo> m_entries;
    int m_iCurrentEntry;
    QString m_strCurrentPath;
    const QString m_strRootPath;
    QString m_strChosenFile;
};

#endif
