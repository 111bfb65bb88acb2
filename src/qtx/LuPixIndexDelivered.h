#ifndef LUPIXINDEXDELIVERED_H
#define LUPIXINDEXDELIVERED_H

#include <QStringView>

#include "qtx/pixindex/LuPixIndex.h"

// The resource name of the icon index delivered with the program; the default of the
// setting xmlName.
inline constexpr char cDeliveredPixIndexName[] = ":TaveroIcons.xml";

// One Icon of the delivered index with its "file" text.
struct sPixIndexEntry_t
{
    sPixIndexIcon_t icon;
    QStringView strFile;
};

template <class Row> struct sPixTable_t
{
    const Row* pBegin;
    const Row* pEnd;

    const Row* begin() const { return pBegin; }
    const Row* end() const { return pEnd; }
    int size() const { return int(pEnd - pBegin); }
};
using sPixIndexTable_t = sPixTable_t<sPixIndexEntry_t>;

// An image of the icon set that the build keeps ready: its pixels as the screen's pixmap holds
// them (a QImage format, rows of iBytesPerLine), packed as one LZ4 block.
struct sPixReadyImage_t
{
    QStringView strFile;
    int iWidth;
    int iHeight;
    qsizetype iBytesPerLine;
    int iFormat;
    const unsigned char* pPacked;
    qsizetype iPackedSize;
};

// The delivered index as the build prepared it from the same document the resources hold:
// every Icon that makes an entry, in the order of the index. The program reads it instead
// of that document; a different index named by the settings is still read as XML.
extern const sPixIndexTable_t g_deliveredPixIndex;
// The images of the first screen (the main menu's background and its system entry's circle
// icon, in every layout and size), kept ready by the build so that the way to the first frame
// decodes no PNG file; the pixmap handler takes them instead of their files, by resource path.
extern const sPixTable_t<sPixReadyImage_t> g_readyPixImages;

#endif
