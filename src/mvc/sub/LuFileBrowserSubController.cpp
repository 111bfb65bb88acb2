/*
 * Shows one folder at a time as list rows and keeps m_entries in step with m_rows, so that the
 * cursor index names both the row and the file behind it. Activation picks the start folder, and
 * changeDirectory fills both lists after checking the canonical path against the root. The base
 * class moves the cursor; releasing the knob then either lists the folder under it or reports the
 * file to the master. m_values stays unused here, since this class handles the knob itself and
 * never lets the base class act on element values.
 */
#include "mvc/sub/LuFileBrowserSubController.h"

#include <QDir>

#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/handler/LuModelHandler.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
enum : int { cRowIconSize = 20 };

// An unknown kind yields an empty list, which QDir treats as no filter, so every file is listed.
// QDir matches these patterns without regard to case, so "*.png" also finds "A.PNG".
QStringList nameFilters(int fileKind)
{
    switch (fileKind) {
    case QLuDateibrowserSubController::enFileKindPicture:
        return {QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.bmp")};
    case QLuDateibrowserSubController::enFileKindPid:
        return {QStringLiteral("*.pid")};
    default:
        return {};
    }
}

ZeileStr entryRow(const QString& text, enPix_t icon)
{
    return ZeileStr(text, enPixAttribut_t(0), cRowIconSize, icon, false, -1);
}
}

QLuDateibrowserSubController::QLuDateibrowserSubController(QObject* master, int parentKey, int fileKind,
                                                           const QString& rootPath, int valueKey)
    : QLuBasicGenericListSubController(master, parentKey, valueKey)
    , m_iFileKind(fileKind)
    , m_iCurrentEntry(0)
    , m_strRootPath(rootPath)
{ }

QLuDateibrowserSubController::~QLuDateibrowserSubController() = default;

// Resolved anew at each call, because a removable root can appear or vanish while the page exists.
QString QLuDateibrowserSubController::strCanonicalRoot() const
{
    return m_strRootPath.isEmpty() ? QString() : QFileInfo(m_strRootPath).canonicalFilePath();
}

// Both paths must already be canonical, as the test compares plain text. An empty one means the
// path does not exist and is refused, since every string starts with an empty prefix.
bool QLuDateibrowserSubController::boIsWithin(const QString& canonicalPath, const QString& canonicalRoot)
{
    if (canonicalPath.isEmpty() || canonicalRoot.isEmpty())
        return false;
    if (canonicalPath == canonicalRoot)
        return true;
    // With the separator, so that "/media/card2" does not count as below "/media/card".
    const QString prefix = canonicalRoot.endsWith(QLatin1Char('/')) ? canonicalRoot : canonicalRoot + QLatin1Char('/');
    return canonicalPath.startsWith(prefix);
}

bool QLuDateibrowserSubController::boIsRoot(const QString& path) const
{
    const QString canonicalRoot = strCanonicalRoot();
    if (!canonicalRoot.isEmpty())
        return QFileInfo(path).canonicalFilePath() == canonicalRoot;
    // A missing root can only be recognised by its name.
    return !path.isEmpty()
        && QDir::cleanPath(QDir(path).absolutePath()) == QDir::cleanPath(QDir(m_strRootPath).absolutePath());
}

// changeDirectory may already have left the page when activate gets here, so the check keeps a
// second call from closing whichever page is active by then.
void QLuDateibrowserSubController::leave()
{
    QLuBasicController* pMaster = pGetMaster();
    if (pMaster && pMaster->pGetActiveSubController() == this)
        pMaster->resumeSubController();
}

// On failure the previous listing, path and cursor stay untouched, because they are replaced only
// after both checks have passed.
bool QLuDateibrowserSubController::changeDirectory(QString path)
{
    const QStringList filters = nameFilters(m_iFileKind);
    bool boResult = false;
    const QString canonicalRoot = strCanonicalRoot();
    const QString canonicalPath = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
    const bool boExists = !path.isEmpty() && QFileInfo(path).isDir();
    if (boExists && boIsWithin(canonicalPath, canonicalRoot)) {
        m_strCurrentPath = canonicalPath;
        m_rows.clear();
        m_entries.clear();
        const QDir dir(canonicalPath);
        m_entries =
            dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
        // A second QDir carries the name filters; set on the first one, they would also hide
        // folders whose names do not match.
        QDir files(canonicalPath);
        files.setNameFilters(filters);
        const QFileInfoList candidates = files.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& file : candidates) {
            // A link that resolves outside the root is never offered.
            if (boIsWithin(file.canonicalFilePath(), canonicalRoot))
                m_entries.append(file);
        }
        // baseName cuts at the first dot, so "tour.old.png" is shown as "tour", while folders keep
        // their full name. Rows are appended directly, so the limit of cMaxElements does not
        // apply.
        for (const QFileInfo& entry : std::as_const(m_entries)) {
            if (entry.isDir())
                m_rows.append(entryRow(entry.fileName(), enPixListFolder));
            else
                m_rows.append(entryRow(entry.baseName(), enPixListFile));
        }
        LU_LOG(enLogItemController, enLogModeSpare,
               QStringLiteral("RootPath: %1 CurrentPath: %2").arg(m_strRootPath, path));
        // The parent goes in front of both lists to keep their indexes equal: in "/media/card/a"
        // entry 0 is "/media/card". Being a folder itself, it needs no special case when chosen.
        // At the root it is left out, so there is no way up from it.
        if (canonicalPath != canonicalRoot) {
            m_entries.prepend(QFileInfo(QFileInfo(canonicalPath).absolutePath()));
            m_rows.prepend(entryRow(tr("Aufwärts", "Dateibrowser-UpTxt"), enPixListUp));
        }
        // The base cursor and m_iCurrentEntry must go back together, or the first knob release
        // would act on an entry other than the focused one.
        resetCursor();
        m_iCurrentEntry = 0;
        boResult = true;
    }
    LU_LOG(enLogItemController, enLogModeVerbose,
           QStringLiteral("QLuDateibrowserSubController::changeDirectory to %1 (%2)")
               .arg(path, boResult ? QStringLiteral("PASS") : QStringLiteral("FAIL")));
    // A subfolder always has at least the row leading up, so m_entries can only be empty at the
    // root.
    if (boIsRoot(path) && (!boResult || m_entries.isEmpty())) {
        // Nothing to offer at all: the memory card is missing or empty.
        leave();
        if (QLuModelHandler* pHandler = pGetModelHandler())
            pHandler->pShowMessage(QLuMsg::enMsgTypeMissingSdCard, true);
    }
    return boResult;
}

bool QLuDateibrowserSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    QLuBasicController* pMaster = pGetMaster();
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationReleaseKnob: {
        if (m_entries.isEmpty()) {
            LU_LOG(enLogItemController, enLogModeWarning, "Keine Dateien vorhanden");
            return true;
        }
        if (m_iCurrentEntry < 0 || m_iCurrentEntry >= int(m_entries.size()))
            return true;
        // Copied, so the entry stays usable when changeDirectory clears the list.
        const QFileInfo entry = m_entries.at(m_iCurrentEntry);
        if (entry.isDir()) {
            changeDirectory(entry.absoluteFilePath());
        } else if (pMaster) {
            pMaster->setVal(enKeyChosenFolder, entry.absolutePath(), cNoSelector, true);
            m_strChosenFile = entry.absoluteFilePath();
            pMaster->setVal(enKeyChosenFile, m_strChosenFile, cNoSelector, true);
            // Without this setting the page stays open after the choice, and another file can be
            // chosen.
            if (value(enKeyOwnLeave, cNoSelector).toBool())
                leave();
        }
        return true;
    }
    case QLuEvent::EV_GuiOperationReleaseMenu:
        leave();
        return true;
    default: {
        const bool boTaken = QLuBasicGenericListSubController::doCustomLuEvent(pEvent);
        m_iCurrentEntry = iGetFocusLine() + iGetWindowOffset() - 1;
        return boTaken;
    }
    }
}

QVariant& QLuDateibrowserSubController::doValue(int key, QVariant& v, Selector_t) const
{
    if (key == enKeyTitle || key == enKeyName)
        v = tr("Dateibrowser", "Dateibrowser-TitleTxt");
    return v;
}

QVariant& QLuDateibrowserSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    // The qualified call bypasses virtual dispatch, so this class answers first and the base class
    // fills in only what is still invalid.
    QLuDateibrowserSubController::doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicGenericListSubController::doValueChain(key, v, sel);
    return v;
}

// The base activate is not called, so rows are never fetched from the master.
void QLuDateibrowserSubController::activate()
{
    if (!pGetMaster())
        return;
    const QString start = value(enKeyStartFolder, cNoSelector).toString();
    if (changeDirectory(start))
        return;
    // A start folder that is missing or outside the root starts at the root.
    if (!boIsRoot(start) && changeDirectory(m_strRootPath))
        return;
    leave();
}

void QLuDateibrowserSubController::deactivateForRestart() { }

void QLuDateibrowserSubController::resume() { }
