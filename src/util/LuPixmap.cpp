#include "util/LuPixmap.h"

#include <QFileInfo>
#include <QImageReader>

#include "util/LuLog.h"

QLuPixmap::QLuPixmap()
    : m_enGroup(enPixNone)
    , m_enSize(0)
    , m_enLayout(enLayoutTypeCurrent)
    , m_enAttr1(enPixAttributNone)
    , m_enAttr2(enPixAttributNone)
    , m_u8Scale(1)
    , m_boLoaded(false)
{ }

QLuPixmap::QLuPixmap(const sPixKey_t& key, u8_t u8Scale)
    : m_enGroup(key.enGroup)
    , m_strName(key.strName)
    , m_enSize(key.enSize)
    , m_enLayout(key.enLayout)
    , m_enAttr1(key.enAttr1)
    , m_enAttr2(key.enAttr2)
    , m_u8Scale(u8Scale)
    , m_boLoaded(false)
{ }

QLuPixmap::QLuPixmap(const QPixmap& pixmap, const sPixKey_t& key, u8_t u8Scale)
    : QPixmap(pixmap)
    , m_enGroup(key.enGroup)
    , m_strName(key.strName)
    , m_enSize(key.enSize)
    , m_enLayout(key.enLayout)
    , m_enAttr1(key.enAttr1)
    , m_enAttr2(key.enAttr2)
    , m_u8Scale(u8Scale)
    , m_boLoaded(true)
{ }

QLuPixmap::~QLuPixmap() = default;

QPixmap pixmapScaledBy(const QPixmap& pixmap, u8_t u8Scale)
{
    if (u8Scale == 1)
        return pixmap;
    return pixmap.scaled(pixmap.width() * u8Scale, pixmap.height() * u8Scale, Qt::IgnoreAspectRatio,
                         Qt::FastTransformation);
}

bool boLoadIconFile(const QString& path, QPixmap& pixmap)
{
    // Read as the format its name ends in: asked for no format, Qt first has every image
    // format plugin look at the file, loading each plugin (and its codec library) to do so.
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(reader.format().isEmpty());
    QImage image = reader.read();
    if (image.isNull())
        return false;
    // Handed over, not shared: the conversion to the screen's format would copy a shared image.
    pixmap = QPixmap::fromImage(std::move(image), Qt::AutoColor);
    return true;
}

void QLuPixmap::doLoad()
{
    if (m_boLoaded)
        return;
    QPixmap image;
    if (!boLoadIconFile(m_strName, image)) {
        LU_LOG(enLogItemPixmap, enLogModeError,
               QLuString("Could NOT load Pixmap %1 (IconGroupId %2, Layout %3, Size %4, Attr1 %5, Attr2 %6)")
                   .arg(m_strName)
                   .arg(int(m_enGroup))
                   .arg(int(m_enLayout))
                   .arg(int(m_enSize))
                   .arg(int(m_enAttr1))
                   .arg(int(m_enAttr2)));
        return;
    }
    takeImage(image);
}

void QLuPixmap::takeImage(const QPixmap& image)
{
    QPixmap::operator=(pixmapScaledBy(image, m_u8Scale));
    m_boLoaded = true;
}
