#ifndef LUPIXHANDLER_H
#define LUPIXHANDLER_H

#include <QMap>
#include <QMultiHash>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "LuBasicTypes.h"
#include "LuPixTypes.h"

// The key of one index entry.
struct sPixKey_t
{
    enPix_t enGroup;
    enPixSize_t enSize;
    enLayoutType_t enLayout;
    enPixAttribut_t enAttr1;
    enPixAttribut_t enAttr2;
    QString strName;
};

// An image of the icon set together with its index entry. Copies share the image data.
class QLuPixmap : public QPixmap
{
public:
    QLuPixmap();
    QLuPixmap(const sPixKey_t& key, u8_t u8Scale);
    QLuPixmap(const QPixmap& pixmap, const sPixKey_t& key, u8_t u8Scale);
    QLuPixmap(const QLuPixmap& other) = default;
    QLuPixmap& operator=(const QLuPixmap& other) = default;
    ~QLuPixmap();

    enPix_t enGetGroup() const { return m_enGroup; }
    const QString& strGetName() const { return m_strName; }
    enPixSize_t enGetSize() const { return m_enSize; }
    enLayoutType_t enGetLayout() const { return m_enLayout; }
    enPixAttribut_t enGetAttr1() const { return m_enAttr1; }
    enPixAttribut_t enGetAttr2() const { return m_enAttr2; }
    bool boIsLoaded() const { return m_boLoaded; }
    bool boHasAttribut(enPixAttribut_t a) const
    {
        return a == enPixAttributNone || a == m_enAttr1 || a == m_enAttr2;
    }

    void doLoad();

private:
    enPix_t m_enGroup;
    QString m_strName;
    enPixSize_t m_enSize;
    enLayoutType_t m_enLayout;
    enPixAttribut_t m_enAttr1;
    enPixAttribut_t m_enAttr2;
    u8_t m_u8Scale;
    bool m_boLoaded;
};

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
    void checkForUnusedFiles(const QString& folder) const;
    const QLuPixmap* pFindMatch(enPix_t id, enPixSize_t size, enPixAttribut_t attr1, enPixAttribut_t attr2,
                                enLayoutType_t layout) const;
    const QLuPixmap& rGetErrorPixmap() const;

    static QLuPixHandler* s_pInstance;

    QMultiHash<int, QLuPixmap> m_PixmapHash;
    QMap<QString, enPixAttribut_t> m_AttributMap;
    enLayoutType_t m_enDefaultLayout;
    u8_t m_u8Scale;
};

QLuPixHandler* pGetPixHandler();
const QLuPixmap& rGetPixmap(enPix_t id, enPixSize_t size, enPixAttribut_t attr1, enPixAttribut_t attr2,
                            enLayoutType_t layout);
bool boPixmapExists(enPix_t id, enPixSize_t size, enPixAttribut_t attr1, enPixAttribut_t attr2,
                    enLayoutType_t layout, bool boWarning);

#endif
