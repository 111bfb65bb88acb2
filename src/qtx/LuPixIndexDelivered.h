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

struct sPixIndexTable_t
{
    const sPixIndexEntry_t* pBegin;
    const sPixIndexEntry_t* pEnd;

    const sPixIndexEntry_t* begin() const { return pBegin; }
    const sPixIndexEntry_t* end() const { return pEnd; }
    int size() const { return int(pEnd - pBegin); }
};

// The delivered index as the build prepared it from the same document the resources hold:
// every Icon that makes an entry, in the order of the index. The program reads it instead
// of that document; a different index named by the settings is still read as XML.
extern const sPixIndexTable_t g_deliveredPixIndex;

#endif
