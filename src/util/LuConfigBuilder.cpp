#include "util/LuConfigBuilder.h"

#include <QDataStream>
#include <QStringEncoder>

#include <algorithm>

#include "util/LuLogger.h"

QLuConfigBuilder::QLuConfigBuilder(int textMode, u8_t reverseOrder, u16_t devCfgSize)
    : m_iTextMode(textMode)
    , m_u8ReverseOrder(reverseOrder)
    , m_u16DevCfgSize(devCfgSize)
{ }

QLuConfigBuilder::~QLuConfigBuilder() = default;

u16_t QLuConfigBuilder::u16TextSize(const QString& text) const
{
    return u16_t(2 * text.size() + 2 + (boWithBom() ? 2 : 0));
}

void QLuConfigBuilder::calcOffsets(u16_t* const offsets[], const QString* const texts[], int slotCount, int count) const
{
    Q_ASSERT(count >= 1 && count <= slotCount);
    if (!boReverseOrder()) {
        *offsets[0] = 0;
        for (int k = 1; k < slotCount; ++k)
            *offsets[k] = u16_t(*offsets[k - 1] + u16TextSize(*texts[k - 1]));
        return;
    }
    for (int k = count; k < slotCount; ++k)
        *offsets[k] = 0;
    *offsets[count - 1] = 0;
    for (int k = count - 2; k >= 0; --k)
        *offsets[k] = u16_t(*offsets[k + 1] + u16TextSize(*texts[k + 1]));
}

void QLuConfigBuilder::calcTxtOffsets(u16_t& o1, const QString& t1, u16_t& o2, const QString& t2) const
{
    const QString filler = QStringLiteral("dummy");
    u16_t unused[8];
    calcTxtOffsets(o1, t1, o2, t2, unused[0], filler, unused[1], filler, unused[2], filler, unused[3], filler,
                   unused[4], filler, unused[5], filler, unused[6], filler, unused[7], filler, 2);
}

void QLuConfigBuilder::calcTxtOffsets(u16_t& o1, const QString& t1, u16_t& o2, const QString& t2, u16_t& o3,
                                      const QString& t3) const
{
    const QString filler;
    u16_t unused[7];
    calcTxtOffsets(o1, t1, o2, t2, o3, t3, unused[0], filler, unused[1], filler, unused[2], filler, unused[3], filler,
                   unused[4], filler, unused[5], filler, unused[6], filler, 3);
}

void QLuConfigBuilder::calcTxtOffsets(u16_t& o1, const QString& t1, u16_t& o2, const QString& t2, u16_t& o3,
                                      const QString& t3, u16_t& o4, const QString& t4) const
{
    const QString filler;
    u16_t unused[6];
    calcTxtOffsets(o1, t1, o2, t2, o3, t3, o4, t4, unused[0], filler, unused[1], filler, unused[2], filler, unused[3],
                   filler, unused[4], filler, unused[5], filler, 4);
}

void QLuConfigBuilder::calcTxtOffsets(u16_t& o1, const QString& t1, u16_t& o2, const QString& t2, u16_t& o3,
                                      const QString& t3, u16_t& o4, const QString& t4, u16_t& o5, const QString& t5,
                                      u16_t& o6, const QString& t6) const
{
    const QString filler;
    u16_t unused[4];
    calcTxtOffsets(o1, t1, o2, t2, o3, t3, o4, t4, o5, t5, o6, t6, unused[0], filler, unused[1], filler, unused[2],
                   filler, unused[3], filler, 6);
}

void QLuConfigBuilder::calcTxtOffsets(u16_t& o1, const QString& t1, u16_t& o2, const QString& t2, u16_t& o3,
                                      const QString& t3, u16_t& o4, const QString& t4, u16_t& o5, const QString& t5,
                                      u16_t& o6, const QString& t6, u16_t& o7, const QString& t7) const
{
    const QString filler;
    u16_t unused[3];
    calcTxtOffsets(o1, t1, o2, t2, o3, t3, o4, t4, o5, t5, o6, t6, o7, t7, unused[0], filler, unused[1], filler,
                   unused[2], filler, 7);
}

void QLuConfigBuilder::calcTxtOffsets(u16_t& o1, const QString& t1, u16_t& o2, const QString& t2, u16_t& o3,
                                      const QString& t3, u16_t& o4, const QString& t4, u16_t& o5, const QString& t5,
                                      u16_t& o6, const QString& t6, u16_t& o7, const QString& t7, u16_t& o8,
                                      const QString& t8, u16_t& o9, const QString& t9, u16_t& o10, const QString& t10,
                                      int count) const
{
    u16_t* const offsets[] = {&o1, &o2, &o3, &o4, &o5, &o6, &o7, &o8, &o9, &o10};
    const QString* const texts[] = {&t1, &t2, &t3, &t4, &t5, &t6, &t7, &t8, &t9, &t10};
    calcOffsets(offsets, texts, 10, count);
}

void QLuConfigBuilder::calcTxtOffsets(u16_t& o1, const QString& t1, u16_t& o2, const QString& t2, u16_t& o3,
                                      const QString& t3, u16_t& o4, const QString& t4, u16_t& o5, const QString& t5,
                                      u16_t& o6, const QString& t6, u16_t& o7, const QString& t7, u16_t& o8,
                                      const QString& t8, u16_t& o9, const QString& t9, u16_t& o10, const QString& t10,
                                      u16_t& o11, const QString& t11, u16_t& o12, const QString& t12, u16_t& o13,
                                      const QString& t13, u16_t& o14, const QString& t14, u16_t& o15,
                                      const QString& t15, u16_t& o16, const QString& t16, u16_t& o17,
                                      const QString& t17, u16_t& o18, const QString& t18, u16_t& o19,
                                      const QString& t19, u16_t& o20, const QString& t20, int count) const
{
    u16_t* const offsets[] = {&o1,  &o2,  &o3,  &o4,  &o5,  &o6,  &o7,  &o8,  &o9,  &o10,
                              &o11, &o12, &o13, &o14, &o15, &o16, &o17, &o18, &o19, &o20};
    const QString* const texts[] = {&t1,  &t2,  &t3,  &t4,  &t5,  &t6,  &t7,  &t8,  &t9,  &t10,
                                    &t11, &t12, &t13, &t14, &t15, &t16, &t17, &t18, &t19, &t20};
    calcOffsets(offsets, texts, 20, count);
}

void QLuConfigBuilder::calcTxtOffsetList(QList<u16_t>& offsets, const QStringList& texts) const
{
    offsets.clear();
    const int count = int(texts.size());
    offsets.resize(count);
    if (boReverseOrder()) {
        for (int i = count - 1; i >= 0; --i)
            offsets[i] = i == count - 1 ? 0 : u16_t(offsets[i + 1] + u16TextSize(texts[i + 1]));
    } else {
        for (int i = 0; i < count; ++i)
            offsets[i] = i == 0 ? 0 : u16_t(offsets[i - 1] + u16TextSize(texts[i - 1]));
    }
}

void QLuConfigBuilder::writeText(QDataStream& stream, const QString& text, QLuLogger* pRecord) const
{
    QStringEncoder encoder(boLittleEndian() ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    const QByteArray encoded = encoder.encode(text);
    const bool boHasBom = encoded.size() >= 2
        && ((u8_t(encoded[0]) == 0xFE && u8_t(encoded[1]) == 0xFF)
            || (u8_t(encoded[0]) == 0xFF && u8_t(encoded[1]) == 0xFE));
    const bool boAddBom = boWithBom() && !boHasBom;
    if (boAddBom) {
        if (boLittleEndian())
            stream << u8_t(0xFF) << u8_t(0xFE);
        else
            stream << u8_t(0xFE) << u8_t(0xFF);
    }
    const int skip = (boHasBom && !boWithBom()) ? 2 : 0;
    const QByteArray data = encoded.mid(skip);
    stream.writeRawData(data.constData(), int(data.size()));
    stream << u16_t(0);

    if (!pRecord)
        return;
    QString log;
    if (boHasBom)
        log += QLatin1String(" hasBOM");
    if (boAddBom)
        log += QLatin1String(" addedBOM");
    log += QLatin1String(", data:");
    for (char byte : data)
        log += QStringLiteral(" %1").arg(uint(u8_t(byte)), 2, 16, QLatin1Char('0'));
    log += QStringLiteral(" (%1 bytes);").arg(data.size());
    pRecord->addText(log);
}

void QLuConfigBuilder::writeTxt(QDataStream& stream, const QString& text) const
{
    writeText(stream, text, nullptr);
}

void QLuConfigBuilder::writeTxtLog(QLuLogger& record, QDataStream& stream, const QString& text) const
{
    writeText(stream, text, &record);
}

void QLuConfigBuilder::writeTxts(QDataStream& stream, const QString& t1, const QString& t2) const
{
    const QString filler;
    writeTxts(stream, t1, t2, filler, filler, filler, filler, filler, filler, filler, filler, 2);
}

void QLuConfigBuilder::writeTxts(QDataStream& stream, const QString& t1, const QString& t2, const QString& t3) const
{
    const QString filler;
    writeTxts(stream, t1, t2, t3, filler, filler, filler, filler, filler, filler, filler, 3);
}

void QLuConfigBuilder::writeTxts(QDataStream& stream, const QString& t1, const QString& t2, const QString& t3,
                                 const QString& t4) const
{
    const QString filler;
    writeTxts(stream, t1, t2, t3, t4, filler, filler, filler, filler, filler, filler, 4);
}

void QLuConfigBuilder::writeTxts(QDataStream& stream, const QString& t1, const QString& t2, const QString& t3,
                                 const QString& t4, const QString& t5, const QString& t6, const QString& t7) const
{
    const QString filler;
    writeTxts(stream, t1, t2, t3, t4, t5, t6, t7, filler, filler, filler, 7);
}

QStringList QLuConfigBuilder::orderedTexts(const QStringList& texts) const
{
    QStringList ordered = texts;
    if (boReverseOrder())
        std::reverse(ordered.begin(), ordered.end());
    return ordered;
}

namespace {
QStringList firstTexts(const QString& t1, const QString& t2, const QString& t3, const QString& t4, const QString& t5,
                       const QString& t6, const QString& t7, const QString& t8, const QString& t9, const QString& t10,
                       int count)
{
    Q_ASSERT(count >= 1 && count <= 10);
    // The first text is always written.
    return QStringList{t1, t2, t3, t4, t5, t6, t7, t8, t9, t10}.mid(0, qMax(count, 1));
}
}

void QLuConfigBuilder::writeTxts(QDataStream& stream, const QString& t1, const QString& t2, const QString& t3,
                                 const QString& t4, const QString& t5, const QString& t6, const QString& t7,
                                 const QString& t8, const QString& t9, const QString& t10, int count) const
{
    for (const QString& text : orderedTexts(firstTexts(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, count)))
        writeText(stream, text, nullptr);
}

void QLuConfigBuilder::writeTxtsLog(QLuLogger& record, QDataStream& stream, const QString& t1, const QString& t2,
                                    const QString& t3, const QString& t4, const QString& t5, const QString& t6,
                                    const QString& t7, const QString& t8, const QString& t9, const QString& t10,
                                    int count) const
{
    writeTxtListLog(record, stream, firstTexts(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, count));
}

void QLuConfigBuilder::writeTxtListLog(QLuLogger& record, QDataStream& stream, const QStringList& texts) const
{
    record.addText(record.text().isEmpty() ? QStringLiteral("Txt(s):") : QStringLiteral(" Txt(s):"));
    for (const QString& text : orderedTexts(texts))
        writeText(stream, text, &record);
}
