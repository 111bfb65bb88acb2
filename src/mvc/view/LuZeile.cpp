/*
 * Builds the lines the views draw and keeps the reference inside a ZeileStr on its own string. A
 * QLuStringRef stores a pointer and a size, so ZeileStr sets it anew after each change of
 * m_strText.
 */
#include "mvc/view/LuZeile.h"

Zeile::Zeile(const QString* pText, enPixAttribut_t attr, enPixSize_t size, enPix_t icon, bool boFocusLine, int iTextKey)
    : Zeile(QLuStringRef(pText), attr, size, icon, boFocusLine, iTextKey)
{ }

Zeile::Zeile(const QLuStringRef& text, enPixAttribut_t attr, enPixSize_t size, enPix_t icon, bool boFocusLine,
             int iTextKey)
    : QLuStringRef(text)
    , m_iTextKey(iTextKey)
    , m_enAttribut(attr)
    , m_enSize(size)
    , m_enPix(icon)
    , m_boFocusLine(boFocusLine)
{ }

ZeileStr::ZeileStr(const QString& text, enPixAttribut_t attr, enPixSize_t size, enPix_t icon, bool boFocusLine,
                   int iTextKey)
    : Zeile(nullptr, attr, size, icon, boFocusLine, iTextKey)
    , m_strText(text)
{
    // The base is built before m_strText, so it starts without text.
    QLuStringRef::operator=(QLuStringRef(&m_strText));
}

ZeileStr::ZeileStr(const ZeileStr& other)
    : Zeile(other)
    , m_strText(other.m_strText)
{
    // The copied base still refers to the other line's string.
    QLuStringRef::operator=(QLuStringRef(&m_strText));
}

ZeileStr& ZeileStr::operator=(const ZeileStr& other)
{
    Zeile::operator=(other);
    m_strText = other.m_strText;
    QLuStringRef::operator=(QLuStringRef(&m_strText));
    return *this;
}

void ZeileStr::setText(const QString& text)
{
    m_strText = text;
    // Without a new reference, "Mo" changed to "Montag" would still show two characters.
    QLuStringRef::operator=(QLuStringRef(&m_strText));
}

void registerZeileMetaTypes()
{
    qRegisterMetaType<ZeileStr>("ZeileStr");
    qRegisterMetaType<QList<Zeile>>("QList<Zeile>");
    qRegisterMetaType<QList<ZeileStr>>("QList<ZeileStr>");
}
