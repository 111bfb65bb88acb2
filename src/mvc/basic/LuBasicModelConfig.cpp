// Readers of the fields of a configuration record.
#include <QDataStream>
#include <QIODevice>
#include <cstring>

#include "ipc/value/LuDPTCodec.h"
#include "mvc/basic/LuBasicModel.h"
#include "util/LuLog.h"

namespace {
QString nameText(const char* name)
{
    return name ? QString::fromLatin1(name) : QStringLiteral("???");
}

// Pads with zeros on the left but does not cut: 0x1a with 4 digits gives 001a, while a value with
// more digits than asked for keeps them all.
QString hexText(u32_t value, int digits)
{
    return QString::number(value, 16).rightJustified(digits, QLatin1Char('0'));
}

// Error records carry the dump record's source file and function and the caller's line.
void logAt(const QLuLogger& rec, int line, const QString& text, int item = enLogItemConfig, int mode = enLogModeError)
{
    // The filter is asked first, so a switched-off record costs no more than the text the caller
    // has already built. Some callers pass another item or mode, because not every finding is an
    // error.
    if (QLuLogHandler::boLogEnabled(item, mode))
        QLuLogger::log(rec.file(), line, rec.function(), item, mode, QLuString(text));
}

// Appends one entry to the dump record, for example u8:GuiPos=0x03, with a blank before it unless
// the record is still empty. The readers call it after the stream check, so a missing field shows
// up with its replacement value.
void dumpField(QLuLogger& rec, const QString& prefix, const char* name, const QString& valueText)
{
    rec.addSeparatorIfNotEmpty(' ');
    rec.addText(prefix + nameText(name) + QLatin1Char('=') + valueText);
}

// Value and limit share one type, so a signed pair is compared signed: -1 is less than 0 here,
// whereas its bit pattern taken as unsigned would be the largest value.
template <typename T> bool compare(T value, T limit, enCfgCheck_t check)
{
    switch (check) {
    case enCfgCheckEqual:
        return value == limit;
    case enCfgCheckGreater:
        return value > limit;
    case enCfgCheckGreaterEqual:
        return value >= limit;
    case enCfgCheckLess:
        return value < limit;
    case enCfgCheckLessEqual:
        return value <= limit;
    case enCfgCheckNotEqual:
        return value != limit;
    }
    // A check outside the enumeration accepts the value, so checkValue returns before it asks for
    // a text.
    return true;
}

// The placeholders are filled in the order name, limit, value. The text for "not equal" has no %3,
// since a value that fails that check is the limit itself; checkValue has to leave out the third
// argument to match.
const char* checkText(enCfgCheck_t check)
{
    switch (check) {
    case enCfgCheckEqual:
        return "WRONG CONFIG: Wert %1 sollte %2 sein, ist aber %3";
    case enCfgCheckGreater:
        return "WRONG CONFIG: Wert %1 sollte groesser %2 sein, ist aber %3";
    case enCfgCheckGreaterEqual:
        return "WRONG CONFIG: Wert %1 sollte groesser gleich %2 sein, ist aber %3";
    case enCfgCheckLess:
        return "WRONG CONFIG: Wert %1 sollte kleiner %2 sein, ist aber %3";
    case enCfgCheckLessEqual:
        return "WRONG CONFIG: Wert %1 sollte kleiner gleich  %2 sein, ist aber %3";
    case enCfgCheckNotEqual:
        return "WRONG CONFIG: Wert %1 sollte ungleich %2 sein, ist er aber";
    }
    return "";
}

// Answers whether the value passes and logs the reason if not. With DevCfgSize read as 3, limit 5
// and "greater or equal", the record says that DevCfgSize should be at least 5 but is 3. The value
// itself is not changed; what to do with a bad one is up to the caller.
template <typename T>
bool checkValue(const QLuLogger& rec, int line, const char* name, T value, T limit, enCfgCheck_t check)
{
    if (compare(value, limit, check))
        return true;
    QString text = QString::fromLatin1(checkText(check)).arg(nameText(name)).arg(limit);
    if (check != enCfgCheckNotEqual)
        text = text.arg(value);
    logAt(rec, line, text);
    return false;
}
}

// Has to be asked after a read and before the value is used. QDataStream keeps its first error
// until the status is reset, so once one field lies behind the end, the fields read after it from
// the same stream are reported as missing too.
bool QLuBasicModel::boStreamGood(QLuLogger& rec, int line, const char* name, QDataStream& s) const
{
    if (s.status() == QDataStream::Ok)
        return true;
    // A short record must not hand on the stream's fill values as configuration.
    logAt(rec, line, QStringLiteral("WRONG CONFIG: Wert %1 fehlt (Konfiguration zu kurz)").arg(nameText(name)));
    return false;
}

// Reads the function code that identifies the record. An expected code of 0 accepts any code. On a
// mismatch out still holds the code that was read, so the caller must go by the return value.
// Without a name the dump shows the class name of the actual model, as metaObject is virtual.
bool QLuBasicModel::CfgGetAppId(QLuLogger& rec, int line, const char* name, QDataStream& s, FunctionCode_t& out,
                                FunctionCode_t expected) const
{
    s >> out;
    bool boGood = boStreamGood(rec, line, name, s);
    if (!boGood)
        out = 0;
    rec.addSeparatorIfNotEmpty(' ');
    rec.addText(QStringLiteral("create Model:")
                + (name ? QString::fromLatin1(name) : QString::fromLatin1(metaObject()->className()))
                + QStringLiteral("=0x") + hexText(out, 4));
    // A missing code has already been logged and set to 0; comparing it as well would add a
    // second, misleading error for the same field.
    if (boGood && expected != 0 && out != expected) {
        logAt(rec, line,
              QStringLiteral("WRONG CONFIG: Application-Id ist 0x%1 (erwartet 0x%2)")
                  .arg(hexText(out, 4), hexText(expected, 4)));
        boGood = false;
    }
    return boGood;
}

// Out of range falls back to the neutral scheme and answers false, so out holds a usable scheme
// even when the result is ignored. The dump shows the raw number from before this replacement.
bool QLuBasicModel::CfgGetColorScheme(QLuLogger& rec, int line, const char* name, QDataStream& s,
                                      enColorScheme_t& out) const
{
    u8_t raw = 0;
    s >> raw;
    bool boGood = boStreamGood(rec, line, name, s);
    if (!boGood)
        raw = 0;
    rec.addSeparatorIfNotEmpty(' ');
    rec.addText(QStringLiteral("Color=") + QString::number(raw));
    // Must come before the cast below, because the enumeration would otherwise take on a value
    // that has no scheme.
    if (raw > enColorSchemeBlinds) {
        logAt(rec, line, QStringLiteral("WRONG CONFIG: ungueltiger Wert (%1) fuer Color Schema").arg(raw));
        raw = enColorSchemeNeutral;
        boGood = false;
    }
    out = enColorScheme_t(raw);
    return boGood;
}

// Icon ids are dumped in decimal, and no range is checked here: the only failure is a record that
// is too short, which gives 0.
bool QLuBasicModel::CfgGetPix(QLuLogger& rec, int line, const char* name, QDataStream& s, IconId_t& out) const
{
    s >> out;
    const bool boGood = boStreamGood(rec, line, name, s);
    if (!boGood)
        out = 0;
    dumpField(rec, QStringLiteral("Pix:"), name, QString::number(out));
    return boGood;
}

// The id is only read, not looked up, so a good answer does not mean that a model with this id
// exists.
bool QLuBasicModel::CfgGetGuiId(QLuLogger& rec, int line, const char* name, QDataStream& s, GuiId_t& out) const
{
    s >> out;
    const bool boGood = boStreamGood(rec, line, name, s);
    if (!boGood)
        out = 0;
    dumpField(rec, QStringLiteral("Id:"), name, QString::number(out));
    return boGood;
}

// Common reader behind the integer fields. The number of bytes decides how far the stream moves:
// 1, 2, and for anything else 4. The result is zero-extended into 32 bits, so signed callers must
// narrow it to the field's width before converting: the byte 0xFE arrives as 0x000000FE and
// becomes -2 only through u8_t and i8_t.
bool QLuBasicModel::CfgGetHex(QLuLogger& rec, int line, const char* name, const char* prefix, QDataStream& s,
                              u32_t& out, int bytes, bool boSecret) const
{
    out = 0;
    if (bytes == 1) {
        u8_t v = 0;
        s >> v;
        out = v;
    } else if (bytes == 2) {
        u16_t v = 0;
        s >> v;
        out = v;
    } else {
        s >> out;
    }
    const bool boGood = boStreamGood(rec, line, name, s);
    if (!boGood)
        out = 0;
    // A secret field is dumped with one star per hex digit, so two bytes give 0x****. The width
    // stays visible, the value does not.
    dumpField(rec, QString::fromLatin1(prefix), name,
              QStringLiteral("0x") + (boSecret ? QString(2 * bytes, QLatin1Char('*')) : hexText(out, 2 * bytes)));
    return boGood;
}

bool QLuBasicModel::CfgGetU8(QLuLogger& rec, int line, const char* name, QDataStream& s, u8_t& out) const
{
    u32_t raw;
    const bool boGood = CfgGetHex(rec, line, name, "u8:", s, raw, 1);
    out = u8_t(raw);
    return boGood;
}

// Narrowing to u8_t first keeps just the field's byte, which is then read as signed: 0xFF gives
// -1, though the dump shows it as 0xff.
bool QLuBasicModel::CfgGetI8(QLuLogger& rec, int line, const char* name, QDataStream& s, i8_t& out) const
{
    u32_t raw;
    const bool boGood = CfgGetHex(rec, line, name, "u8:", s, raw, 1);
    out = i8_t(u8_t(raw));
    return boGood;
}

bool QLuBasicModel::CfgGetU16(QLuLogger& rec, int line, const char* name, QDataStream& s, u16_t& out) const
{
    u32_t raw;
    const bool boGood = CfgGetHex(rec, line, name, "u16:", s, raw, 2);
    out = u16_t(raw);
    return boGood;
}

// There is no checked variant, and the value should not be passed to CfgCheckU32 either: its error
// record prints the value in clear and would defeat the hiding.
bool QLuBasicModel::CfgGetU16Secret(QLuLogger& rec, int line, const char* name, QDataStream& s, u16_t& out) const
{
    u32_t raw;
    const bool boGood = CfgGetHex(rec, line, name, "u16:", s, raw, 2, true);
    out = u16_t(raw);
    return boGood;
}

bool QLuBasicModel::CfgGetI16(QLuLogger& rec, int line, const char* name, QDataStream& s, i16_t& out) const
{
    u32_t raw;
    const bool boGood = CfgGetHex(rec, line, name, "u16:", s, raw, 2);
    out = i16_t(u16_t(raw));
    return boGood;
}

// The field is as wide as the common reader's result, so it goes straight into out without
// narrowing.
bool QLuBasicModel::CfgGetU32(QLuLogger& rec, int line, const char* name, QDataStream& s, u32_t& out) const
{
    return CfgGetHex(rec, line, name, "u32:", s, out, 4);
}

bool QLuBasicModel::CfgGetFloat(QLuLogger& rec, int line, const char* name, QDataStream& s, float& out) const
{
    // QDataStream reads a float as 8 bytes while its precision is set to double, which is its
    // default in current Qt. The field has 4 bytes, so without the switch this read would swallow
    // the next field and shift everything behind it. The caller's setting is restored before the
    // status is checked.
    const QDataStream::FloatingPointPrecision precision = s.floatingPointPrecision();
    s.setFloatingPointPrecision(QDataStream::SinglePrecision);
    s >> out;
    s.setFloatingPointPrecision(precision);
    const bool boGood = boStreamGood(rec, line, name, s);
    if (!boGood)
        out = 0.0f;
    dumpField(rec, QStringLiteral("float:"), name, QLatin1Char(',') + QString::number(out, 'g', 6));
    return boGood;
}

// The range is checked only if the field was present, so a short record yields one error instead
// of two. A value that fails the range check stays in out: with limit 5 and "greater or equal", a
// 3 gives false and out is 3.
bool QLuBasicModel::CfgGetU8Checked(QLuLogger& rec, int line, const char* name, QDataStream& s, u8_t& out, u8_t limit,
                                    enCfgCheck_t check) const
{
    return CfgGetU8(rec, line, name, s, out) && CfgCheckU32(rec, line, name, out, limit, check);
}

bool QLuBasicModel::CfgGetU16Checked(QLuLogger& rec, int line, const char* name, QDataStream& s, u16_t& out,
                                     u16_t limit, enCfgCheck_t check) const
{
    return CfgGetU16(rec, line, name, s, out) && CfgCheckU32(rec, line, name, out, limit, check);
}

bool QLuBasicModel::CfgGetU32Checked(QLuLogger& rec, int line, const char* name, QDataStream& s, u32_t& out,
                                     u32_t limit, enCfgCheck_t check) const
{
    return CfgGetU32(rec, line, name, s, out) && CfgCheckU32(rec, line, name, out, limit, check);
}

// Converts before the check so that the comparison is signed. The byte 0xFF is -1 and fails
// "greater or equal 0", while as an unsigned number it would be 255 and pass.
bool QLuBasicModel::CfgGetI8Checked(QLuLogger& rec, int line, const char* name, QDataStream& s, i8_t& out, i8_t limit,
                                    enCfgCheck_t check) const
{
    u32_t raw;
    const bool boGood = CfgGetHex(rec, line, name, "i8:", s, raw, 1);
    out = i8_t(u8_t(raw));
    return boGood && CfgCheckI32(rec, line, name, out, limit, check);
}

// The same order as for 8 bits: read two bytes, narrow, make signed, then compare. 0xFFFE is
// compared as -2, not as 65534.
bool QLuBasicModel::CfgGetI16Checked(QLuLogger& rec, int line, const char* name, QDataStream& s, i16_t& out,
                                     i16_t limit, enCfgCheck_t check) const
{
    u32_t raw;
    const bool boGood = CfgGetHex(rec, line, name, "i16:", s, raw, 2);
    out = i16_t(u16_t(raw));
    return boGood && CfgCheckI32(rec, line, name, out, limit, check);
}

// No narrowing is needed, because the raw value already has the field's full width.
bool QLuBasicModel::CfgGetI32Checked(QLuLogger& rec, int line, const char* name, QDataStream& s, i32_t& out,
                                     i32_t limit, enCfgCheck_t check) const
{
    u32_t raw;
    const bool boGood = CfgGetHex(rec, line, name, "i32:", s, raw, 4);
    out = i32_t(raw);
    return boGood && CfgCheckI32(rec, line, name, out, limit, check);
}

// Also usable for a value that was read earlier, for example when its limit depends on a later
// field. Narrower unsigned values widen to 32 bits without changing.
bool QLuBasicModel::CfgCheckU32(QLuLogger& rec, int line, const char* name, u32_t value, u32_t limit,
                                enCfgCheck_t check) const
{
    return checkValue(rec, line, name, value, limit, check);
}

bool QLuBasicModel::CfgCheckI32(QLuLogger& rec, int line, const char* name, i32_t value, i32_t limit,
                                enCfgCheck_t check) const
{
    return checkValue(rec, line, name, value, limit, check);
}

// Reads the place of a text in the text block. Whatever is wrong, out becomes 0xFFFF, which
// textFromConfig takes as "no text", so a bad offset is not followed. With a maximum of 0x0010,
// 0x0008 is accepted, 0x0012 is too large and 0x0007 is odd.
bool QLuBasicModel::CfgGetOffset(QLuLogger& rec, int line, const char* name, QDataStream& s, u16_t& out,
                                 u16_t maxOffset) const
{
    enum : u16_t { cNoText = 0xFFFF };
    u16_t raw = 0;
    s >> raw;
    bool boGood = boStreamGood(rec, line, name, s);
    if (!boGood)
        raw = cNoText;
    dumpField(rec, QStringLiteral("Offset:"), name, QString::number(raw));
    if (!boGood) {
        out = cNoText;
        return false;
    }
    if (raw > maxOffset) {
        logAt(rec, line,
              QStringLiteral("WRONG CONFIG: Offset '%1' (0x%2) groesser als Max (0x%3)")
                  .arg(nameText(name), hexText(raw, 4), hexText(maxOffset, 4)));
        boGood = false;
    } else if (raw % 2 != 0) {
        logAt(rec, line, QStringLiteral("WRONG CONFIG: Offset '%1' ungerade %2").arg(nameText(name), hexText(raw, 4)));
        boGood = false;
    }
    out = boGood ? raw : u16_t(cNoText);
    return boGood;
}

// Reads the header that places a function in the tree. endPos is the position behind the size
// field plus the size: if the stream stands at 12 after the size and the size is 9, endPos is 21.
// It is set even when the size is refused; the identity fields are then left unread and stay 0.
bool QLuBasicModel::CfgGetDevCfg(QLuLogger& rec, int line, QDataStream& s, int& endPos, u16_t& size, GuiId_t& gui,
                                 GuiId_t& parentGui, u8_t& pos, u16_t channel) const
{
    bool boGood = CfgGetU16Checked(rec, line, "DevCfgSize", s, size, 5, enCfgCheckGreaterEqual);
    endPos = int(s.device()->pos()) + size;
    gui = 0;
    parentGui = 0;
    pos = 0;
    if (boGood) {
        boGood = CfgGetGuiId(rec, line, "Gui", s, gui);
        // The read stands to the left of the && so that it runs even after a failed field;
        // swapped, it would be skipped and the field would be absent from the dump.
        boGood = CfgGetGuiId(rec, line, "ParentGui", s, parentGui) && boGood;
        boGood = CfgGetU8(rec, line, "GuiPos", s, pos) && boGood;
    }
    // The bus access unit's own functions sit at the top of the tree.
    if ((channel == 5 || channel == 7) && (parentGui != 0 || pos != 0)) {
        logAt(rec, line,
              QStringLiteral("WARNING: Channel: 0x%1, ParentGuiId: %2 und GuiPos: %3 sollten auf 0 gesetzt sein!")
                  .arg(hexText(channel, 4))
                  .arg(parentGui)
                  .arg(pos),
              enLogItemModel, enLogModeWarning);
        parentGui = 0;
        pos = 0;
    }
    return boGood;
}

// The variant for records that carry only the GUI id, hence the smaller minimum size. endPos is
// counted from behind the size field here too.
bool QLuBasicModel::CfgGetDevCfgShort(QLuLogger& rec, int line, QDataStream& s, int& endPos, u16_t& size,
                                      GuiId_t& gui) const
{
    bool boGood = CfgGetU16Checked(rec, line, "DevCfgSize", s, size, 2, enCfgCheckGreaterEqual);
    endPos = int(s.device()->pos()) + size;
    gui = 0;
    if (boGood)
        boGood = CfgGetGuiId(rec, line, "Gui", s, gui);
    return boGood;
}

// Decodes UTF-16 text from the offset up to a zero unit or the end of the block. With offset
// 0xFFFF out is left untouched, so a default set by the caller survives; an offset behind the end
// of the block gives an empty text instead.
void QLuBasicModel::textFromConfig(QString& out, const QByteArray& textBlock, u16_t offset)
{
    if (offset == 0xFFFF)
        return;
    const QByteArray bytes = offset < textBlock.size() ? textBlock.mid(offset) : QByteArray();
    bool boBigEndian = false;
    if (bytes.size() >= 2) {
        const u8_t b0 = u8_t(bytes.at(0));
        const u8_t b1 = u8_t(bytes.at(1));
        if (b0 == 0xFE && b1 == 0xFF)
            boBigEndian = true;
        else if (b0 == 0xFF && b1 == 0xFE)
            boBigEndian = false;
        else
            boBigEndian = b0 == 0;
    }
    QString text;
    // The condition asks for a whole pair, so a single byte left over at the end is ignored rather
    // than read past.
    for (int i = 0; i + 1 < bytes.size(); i += 2) {
        const u8_t b0 = u8_t(bytes.at(i));
        const u8_t b1 = u8_t(bytes.at(i + 1));
        const char16_t unit = boBigEndian ? char16_t((b0 << 8) | b1) : char16_t((b1 << 8) | b0);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    // Read in the detected order, either mark comes out as U+FEFF. Left in, it would be an
    // invisible first character and count towards the length.
    if (!text.isEmpty() && (text.at(0) == QChar(0xFEFF) || text.at(0) == QChar(0xFFFE)))
        text.remove(0, 1);
    out = text;
}

// Returns true even for a text that was cut, so a text that is too long is logged but does not
// make the configuration bad. Length is counted in UTF-16 units. With offset 0xFFFF it is the
// caller's existing text that is checked and dumped.
bool QLuBasicModel::CfgGetTxt(QLuLogger& rec, int line, const char* name, const QByteArray& textBlock, u16_t offset,
                              QString& out, int maxLength) const
{
    textFromConfig(out, textBlock, offset);
    if (out.size() > maxLength) {
        logAt(rec, line,
              QStringLiteral("WRONG CONFIG: String %1 zu lang (%2 Zeichen; Max: %3); String abgeschnitten")
                  .arg(nameText(name))
                  .arg(out.size())
                  .arg(maxLength));
        out.truncate(maxLength);
    }
    dumpField(rec, QStringLiteral("Txt:"), name, QLatin1Char('\'') + out + QLatin1Char('\''));
    return true;
}

// pRaw must not be null. Each case sets out first and then judges the range, so out has the right
// type even when the answer is false: 0x105 for an unsigned byte gives 5 and false. Most range
// findings only note their text and are logged together at the end, as warnings.
bool QLuBasicModel::CfgCheckDptValue(QLuLogger& rec, int line, const char* name, const i32_t* pRaw, QVariant& out,
                                     DPTTyp_t typ) const
{
    const u32_t raw = u32_t(*pRaw);
    const QString field = name ? QString::fromLatin1(name) : QString();
    const u32_t high8 = raw >> 8;
    const u32_t high16 = raw >> 16;
    const char* pRangeText = nullptr;
    switch (typ) {
    case eDPT_u8_t:
        out = QVariant(uint(raw & 0xFF));
        if (high8 != 0)
            pRangeText = "WRONG CONFIG: %1: type is DPT_Value_1_UCount but value is 0x%2";
        break;
    case eDPT_i8_t:
        out = QVariant(int(i8_t(u8_t(raw))));
        // A negative number may arrive zero-extended from a one-byte field or sign-extended from a
        // four-byte one, so upper bits of all zeros or all ones are both accepted: 0x000000FE and
        // 0xFFFFFFFE each give -2.
        if (high8 != 0 && high8 != 0xFFFFFF)
            pRangeText = "Warning: %1: type is DPT_Value_1_Count but value is 0x%2";
        break;
    case eDPT_KNX_Float:
        out = QVariant(decodeKnxFloat(u16_t(raw)));
        break;
    case eDPT_u16_t:
        out = QVariant(uint(raw & 0xFFFF));
        if (high16 != 0)
            pRangeText = "WRONG CONFIG: %1: type is DPT_Value_2_UCount but value is 0x%2";
        break;
    case eDPT_i16_t:
        out = QVariant(int(i16_t(u16_t(raw))));
        // The same rule for 16 bits: 0x0000FFFE and 0xFFFFFFFE both give -2, while 0x00010000 is
        // reported and gives 0.
        if (high16 != 0 && high16 != 0xFFFF)
            pRangeText = "Warning: %1: type is DPT_Value_2_Count but value is 0x%2";
        break;
    case eDPT_Float: {
        float f;
        // The raw number is the bit pattern of the float, not its value, so the bytes are copied:
        // 0x3FC00000 becomes 1.5. An ordinary conversion would yield about 1.07e9.
        std::memcpy(&f, &raw, sizeof f);
        out = QVariant(double(f));
        break;
    }
    case eDPT_u32_t:
        out = QVariant(uint(raw));
        break;
    case eDPT_i32_t:
        out = QVariant(int(*pRaw));
        break;
    case eDPT_Switch:
        out = QVariant(raw != 0);
        // Anything but 0 counts as on, so 2 is handed out as true but still refused. It is logged
        // here because its text shows the number in decimal.
        if (raw > 1) {
            logAt(rec, line,
                  QStringLiteral("WRONG CONFIG: %1: type is DPT_Switch but value %2 (only 0, 1 allowed)")
                      .arg(field)
                      .arg(raw),
                  enLogItemConfig, enLogModeWarning);
            return false;
        }
        break;
    case eDPT_Scaling:
        out = QVariant(uint(raw & 0xFF));
        if (high8 != 0)
            pRangeText = "WRONG CONFIG: %1: type is eDPT_Scaling but value is 0x%2";
        break;
    case eDPT_Scene_Control:
        out = QVariant(uint(raw & 0xFF));
        // Only the width is cut, not the limit of 63 enforced: 64 is handed out as 64 together
        // with the answer false.
        if (high8 != 0 || (raw & 0xFF) > 63)
            pRangeText = "WRONG CONFIG: %1: type is eDPT_Scene_Control but value is 0x%2";
        break;
    default:
        // An unhandled type still leaves a defined value in out, and the answer is false whatever
        // the raw value was.
        out = QVariant(0);
        logAt(rec, line, QStringLiteral("WRONG DPT type %1 (%2)").arg(int(typ)).arg(field));
        return false;
    }
    if (!pRangeText)
        return true;
    logAt(rec, line, QString::fromLatin1(pRangeText).arg(field, hexText(raw, 8)), enLogItemConfig, enLogModeWarning);
    return false;
}

// bytes is the width of the field in the record, typ the type of the data point, and the two may
// differ. The field is zero-extended and then judged by CfgCheckDptValue.
bool QLuBasicModel::CfgGetDptValue(QLuLogger& rec, int line, const char* name, QDataStream& s, QVariant& out,
                                   DPTTyp_t typ, int bytes) const
{
    u32_t raw = 0;
    if (bytes == 1) {
        u8_t u8 = 0;
        s >> u8;
        raw = u8;
    } else if (bytes == 2) {
        u16_t u16 = 0;
        s >> u16;
        raw = u16;
    } else {
        s >> raw;
    }
    const bool boGood = boStreamGood(rec, line, name, s);
    if (!boGood)
        raw = 0;
    const i32_t value = i32_t(raw);
    // Runs for a missing field too, with raw 0, so that out gets a value of the proper type;
    // boGood still makes the answer false.
    const bool boFits = CfgCheckDptValue(rec, line, name, &value, out, typ);
    return boGood && boFits;
}

// Four bytes can hold the sign-extended form of a narrower negative number, and a full 32-bit
// value or float.
bool QLuBasicModel::CfgGetDptValueI32(QLuLogger& rec, int line, const char* name, QDataStream& s, QVariant& out,
                                      DPTTyp_t typ) const
{
    return CfgGetDptValue(rec, line, name, s, out, typ, 4);
}

bool QLuBasicModel::CfgGetDptValueU16(QLuLogger& rec, int line, const char* name, QDataStream& s, QVariant& out,
                                      DPTTyp_t typ) const
{
    return CfgGetDptValue(rec, line, name, s, out, typ, 2);
}

// One byte is not sign-extended, so for a 16-bit signed type 0xFE means 254, not -2. The narrower
// limits still apply: 2 is refused for a switch and 64 for a scene.
bool QLuBasicModel::CfgGetDptValueU8(QLuLogger& rec, int line, const char* name, QDataStream& s, QVariant& out,
                                     DPTTyp_t typ) const
{
    return CfgGetDptValue(rec, line, name, s, out, typ, 1);
}
