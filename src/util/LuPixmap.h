#ifndef LUPIXMAP_H
#define LUPIXMAP_H

#include <QPixmap>
#include <QString>

#include "util/LuBasicTypes.h"
#include "util/LuPixTypes.h"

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
    bool boHasAttribut(enPixAttribut_t a) const { return a == enPixAttributNone || a == m_enAttr1 || a == m_enAttr2; }

    void doLoad();
    // Takes an image that was not read from the entry's file (the build keeps some ready) as
    // the one doLoad would read: stretched the same way, and loaded.
    void takeImage(const QPixmap& image);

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

// Images loaded on first use are stretched like preloaded ones, so that a doubled
// layout gets the same images whichever way they were loaded.
QPixmap pixmapScaledBy(const QPixmap& pixmap, u8_t u8Scale);
// Reads an icon's image file, as the format its name ends in; false when it cannot.
bool boLoadIconFile(const QString& path, QPixmap& pixmap);

#endif
