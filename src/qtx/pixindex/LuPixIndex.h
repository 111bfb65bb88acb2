#ifndef LUPIXINDEX_H
#define LUPIXINDEX_H

#include <QMap>
#include <QString>
#include <QXmlStreamReader>

#include "util/LuPixTypes.h"

// The reading of an icon index, shared by the pixmap handler, which reads a configured index
// at run time, and by pixindex_gen, which reads the delivered index at build time: one reader,
// so that the prepared index can only say what the index itself says.

// One Icon of an index: the key of its entry, without the "file" text.
struct sPixIndexIcon_t
{
    enPix_t enGroup;
    enPixSize_t enSize;
    enLayoutType_t enLayout;
    enPixAttribut_t enAttr1;
    enPixAttribut_t enAttr2;
};

// The attribute names an index may use, with their values.
void fillPixAttributMap(QMap<QString, enPixAttribut_t>& map);

// Reads an index Icon by Icon. Texts the reader cannot turn into a key are kept for the
// caller to report: a layout other than the three leaves enLayoutTypeCurrent in the key,
// an attribute name the map lacks leaves enPixAttributNone there.
class QLuPixIndexReader
{
public:
    QLuPixIndexReader(QIODevice* pDevice, const QMap<QString, enPixAttribut_t>& attributMap);
    QLuPixIndexReader(const QLuPixIndexReader&) = delete;
    QLuPixIndexReader& operator=(const QLuPixIndexReader&) = delete;

    // Moves to the next Icon; false at the end of the document or at its first fault.
    bool boNextIcon();
    // After the last Icon: the document stopped at a fault (what and where).
    bool boHasError() const { return m_xml.hasError(); }
    QString strErrorText() const;

    // The current Icon.
    const sPixIndexIcon_t& icon() const { return m_icon; }
    // An Icon with an unknown layout or without a file text makes no entry.
    bool boMakesEntry() const { return boLayoutKnown() && !m_strFile.isEmpty(); }
    const QString& strGroupName() const { return m_strGroupName; }
    const QString& strFileText() const { return m_strFile; }
    bool boLayoutKnown() const { return m_icon.enLayout != enLayoutTypeCurrent; }
    const QString& strLayoutText() const { return m_strLayout; }
    // index 0 is attr1, 1 is attr2
    bool boAttrKnown(int index) const { return m_aboAttrKnown[index]; }
    const QString& strAttrText(int index) const { return m_astrAttr[index]; }

private:
    QXmlStreamReader m_xml;
    const QMap<QString, enPixAttribut_t>& m_AttributMap;
    QString m_strGroupName;
    enPix_t m_enGroup = enPixNone;
    sPixIndexIcon_t m_icon{};
    QString m_strFile;
    QString m_strLayout;
    QString m_astrAttr[2];
    bool m_aboAttrKnown[2] = {true, true};
};

#endif
