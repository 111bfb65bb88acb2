#ifndef LUPIXHANDLER_H
#define LUPIXHANDLER_H

#include <QImage>
#include <QMap>
#include <QMultiHash>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "util/LuBasicTypes.h"
#include "util/LuPixTypes.h"
#include "util/LuPixmap.h"

struct sPixIndexIcon_t;

// Hands out every icon and bitmap the views draw. Needs the system model at its
// first use: the stretch factor is taken once, at construction.
class QLuPixHandler
{
public:
    static QLuPixHandler* pGetInstance();
    static void deleteInstance();

    const QLuPixmap& rGetPixmap(enPix_t id, enPixSize_t size, enPixAttribut_t attr1, enPixAttribut_t attr2,
                                enLayoutType_t layout) const;
    bool boPixmapExists(enPix_t id, enPixSize_t size, enPixAttribut_t attr1, enPixAttribut_t attr2,
                        enLayoutType_t layout, bool boWarning) const;
    // The size of the icon set's variant that comes nearest to size (the smaller of two as near):
    // for a size a setting chooses, which the icon set need not hold. size itself when the set
    // holds it or no variant of the request at all, and 0 (any) for 0.
    enPixSize_t enNearestSize(enPix_t id, enPixSize_t size, enPixAttribut_t attr1, enPixAttribut_t attr2,
                              enLayoutType_t layout) const;
    void setDefaultLayout(enLayoutType_t layout);
    enLayoutType_t enGetDefaultLayout() const { return m_enDefaultLayout; }

    static enPixAttribut_t enGetValueAttribut(const QVariant& value, const QVariant& max, const QVariant& min);
    static void collectFiles(QStringList& files, const QString& folder, const QStringList& filters);

    static void readSettingsOnce();
    // Reads the group over the values in force and writes each one straight back.
    static void readSettings();

private:
    QLuPixHandler();
    QLuPixHandler(const QLuPixHandler&) = delete;
    QLuPixHandler& operator=(const QLuPixHandler&) = delete;

    void initAttributMap();
    void readXmlFile(const QString& xmlName, const QString& relXmlPath);
    // false when the document cannot be opened
    bool readIndexDocument(const QString& path, const QString& folder);
    void addEntry(const sPixIndexIcon_t& icon, const QString& fileText, const QString& folder);
    void checkForUnusedFiles(const QString& folder) const;
    const QLuPixmap* pFindMatch(enPix_t id, enPixSize_t size, enPixAttribut_t attr1, enPixAttribut_t attr2,
                                enLayoutType_t layout) const;
    const QLuPixmap& rGetErrorPixmap() const;

    static QLuPixHandler* s_pInstance;

    QMultiHash<int, QLuPixmap> m_PixmapHash;
    // The requests without an image that are logged already: a view asks again at every paint.
    // GUI thread only, like every request.
    mutable QSet<QString> m_reportedMisses;
    QMap<QString, enPixAttribut_t> m_AttributMap;
    enLayoutType_t m_enDefaultLayout;
    u8_t m_u8Scale;
};

QLuPixHandler* pGetPixHandler();
const QLuPixmap& rGetPixmap(enPix_t id, enPixSize_t size, enPixAttribut_t attr1, enPixAttribut_t attr2,
                            enLayoutType_t layout);
bool boPixmapExists(enPix_t id, enPixSize_t size, enPixAttribut_t attr1, enPixAttribut_t attr2, enLayoutType_t layout,
                    bool boWarning);

#endif
