#ifndef LUVALUESLIDERTABLE_H
#define LUVALUESLIDERTABLE_H

#include <QString>
#include <QVariant>

// The rows of a function's value-slider table, one per value type: what the slider offers
// and how its numbers become values of the type the model stores.
namespace LuValueSlider {

// A text marked for translation in the function's own context, translated when shown.
struct sText_t
{
    const char* pszSource;
    const char* pszComment;
};

// The type of the values a slider gives; an integer counts signed or unsigned as the model
// of the function stores it.
enum enSliderKind_t { enSliderBool, enSliderInt, enSliderUInt, enSliderDouble };

// Range and step in the slider's type, the unit and the labels of both ends.
struct sSlider_t
{
    enSliderKind_t enKind;
    double dMin;
    double dMax;
    double dStep;
    sText_t unit;
    sText_t minText;
    sText_t maxText;
};

QString translated(const char* pszContext, const sText_t& text);
QVariant sliderVariant(enSliderKind_t kind, double value);

} // namespace LuValueSlider

#endif
