// The texts and values of a function's value-slider table.
#include "mvc/sub/LuValueSliderTable.h"

#include <QCoreApplication>

namespace LuValueSlider {

QString translated(const char* pszContext, const sText_t& text)
{
    // An empty text stays empty: an empty source would give the translation file's header.
    if (*text.pszSource == '\0')
        return QString();
    return QCoreApplication::translate(pszContext, text.pszSource, text.pszComment);
}

QVariant sliderVariant(enSliderKind_t kind, double value)
{
    switch (kind) {
    case enSliderBool:
        return value != 0;
    case enSliderInt:
        return int(value);
    case enSliderUInt:
        return uint(value);
    default:
        return value;
    }
}

} // namespace LuValueSlider
