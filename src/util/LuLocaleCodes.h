#ifndef LULOCALECODES_H
#define LULOCALECODES_H

#include <QString>

#include "util/LuBasicTypes.h"

// Configuration records carry languages and countries as the numbers of the
// QLocale enumerations of Qt 4.4; newer Qt versions renumbered them, so the
// numbers are translated here into ISO 639 / ISO 3166 codes and back.

// ISO 639 code ("C" for language 1); empty for an unknown number.
QString LanguageToCode(int qt44Language);
// ISO 3166 code; empty for country 0 and for an unknown number.
QString CountryToCode(int qt44Country);
// The Qt 4.4 number of a code; 0 (any language / any country) when unknown.
int LanguageFromCode(const QString& code);
int CountryFromCode(const QString& code);

// A record's language/country word (high byte language, low byte country) as a
// locale name such as "de_DE", and back; a country of 0 leaves the name without "_".
QString LocaleNameFromWord(u16_t languageCountry);
u16_t LocaleWordFromName(const QString& name);

#endif
