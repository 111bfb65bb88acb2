#include "util/LuLocaleCodes.h"

#include <iterator>

namespace {
// Indexed by the Qt 4.4 enumeration numbers of QLocale::Language and QLocale::Country.
const char* const s_aLanguageCodes[] = {
    "", // 0 AnyLanguage
    "C", // 1 C
    "ab", // 2 Abkhazian
    "om", // 3 Afan
    "aa", // 4 Afar
    "af", // 5 Afrikaans
    "sq", // 6 Albanian
    "am", // 7 Amharic
    "ar", // 8 Arabic
    "hy", // 9 Armenian
    "as", // 10 Assamese
    "ay", // 11 Aymara
    "az", // 12 Azerbaijani
    "ba", // 13 Bashkir
    "eu", // 14 Basque
    "bn", // 15 Bengali
    "dz", // 16 Bhutani
    "bh", // 17 Bihari
    "bi", // 18 Bislama
    "br", // 19 Breton
    "bg", // 20 Bulgarian
    "my", // 21 Burmese
    "be", // 22 Byelorussian
    "km", // 23 Cambodian
    "ca", // 24 Catalan
    "zh", // 25 Chinese
    "co", // 26 Corsican
    "hr", // 27 Croatian
    "cs", // 28 Czech
    "da", // 29 Danish
    "nl", // 30 Dutch
    "en", // 31 English
    "eo", // 32 Esperanto
    "et", // 33 Estonian
    "fo", // 34 Faroese
    "fj", // 35 FijiLanguage
    "fi", // 36 Finnish
    "fr", // 37 French
    "fy", // 38 Frisian
    "gd", // 39 Gaelic
    "gl", // 40 Galician
    "ka", // 41 Georgian
    "de", // 42 German
    "el", // 43 Greek
    "kl", // 44 Greenlandic
    "gn", // 45 Guarani
    "gu", // 46 Gujarati
    "ha", // 47 Hausa
    "he", // 48 Hebrew
    "hi", // 49 Hindi
    "hu", // 50 Hungarian
    "is", // 51 Icelandic
    "id", // 52 Indonesian
    "ia", // 53 Interlingua
    "ie", // 54 Interlingue
    "iu", // 55 Inuktitut
    "ik", // 56 Inupiak
    "ga", // 57 Irish
    "it", // 58 Italian
    "ja", // 59 Japanese
    "jv", // 60 Javanese
    "kn", // 61 Kannada
    "ks", // 62 Kashmiri
    "kk", // 63 Kazakh
    "rw", // 64 Kinyarwanda
    "ky", // 65 Kirghiz
    "ko", // 66 Korean
    "ku", // 67 Kurdish
    "rn", // 68 Kurundi
    "lo", // 69 Laothian
    "la", // 70 Latin
    "lv", // 71 Latvian
    "ln", // 72 Lingala
    "lt", // 73 Lithuanian
    "mk", // 74 Macedonian
    "mg", // 75 Malagasy
    "ms", // 76 Malay
    "ml", // 77 Malayalam
    "mt", // 78 Maltese
    "mi", // 79 Maori
    "mr", // 80 Marathi
    "mo", // 81 Moldavian
    "mn", // 82 Mongolian
    "na", // 83 NauruLanguage
    "ne", // 84 Nepali
    "nb", // 85 Norwegian
    "oc", // 86 Occitan
    "or", // 87 Oriya
    "ps", // 88 Pashto
    "fa", // 89 Persian
    "pl", // 90 Polish
    "pt", // 91 Portuguese
    "pa", // 92 Punjabi
    "qu", // 93 Quechua
    "rm", // 94 RhaetoRomance
    "ro", // 95 Romanian
    "ru", // 96 Russian
    "sm", // 97 Samoan
    "sg", // 98 Sangho
    "sa", // 99 Sanskrit
    "sr", // 100 Serbian
    "sh", // 101 SerboCroatian
    "st", // 102 Sesotho
    "tn", // 103 Setswana
    "sn", // 104 Shona
    "sd", // 105 Sindhi
    "si", // 106 Singhalese
    "ss", // 107 Siswati
    "sk", // 108 Slovak
    "sl", // 109 Slovenian
    "so", // 110 Somali
    "es", // 111 Spanish
    "su", // 112 Sundanese
    "sw", // 113 Swahili
    "sv", // 114 Swedish
    "tl", // 115 Tagalog
    "tg", // 116 Tajik
    "ta", // 117 Tamil
    "tt", // 118 Tatar
    "te", // 119 Telugu
    "th", // 120 Thai
    "bo", // 121 Tibetan
    "ti", // 122 Tigrinya
    "to", // 123 TongaLanguage
    "ts", // 124 Tsonga
    "tr", // 125 Turkish
    "tk", // 126 Turkmen
    "tw", // 127 Twi
    "ug", // 128 Uigur
    "uk", // 129 Ukrainian
    "ur", // 130 Urdu
    "uz", // 131 Uzbek
    "vi", // 132 Vietnamese
    "vo", // 133 Volapuk
    "cy", // 134 Welsh
    "wo", // 135 Wolof
    "xh", // 136 Xhosa
    "yi", // 137 Yiddish
    "yo", // 138 Yoruba
    "za", // 139 Zhuang
    "zu", // 140 Zulu
    "nn", // 141 Nynorsk
    "bs", // 142 Bosnian
    "dv", // 143 Divehi
    "gv", // 144 Manx
    "kw", // 145 Cornish
    "ak", // 146 Akan
    "kok", // 147 Konkani
    "gaa", // 148 Ga
    "ig", // 149 Igbo
    "kam", // 150 Kamba
    "syr", // 151 Syriac
    "byn", // 152 Blin
    "gez", // 153 Geez
    "kfo", // 154 Koro
    "sid", // 155 Sidamo
    "cch", // 156 Atsam
    "tig", // 157 Tigre
    "kaj", // 158 Jju
    "fur", // 159 Friulian
    "ve", // 160 Venda
    "ee", // 161 Ewe
    "wal", // 162 Walamo
    "haw", // 163 Hawaiian
    "kcg", // 164 Tyap
    "ny", // 165 Chewa
};

const char* const s_aCountryCodes[] = {
    "", // 0 AnyCountry
    "AF", // 1 Afghanistan
    "AL", // 2 Albania
    "DZ", // 3 Algeria
    "AS", // 4 AmericanSamoa
    "AD", // 5 Andorra
    "AO", // 6 Angola
    "AI", // 7 Anguilla
    "AQ", // 8 Antarctica
    "AG", // 9 AntiguaAndBarbuda
    "AR", // 10 Argentina
    "AM", // 11 Armenia
    "AW", // 12 Aruba
    "AU", // 13 Australia
    "AT", // 14 Austria
    "AZ", // 15 Azerbaijan
    "BS", // 16 Bahamas
    "BH", // 17 Bahrain
    "BD", // 18 Bangladesh
    "BB", // 19 Barbados
    "BY", // 20 Belarus
    "BE", // 21 Belgium
    "BZ", // 22 Belize
    "BJ", // 23 Benin
    "BM", // 24 Bermuda
    "BT", // 25 Bhutan
    "BO", // 26 Bolivia
    "BA", // 27 BosniaAndHerzegowina
    "BW", // 28 Botswana
    "BV", // 29 BouvetIsland
    "BR", // 30 Brazil
    "IO", // 31 BritishIndianOceanTerritory
    "BN", // 32 BruneiDarussalam
    "BG", // 33 Bulgaria
    "BF", // 34 BurkinaFaso
    "BI", // 35 Burundi
    "KH", // 36 Cambodia
    "CM", // 37 Cameroon
    "CA", // 38 Canada
    "CV", // 39 CapeVerde
    "KY", // 40 CaymanIslands
    "CF", // 41 CentralAfricanRepublic
    "TD", // 42 Chad
    "CL", // 43 Chile
    "CN", // 44 China
    "CX", // 45 ChristmasIsland
    "CC", // 46 CocosIslands
    "CO", // 47 Colombia
    "KM", // 48 Comoros
    "CD", // 49 DemocraticRepublicOfCongo
    "CG", // 50 PeoplesRepublicOfCongo
    "CK", // 51 CookIslands
    "CR", // 52 CostaRica
    "CI", // 53 IvoryCoast
    "HR", // 54 Croatia
    "CU", // 55 Cuba
    "CY", // 56 Cyprus
    "CZ", // 57 CzechRepublic
    "DK", // 58 Denmark
    "DJ", // 59 Djibouti
    "DM", // 60 Dominica
    "DO", // 61 DominicanRepublic
    "TL", // 62 EastTimor
    "EC", // 63 Ecuador
    "EG", // 64 Egypt
    "SV", // 65 ElSalvador
    "GQ", // 66 EquatorialGuinea
    "ER", // 67 Eritrea
    "EE", // 68 Estonia
    "ET", // 69 Ethiopia
    "FK", // 70 FalklandIslands
    "FO", // 71 FaroeIslands
    "FJ", // 72 FijiCountry
    "FI", // 73 Finland
    "FR", // 74 France
    "FX", // 75 MetropolitanFrance
    "GF", // 76 FrenchGuiana
    "PF", // 77 FrenchPolynesia
    "TF", // 78 FrenchSouthernTerritories
    "GA", // 79 Gabon
    "GM", // 80 Gambia
    "GE", // 81 Georgia
    "DE", // 82 Germany
    "GH", // 83 Ghana
    "GI", // 84 Gibraltar
    "GR", // 85 Greece
    "GL", // 86 Greenland
    "GD", // 87 Grenada
    "GP", // 88 Guadeloupe
    "GU", // 89 Guam
    "GT", // 90 Guatemala
    "GN", // 91 Guinea
    "GW", // 92 GuineaBissau
    "GY", // 93 Guyana
    "HT", // 94 Haiti
    "HM", // 95 HeardAndMcDonaldIslands
    "HN", // 96 Honduras
    "HK", // 97 HongKong
    "HU", // 98 Hungary
    "IS", // 99 Iceland
    "IN", // 100 India
    "ID", // 101 Indonesia
    "IR", // 102 Iran
    "IQ", // 103 Iraq
    "IE", // 104 Ireland
    "IL", // 105 Israel
    "IT", // 106 Italy
    "JM", // 107 Jamaica
    "JP", // 108 Japan
    "JO", // 109 Jordan
    "KZ", // 110 Kazakhstan
    "KE", // 111 Kenya
    "KI", // 112 Kiribati
    "KP", // 113 DemocraticRepublicOfKorea
    "KR", // 114 RepublicOfKorea
    "KW", // 115 Kuwait
    "KG", // 116 Kyrgyzstan
    "LA", // 117 Lao
    "LV", // 118 Latvia
    "LB", // 119 Lebanon
    "LS", // 120 Lesotho
    "LR", // 121 Liberia
    "LY", // 122 LibyanArabJamahiriya
    "LI", // 123 Liechtenstein
    "LT", // 124 Lithuania
    "LU", // 125 Luxembourg
    "MO", // 126 Macau
    "MK", // 127 Macedonia
    "MG", // 128 Madagascar
    "MW", // 129 Malawi
    "MY", // 130 Malaysia
    "MV", // 131 Maldives
    "ML", // 132 Mali
    "MT", // 133 Malta
    "MH", // 134 MarshallIslands
    "MQ", // 135 Martinique
    "MR", // 136 Mauritania
    "MU", // 137 Mauritius
    "YT", // 138 Mayotte
    "MX", // 139 Mexico
    "FM", // 140 Micronesia
    "MD", // 141 Moldova
    "MC", // 142 Monaco
    "MN", // 143 Mongolia
    "MS", // 144 Montserrat
    "MA", // 145 Morocco
    "MZ", // 146 Mozambique
    "MM", // 147 Myanmar
    "NA", // 148 Namibia
    "NR", // 149 NauruCountry
    "NP", // 150 Nepal
    "NL", // 151 Netherlands
    "AN", // 152 NetherlandsAntilles
    "NC", // 153 NewCaledonia
    "NZ", // 154 NewZealand
    "NI", // 155 Nicaragua
    "NE", // 156 Niger
    "NG", // 157 Nigeria
    "NU", // 158 Niue
    "NF", // 159 NorfolkIsland
    "MP", // 160 NorthernMarianaIslands
    "NO", // 161 Norway
    "OM", // 162 Oman
    "PK", // 163 Pakistan
    "PW", // 164 Palau
    "PS", // 165 PalestinianTerritory
    "PA", // 166 Panama
    "PG", // 167 PapuaNewGuinea
    "PY", // 168 Paraguay
    "PE", // 169 Peru
    "PH", // 170 Philippines
    "PN", // 171 Pitcairn
    "PL", // 172 Poland
    "PT", // 173 Portugal
    "PR", // 174 PuertoRico
    "QA", // 175 Qatar
    "RE", // 176 Reunion
    "RO", // 177 Romania
    "RU", // 178 RussianFederation
    "RW", // 179 Rwanda
    "KN", // 180 SaintKittsAndNevis
    "LC", // 181 StLucia
    "VC", // 182 StVincentAndTheGrenadines
    "WS", // 183 Samoa
    "SM", // 184 SanMarino
    "ST", // 185 SaoTomeAndPrincipe
    "SA", // 186 SaudiArabia
    "SN", // 187 Senegal
    "SC", // 188 Seychelles
    "SL", // 189 SierraLeone
    "SG", // 190 Singapore
    "SK", // 191 Slovakia
    "SI", // 192 Slovenia
    "SB", // 193 SolomonIslands
    "SO", // 194 Somalia
    "ZA", // 195 SouthAfrica
    "GS", // 196 SouthGeorgiaAndTheSouthSandwichIslands
    "ES", // 197 Spain
    "LK", // 198 SriLanka
    "SH", // 199 StHelena
    "PM", // 200 StPierreAndMiquelon
    "SD", // 201 Sudan
    "SR", // 202 Suriname
    "SJ", // 203 SvalbardAndJanMayenIslands
    "SZ", // 204 Swaziland
    "SE", // 205 Sweden
    "CH", // 206 Switzerland
    "SY", // 207 SyrianArabRepublic
    "TW", // 208 Taiwan
    "TJ", // 209 Tajikistan
    "TZ", // 210 Tanzania
    "TH", // 211 Thailand
    "TG", // 212 Togo
    "TK", // 213 Tokelau
    "TO", // 214 TongaCountry
    "TT", // 215 TrinidadAndTobago
    "TN", // 216 Tunisia
    "TR", // 217 Turkey
    "TM", // 218 Turkmenistan
    "TC", // 219 TurksAndCaicosIslands
    "TV", // 220 Tuvalu
    "UG", // 221 Uganda
    "UA", // 222 Ukraine
    "AE", // 223 UnitedArabEmirates
    "GB", // 224 UnitedKingdom
    "US", // 225 UnitedStates
    "UM", // 226 UnitedStatesMinorOutlyingIslands
    "UY", // 227 Uruguay
    "UZ", // 228 Uzbekistan
    "VU", // 229 Vanuatu
    "VA", // 230 VaticanCityState
    "VE", // 231 Venezuela
    "VN", // 232 VietNam
    "VG", // 233 BritishVirginIslands
    "VI", // 234 USVirginIslands
    "WF", // 235 WallisAndFutunaIslands
    "EH", // 236 WesternSahara
    "YE", // 237 Yemen
    "YU", // 238 Yugoslavia
    "ZM", // 239 Zambia
    "ZW", // 240 Zimbabwe
    "CS", // 241 SerbiaAndMontenegro
};

template <size_t N> QString codeOf(const char* const (&table)[N], int number)
{
    if (number < 0 || size_t(number) >= N)
        return QString();
    return QString::fromLatin1(table[number]);
}

template <size_t N> int numberOf(const char* const (&table)[N], const QString& code)
{
    for (size_t i = 0; i < N; ++i)
        if (code == QLatin1String(table[i]))
            return int(i);
    return 0;
}
}

QString LanguageToCode(int qt44Language)
{
    return codeOf(s_aLanguageCodes, qt44Language);
}

QString CountryToCode(int qt44Country)
{
    return codeOf(s_aCountryCodes, qt44Country);
}

int LanguageFromCode(const QString& code)
{
    return numberOf(s_aLanguageCodes, code);
}

int CountryFromCode(const QString& code)
{
    return numberOf(s_aCountryCodes, code);
}

QString LocaleNameFromWord(u16_t languageCountry)
{
    QString name = LanguageToCode(languageCountry >> 8);
    const QString country = CountryToCode(languageCountry & 0xFF);
    if (!country.isEmpty())
        name += QLatin1Char('_') + country;
    return name;
}

u16_t LocaleWordFromName(const QString& name)
{
    const int separator = name.indexOf(QLatin1Char('_'));
    const int language = LanguageFromCode(name.left(separator));
    const int country = separator < 0 ? 0 : CountryFromCode(name.mid(separator + 1));
    return u16_t((language << 8) | country);
}
