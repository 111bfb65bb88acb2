/*
 * Keeps a hash of icon entries, each with its size, layout, two attributes and file path, and
 * hands out references to them. The constructor fills it once, from the index built into the
 * program or from a configured document; the model handler has to exist by then, or the icons stay
 * unscaled. By default an image is filled in when its entry is first asked for, from a packed
 * image in the program or else from its file. Requests that find or load nothing get a red square
 * instead. The functions at the end forward to the one instance.
 */
#include "qtx/LuPixHandler.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>

#include <lz4.h>

#include "core/LuMvcServices.h"
#include "qtx/LuPixIndexDelivered.h"
#include "util/LuLog.h"
#include "util/LuSettings.h"
#include "util/LuSystemValue.h"

namespace {

// Outlives the handler, so one made after deleteInstance works with the same values:
// readSettingsOnce puts in the defaults, then the ini group is read over them.
struct sPixSettings_t
{
    QString relXmlPath;
    QString xmlName;
    bool boPreLoadPix;
    bool boCheckForUnusedPixmaps;
    u8_t u8DefaultLayout;
};

sPixSettings_t s_settings;
bool s_boSettingsRead = false;

const QLatin1String cGroup("PixmapHandler");

enLayoutType_t boundedLayout(uint layout)
{
    return enLayoutType_t(qMin(layout, uint(enLayoutTypeLight)));
}

// A view asks for the current layout; everything else is taken literally.
enLayoutType_t resolvedLayout(enLayoutType_t layout, enLayoutType_t current)
{
    return layout == enLayoutTypeCurrent ? current : layout;
}

// The image of a load path that the build keeps ready, unpacked into the pixmap; false when
// the build keeps none for it (or its block does not unpack, which is reported), so that it
// is read from its file.
bool boReadyImage(const QString& path, QPixmap& pixmap)
{
    for (const sPixReadyImage_t& ready : g_readyPixImages) {
        if (ready.strFile != path)
            continue;
        QImage image(ready.iWidth, ready.iHeight, QImage::Format(ready.iFormat));
        const qsizetype size = image.sizeInBytes();
        // The unpacked bytes go straight into the scan lines, so the line length must be the one
        // they were packed with. The null test comes first, before bits() is used, and size bounds
        // what LZ4 may write. LZ4 answers the number of bytes unpacked or a negative number, so a
        // block that comes out short fails too.
        if (image.isNull() || image.bytesPerLine() != ready.iBytesPerLine
            || LZ4_decompress_safe(reinterpret_cast<const char*>(ready.pPacked), reinterpret_cast<char*>(image.bits()),
                                   int(ready.iPackedSize), int(size))
                != size) {
            LU_LOG(enLogItemDevError, enLogModeSysDevError,
                   QLuString("DEV_ERROR: QLuPixHandler: the ready image of %1 does not unpack; read from its file")
                       .arg(path));
            return false;
        }
        pixmap = QPixmap::fromImage(std::move(image), Qt::AutoColor);
        return true;
    }
    return false;
}
}

QLuPixHandler* QLuPixHandler::s_pInstance = nullptr;

// ---------------------------------------------------------------------------------------------

QLuPixHandler* QLuPixHandler::pGetInstance()
{
    if (!s_pInstance)
        s_pInstance = new QLuPixHandler;
    return s_pInstance;
}

// Ends the life of the references rGetPixmap gave out. A later pGetInstance builds a new handler,
// but from the settings already held, because s_boSettingsRead stays set.
void QLuPixHandler::deleteInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

// The icon set is a static library of its own: registering it is also what keeps the
// linker from dropping it (a second registration is ignored). Outside any namespace,
// as the resource macro requires.
static void initIconResources()
{
    Q_INIT_RESOURCE(tavero_icons);
}

// The order matters: index and icon paths that start with a colon lie in the resources, the scale
// goes into each entry as it is made, the settings name the index, and a document is read with the
// attribute map.
QLuPixHandler::QLuPixHandler()
    : m_enDefaultLayout(enLayoutTypeBlack)
    , m_u8Scale(1)
{
    initIconResources();
    // Without the model handler or a valid stretch factor the scale stays 1 and the start goes on.
    if (!QLuMvcServices::pGet()) {
        LU_LOG(enLogItemDevError, enLogModeSysDevError,
               "DEV_ERROR: QLuPixHandler: the model handler does not exist yet");
    } else if (const QVariant v = sysKeyValue(enSysKeyStretchFactor, -1); v.isValid()) {
        m_u8Scale = u8_t(v.toInt());
    } else {
        LU_LOG(enLogItemDevError, enLogModeSysDevError, "DEV_ERROR: QLuPixHandler: no system model");
    }
    readSettingsOnce();
    m_enDefaultLayout = boundedLayout(s_settings.u8DefaultLayout);
    initAttributMap();
    readXmlFile(s_settings.xmlName, s_settings.relXmlPath);

    // rGetErrorPixmap takes this entry without testing for the end of the hash, so it has to be
    // put in whatever became of the index.
    QPixmap error(16, 16);
    error.fill(QColor(0xff, 0, 0));
    const sPixKey_t key{enPixNone,         16,
                        enLayoutTypeBlack, enPixAttributNone,
                        enPixAttributNone, QStringLiteral("Pixmap not found - errorPixmap")};
    m_PixmapHash.emplace(enPixNone, error, key, m_u8Scale);
}

void QLuPixHandler::readSettingsOnce()
{
    if (s_boSettingsRead)
        return;
    s_boSettingsRead = true;
    s_settings.relXmlPath = QStringLiteral("./src");
    // With this name readXmlFile takes the index built into the program and opens no document.
    s_settings.xmlName = QLatin1String(cDeliveredPixIndexName);
    s_settings.boPreLoadPix = false;
    s_settings.boCheckForUnusedPixmaps = false;
    s_settings.u8DefaultLayout = 0;
    readSettings();
}

// An existing handler took its layout and index in the constructor, so values read later reach
// only one made afterwards.
void QLuPixHandler::readSettings()
{
    QSettings& s = *pGetIniSettings();
    s.beginGroup(cGroup);
    readSetting(s, "relXmlPath", s_settings.relXmlPath);
    readSetting(s, "xmlName", s_settings.xmlName);
    readSetting(s, "boPreLoadPix", s_settings.boPreLoadPix);
    readSetting(s, "boCheckForUnusedPixmaps", s_settings.boCheckForUnusedPixmaps);
    readSetting(s, "u8DefaultLayout", s_settings.u8DefaultLayout);
    s.endGroup();
}

void QLuPixHandler::initAttributMap()
{
    fillPixAttributMap(m_AttributMap);
}

void QLuPixHandler::readXmlFile(const QString& xmlName, const QString& relXmlPath)
{
    const QString folder = strGetAbsolutePath(relXmlPath);
    const QString path = xmlName.startsWith(QLatin1Char(':')) ? xmlName : folder + QLatin1Char('/') + xmlName;
    LU_LOG(enLogItemPixmap, enLogModeNormal, QLuString("Lesen Icon-xml-File: %1").arg(path));

    // The delivered index was read when the program was built; the document in the
    // resources says the same, so it is read only when another index is configured.
    if (xmlName == QLatin1String(cDeliveredPixIndexName)) {
        m_PixmapHash.reserve(g_deliveredPixIndex.size() + 1);
        // Its texts lie in the program: the entries share them instead of copying them.
        for (const sPixIndexEntry_t& entry : g_deliveredPixIndex)
            addEntry(entry.icon,
                     QString::fromRawData(reinterpret_cast<const QChar*>(entry.strFile.utf16()), entry.strFile.size()),
                     folder);
    } else if (!readIndexDocument(path, folder)) {
        // With no entries, every file would be listed as unused, so the check is skipped. Requests
        // then get the error pixmap.
        return;
    }
    if (s_settings.boCheckForUnusedPixmaps)
        checkForUnusedFiles(folder);
}

// False means only that the document could not be opened. An unknown layout or attribute is
// reported, and whether the icon still becomes an entry is up to boMakesEntry.
bool QLuPixHandler::readIndexDocument(const QString& path, const QString& folder)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        file.close();
        LU_LOG(enLogItemPixmap, enLogModeError,
               QLuString("QLuPixHandler::readXmlFile: cannot find XML-file '%1')").arg(path));
        return false;
    }
    // A fault in the document ends the reading without a report; the entries made so far stay.
    QLuPixIndexReader reader(&file, m_AttributMap);
    while (reader.boNextIcon()) {
        const enPix_t group = reader.icon().enGroup;
        if (!reader.boLayoutKnown())
            LU_LOG(enLogItemPixmap, enLogModeError,
                   QLuString("ERROR: readXmlFile: wrong layout %1 (group: %2 (%3), file: '%4')")
                       .arg(reader.strLayoutText(), reader.strGroupName())
                       .arg(int(group))
                       .arg(reader.strFileText()));
        for (int i = 0; i < 2; ++i) {
            if (!reader.boAttrKnown(i))
                LU_LOG(enLogItemPixmap, enLogModeError,
                       QLuString("ERROR: readXmlFile: wrong attribute %1 (group: %2 (%3), file: '%4')")
                           .arg(reader.strAttrText(i), reader.strGroupName())
                           .arg(int(group))
                           .arg(reader.strFileText()));
        }
        if (reader.boMakesEntry())
            addEntry(reader.icon(), reader.strFileText(), folder);
    }
    file.close();
    return true;
}

void QLuPixHandler::addEntry(const sPixIndexIcon_t& icon, const QString& fileText, const QString& folder)
{
    sPixKey_t key{icon.enGroup, icon.enSize, icon.enLayout, icon.enAttr1, icon.enAttr2, fileText};
    // Three forms of path: "./a/b.png" becomes the folder plus "/a/b.png", as only the dot is
    // dropped; a text starting with a colon stays a resource path; other texts are put right
    // behind the folder with no slash added, so they have to begin with one.
    if (fileText.startsWith(QLatin1String("./")))
        key.strName = folder + fileText.mid(1);
    else if (!fileText.startsWith(QLatin1Char(':')))
        key.strName = folder + fileText;

    // Without preloading the entry gets no image yet and rGetPixmap fills it in, so a missing file
    // shows only at the first request. With preloading such an entry is left out of the hash, and
    // a request for it is a miss.
    if (!s_settings.boPreLoadPix) {
        // Made in the hash: one made beside and copied in costs every entry of the index a
        // pixmap made and destroyed at each start.
        m_PixmapHash.emplace(icon.enGroup, key, m_u8Scale);
        return;
    }
    QPixmap image;
    if (!boReadyImage(key.strName, image) && !boLoadIconFile(key.strName, image)) {
        LU_LOG(enLogItemPixmap, enLogModeError, QLuString("QLuPixHandler::readXmlFile: %1 not found").arg(fileText));
        return;
    }
    m_PixmapHash.emplace(icon.enGroup, pixmapScaledBy(image, m_u8Scale), key, m_u8Scale);
}

void QLuPixHandler::checkForUnusedFiles(const QString& folder) const
{
    // Starts from the PNG files below the folder and takes away the names held by the hash; what
    // remains is logged. Names are compared as plain text.
    QStringList files;
    collectFiles(files, folder, QStringList{QStringLiteral("*.png")});
    for (const QLuPixmap& pixmap : m_PixmapHash) {
        const QString& name = pixmap.strGetName();
        // The resource tree is taken to mirror the icon folder.
        files.removeAll(name.startsWith(QLatin1Char(':')) ? folder + QLatin1Char('/') + name.mid(1) : name);
    }
    for (const QString& file : files)
        LU_LOG(enLogItemPixmap, enLogModeExtraVerbose, QLuString("file NOT used in xml-file: '%1'").arg(file));
}

// The files of a folder come first, sorted by name, then its subfolders one by one. The filters
// apply to files only, so a subfolder is entered even if its name matches none of them.
void QLuPixHandler::collectFiles(QStringList& files, const QString& folder, const QStringList& filters)
{
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(filters, QDir::Files, QDir::Name))
        files.append(info.absoluteFilePath());
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        collectFiles(files, folder + QLatin1Char('/') + sub, filters);
}

// Entries of one icon lie next to each other in the hash, so the walk ends at the first other id.
// Size 0 takes any size, whichever entry comes first. enLayoutTypeCurrent is not translated here:
// callers resolve the layout before.
const QLuPixmap* QLuPixHandler::pFindMatch(enPix_t id, enPixSize_t size, enPixAttribut_t attr1, enPixAttribut_t attr2,
                                           enLayoutType_t layout) const
{
    for (auto it = m_PixmapHash.constFind(id); it != m_PixmapHash.constEnd() && it.key() == id; ++it) {
        const QLuPixmap& entry = it.value();
        if ((size == 0 || size == entry.enGetSize()) && entry.enGetLayout() == layout && entry.boHasAttribut(attr1)
            && entry.boHasAttribut(attr2))
            return &entry;
    }
    return nullptr;
}

// With entries of 32 and 48, a request for 40 is 8 away from both and gets 32, the smaller, in
// whatever order the hash yields them. Size 0, or an icon with no entry of that layout and
// attributes, gives the size back unchanged.
enPixSize_t QLuPixHandler::enNearestSize(enPix_t id, enPixSize_t size, enPixAttribut_t attr1, enPixAttribut_t attr2,
                                         enLayoutType_t layout) const
{
    layout = resolvedLayout(layout, m_enDefaultLayout);
    enPixSize_t nearest = size;
    int distance = -1;
    for (auto it = m_PixmapHash.constFind(id); size != 0 && it != m_PixmapHash.constEnd() && it.key() == id; ++it) {
        const QLuPixmap& entry = it.value();
        if (entry.enGetLayout() != layout || !entry.boHasAttribut(attr1) || !entry.boHasAttribut(attr2))
            continue;
        const int d = qAbs(int(entry.enGetSize()) - int(size));
        if (distance < 0 || d < distance || (d == distance && entry.enGetSize() < nearest)) {
            distance = d;
            nearest = entry.enGetSize();
        }
    }
    return nearest;
}

const QLuPixmap& QLuPixHandler::rGetErrorPixmap() const
{
    return m_PixmapHash.constFind(enPixNone).value();
}

const QLuPixmap& QLuPixHandler::rGetPixmap(enPix_t id, enPixSize_t size, enPixAttribut_t attr1, enPixAttribut_t attr2,
                                           enLayoutType_t layout) const
{
    layout = resolvedLayout(layout, m_enDefaultLayout);
    const QLuPixmap* pEntry = pFindMatch(id, size, attr1, attr2, layout);
    if (!pEntry) {
        const QString miss =
            QStringLiteral("There is no Pixmap with IconGroupId %1, Layout %2, Size %3, Attr1 %4, Attr2 %5")
                .arg(int(id))
                .arg(int(layout))
                .arg(int(size))
                .arg(int(attr1))
                .arg(int(attr2));
        // Each missing combination is reported once in the life of the handler; its later misses
        // are silent.
        if (!m_reportedMisses.contains(miss)) {
            m_reportedMisses.insert(miss);
            LU_LOG(enLogItemPixmap, enLogModeError, miss);
        }
        return rGetErrorPixmap();
    }
    if (!pEntry->boIsLoaded()) {
        // The hash never changes shape after construction; loading only fills in an entry's image.
        QLuPixmap& entry = const_cast<QLuPixmap&>(*pEntry);
        QPixmap ready;
        if (boReadyImage(entry.strGetName(), ready))
            entry.takeImage(ready);
        else
            entry.doLoad();
        // After a failure the entry stays unloaded, so the next request tries again, while this
        // one gets the error pixmap.
        if (!pEntry->boIsLoaded())
            return rGetErrorPixmap();
    }
    return *pEntry;
}

// Looks only at the index: an entry counts even if its file cannot be loaded, in which case
// rGetPixmap still gives the error pixmap. The warning is logged on each miss, not just the first.
bool QLuPixHandler::boPixmapExists(enPix_t id, enPixSize_t size, enPixAttribut_t attr1, enPixAttribut_t attr2,
                                   enLayoutType_t layout, bool boWarning) const
{
    layout = resolvedLayout(layout, m_enDefaultLayout);
    if (pFindMatch(id, size, attr1, attr2, layout))
        return true;
    if (boWarning)
        LU_LOG(enLogItemPixmap, enLogModeError,
               QLuString("ERROR: Pixmap does not exist (IconId: %1, Size: %2, Attr1: %3, Attr2: %4, Layout: %5)")
                   .arg(int(id))
                   .arg(int(size))
                   .arg(int(attr1))
                   .arg(int(attr2))
                   .arg(int(layout)));
    return false;
}

void QLuPixHandler::setDefaultLayout(enLayoutType_t layout)
{
    m_enDefaultLayout = boundedLayout(uint(layout));
}

// A bool is decided by itself, with max and min ignored. The maximum is tested before the minimum,
// so a value equal to both gives enPixAttributValueMax. With a range of 0 to 100, 40 gives
// enPixAttributValueMid, and so does 120, which lies outside.
enPixAttribut_t QLuPixHandler::enGetValueAttribut(const QVariant& value, const QVariant& max, const QVariant& min)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? enPixAttributValueMax : enPixAttributValueMin;
    if (value == max)
        return enPixAttributValueMax;
    if (value == min)
        return enPixAttributValueMin;
    return enPixAttributValueMid;
}

// ---------------------------------------------------------------------------------------------

QLuPixHandler* pGetPixHandler()
{
    return QLuPixHandler::pGetInstance();
}

const QLuPixmap& rGetPixmap(enPix_t id, enPixSize_t size, enPixAttribut_t attr1, enPixAttribut_t attr2,
                            enLayoutType_t layout)
{
    // This may be the call that builds the handler, index and all; the reference lives no longer
    // than that handler.
    return QLuPixHandler::pGetInstance()->rGetPixmap(id, size, attr1, attr2, layout);
}

bool boPixmapExists(enPix_t id, enPixSize_t size, enPixAttribut_t attr1, enPixAttribut_t attr2, enLayoutType_t layout,
                    bool boWarning)
{
    return QLuPixHandler::pGetInstance()->boPixmapExists(id, size, attr1, attr2, layout, boWarning);
}
