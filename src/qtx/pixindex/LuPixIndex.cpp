/*
 * Turns the XML of an icon index into keys, pulling one Icon per call from a streaming parser.
 * boNextIcon carries the surrounding IconGroup's name and number along in members and overwrites
 * the current Icon's key and texts, so a caller must take what it needs before the next call.
 * fillPixAttributMap supplies the names against which attr1 and attr2 are looked up, and has to
 * run before reading starts.
 */
#include "qtx/pixindex/LuPixIndex.h"

void fillPixAttributMap(QMap<QString, enPixAttribut_t>& map)
{
    static const struct
    {
        const char* name;
        enPixAttribut_t value;
    } cAttributes[] = {
        {"enPixAttributNone", enPixAttributNone},         {"enPixAttributValueMin", enPixAttributValueMin},
        {"enPixAttributValueMid", enPixAttributValueMid}, {"enPixAttributValueMax", enPixAttributValueMax},
        {"enPixAttributScroll", enPixAttributScroll},     {"enPixAttributNoScroll", enPixAttributNoScroll},
        {"enPixAttributFoc", enPixAttributFoc},           {"enPixAttributDef", enPixAttributDef},
        {"enPixAttributDis", enPixAttributDis},           {"enPixAttributErr", enPixAttributErr},
        {"enPixAttributFor", enPixAttributFor},
    };
    for (const auto& a : cAttributes)
        map.insert(QString::fromLatin1(a.name), a.value);
}

// The map is kept by reference, so it must outlive the reader; a temporary passed here would
// dangle. The device is not owned either.
QLuPixIndexReader::QLuPixIndexReader(QIODevice* pDevice, const QMap<QString, enPixAttribut_t>& attributMap)
    : m_xml(pDevice)
    , m_AttributMap(attributMap)
{ }

QString QLuPixIndexReader::strErrorText() const
{
    return QStringLiteral("%1 (line %2, column %3)")
        .arg(m_xml.errorString())
        .arg(m_xml.lineNumber())
        .arg(m_xml.columnNumber());
}

bool QLuPixIndexReader::boNextIcon()
{
    // Only start elements count; the document element and the lists are passed over.
    while (!m_xml.atEnd() && !m_xml.hasError()) {
        if (m_xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attrs = m_xml.attributes();
        if (m_xml.name() == u"IconGroup") {
            // Name and number stay in force for the Icons that follow, until the next IconGroup. A
            // missing or non-numeric number becomes 0, as toInt gives it.
            m_strGroupName = attrs.value(QLatin1String("name")).toString();
            m_enGroup = enPix_t(attrs.value(QLatin1String("number")).toInt());
            continue;
        }
        if (m_xml.name() != u"Icon")
            continue;

        // Attributes the index leaves out take the defaults its own declaration gives.
        const auto text = [&attrs](const char* name, const char* def) {
            // Only a missing attribute takes the default; one that is present but empty stays an
            // empty text.
            const QLatin1String n(name);
            return attrs.hasAttribute(n) ? attrs.value(n).toString() : QString::fromLatin1(def);
        };
        m_strLayout = text("layout", "");
        m_strFile = text("file", "");
        // enLayoutTypeCurrent doubles as the mark of an unknown layout: a missing or misspelt
        // layout text matches none of the comparisons below and leaves it standing.
        m_icon = {m_enGroup, enPixSize_t(text("size", "0").toInt()), enLayoutTypeCurrent, enPixAttributNone,
                  enPixAttributNone};

        if (m_strLayout == u"black")
            m_icon.enLayout = enLayoutTypeBlack;
        else if (m_strLayout == u"blue")
            m_icon.enLayout = enLayoutTypeBlue;
        else if (m_strLayout == u"light")
            m_icon.enLayout = enLayoutTypeLight;

        enPixAttribut_t* const targets[] = {&m_icon.enAttr1, &m_icon.enAttr2};
        const char* const names[] = {"attr1", "attr2"};
        for (int i = 0; i < 2; ++i) {
            m_astrAttr[i] = text(names[i], "enPixAttributNone");
            // The lookup is exact, including case. A missing attribute looks up
            // "enPixAttributNone", which fillPixAttributMap enters, so it counts as known.
            const auto it = m_AttributMap.constFind(m_astrAttr[i]);
            m_aboAttrKnown[i] = it != m_AttributMap.constEnd();
            *targets[i] = m_aboAttrKnown[i] ? it.value() : enPixAttributNone;
        }
        return true;
    }
    return false;
}
