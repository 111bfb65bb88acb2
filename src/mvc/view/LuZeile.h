#ifndef LUZEILE_H
#define LUZEILE_H

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringView>

#include "util/LuPixTypes.h"

// A range of a string owned elsewhere; an empty reference means no text.
class QLuStringRef
{
public:
    QLuStringRef() = default;
    explicit QLuStringRef(const QString* pString)
        : m_pString(pString)
        , m_iSize(pString ? int(pString->size()) : 0)
    { }
    QLuStringRef(const QString* pString, int iPos, int iSize)
        : m_pString(pString)
        , m_iPos(iPos)
        , m_iSize(iSize)
    { }

    const QString* string() const { return m_pString; }
    int position() const { return m_iPos; }
    int size() const { return m_iSize; }
    bool isEmpty() const { return !m_pString || m_iSize == 0; }
    QStringView view() const { return m_pString ? QStringView(*m_pString).mid(m_iPos, m_iSize) : QStringView(); }
    QString toString() const { return view().toString(); }

private:
    const QString* m_pString = nullptr;
    int m_iPos = 0;
    int m_iSize = 0;
};

// One line of a list or dialog as the views draw it. It refers to its text without owning it.
class Zeile : public QLuStringRef
{
public:
    Zeile() = default;
    explicit Zeile(const QString* pText)
        : QLuStringRef(pText)
    { }
    Zeile(const QString* pText, enPixAttribut_t attr, enPixSize_t size, enPix_t icon, bool boFocusLine, int iTextKey);
    Zeile(const QLuStringRef& text, enPixAttribut_t attr, enPixSize_t size, enPix_t icon, bool boFocusLine,
          int iTextKey);

    void setAttribut(enPixAttribut_t attr) { m_enAttribut = attr; }
    void setFocusLine(bool boFocusLine) { m_boFocusLine = boFocusLine; }

    int m_iTextKey = -1;
    enPixAttribut_t m_enAttribut = enPixAttribut_t(0);
    enPixSize_t m_enSize = 0;
    enPix_t m_enPix = enPix_t(0);
    bool m_boFocusLine = false;
    enPix_t m_enMarkerPix = enPix_t(0);
    enPixAttribut_t m_enMarkerAttribut = enPixAttribut_t(0);
};

// A line that keeps its own copy of the text, so that it can outlive the string it was made from.
class ZeileStr : public Zeile
{
public:
    ZeileStr() = default;
    ZeileStr(const QString& text, enPixAttribut_t attr, enPixSize_t size, enPix_t icon, bool boFocusLine, int iTextKey);
    ZeileStr(const ZeileStr& other);
    ZeileStr& operator=(const ZeileStr& other);
    ~ZeileStr() = default;

    void setText(const QString& text);
    QString getText() const { return m_strText; }

private:
    QString m_strText;
};

Q_DECLARE_METATYPE(Zeile)
Q_DECLARE_METATYPE(ZeileStr)

// Registers "ZeileStr", "QList<Zeile>" and "QList<ZeileStr>" so that QVariant and name lookups know them.
void registerZeileMetaTypes();

#endif
