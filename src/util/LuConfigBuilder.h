#ifndef LUCONFIGBUILDER_H
#define LUCONFIGBUILDER_H

#include <QList>
#include <QString>
#include <QStringList>

#include "util/LuBasicTypes.h"

class QDataStream;
class QLuLogger;

// Writes the text block and supplies the device block size of the configuration
// records the program builds for its own functions. One builder is shared by all
// records of a set; the program uses text mode 0 (big-endian UTF-16 with FE FF).
class QLuConfigBuilder
{
public:
    // Text modes: 0 big-endian with byte-order mark, 1 little-endian with mark,
    // 2 big-endian without, 3 little-endian without.
    QLuConfigBuilder(int textMode, u8_t reverseOrder, u16_t devCfgSize);
    ~QLuConfigBuilder();

    bool boReverseOrder() const { return m_u8ReverseOrder == 1; }
    bool boLittleEndian() const { return m_iTextMode == 1 || m_iTextMode == 3; }
    bool boWithBom() const { return m_iTextMode < 2; }
    u16_t u16GetDevCfgSize() const { return m_u16DevCfgSize; }
    void setDevCfgSize(u16_t size) { m_u16DevCfgSize = size; }

    // The single text of a record starts the text block.
    void getTextOffset(u16_t& offset) const { offset = 0; }

    void calcTxtOffsets(u16_t& o1, const QString& t1, u16_t& o2, const QString& t2) const;
    void calcTxtOffsets(u16_t& o1, const QString& t1, u16_t& o2, const QString& t2, u16_t& o3, const QString& t3) const;
    void calcTxtOffsets(u16_t& o1, const QString& t1, u16_t& o2, const QString& t2, u16_t& o3, const QString& t3,
                        u16_t& o4, const QString& t4) const;
    void calcTxtOffsets(u16_t& o1, const QString& t1, u16_t& o2, const QString& t2, u16_t& o3, const QString& t3,
                        u16_t& o4, const QString& t4, u16_t& o5, const QString& t5, u16_t& o6, const QString& t6) const;
    void calcTxtOffsets(u16_t& o1, const QString& t1, u16_t& o2, const QString& t2, u16_t& o3, const QString& t3,
                        u16_t& o4, const QString& t4, u16_t& o5, const QString& t5, u16_t& o6, const QString& t6,
                        u16_t& o7, const QString& t7) const;
    void calcTxtOffsets(u16_t& o1, const QString& t1, u16_t& o2, const QString& t2, u16_t& o3, const QString& t3,
                        u16_t& o4, const QString& t4, u16_t& o5, const QString& t5, u16_t& o6, const QString& t6,
                        u16_t& o7, const QString& t7, u16_t& o8, const QString& t8, u16_t& o9, const QString& t9,
                        u16_t& o10, const QString& t10, int count) const;
    void calcTxtOffsets(u16_t& o1, const QString& t1, u16_t& o2, const QString& t2, u16_t& o3, const QString& t3,
                        u16_t& o4, const QString& t4, u16_t& o5, const QString& t5, u16_t& o6, const QString& t6,
                        u16_t& o7, const QString& t7, u16_t& o8, const QString& t8, u16_t& o9, const QString& t9,
                        u16_t& o10, const QString& t10, u16_t& o11, const QString& t11, u16_t& o12, const QString& t12,
                        u16_t& o13, const QString& t13, u16_t& o14, const QString& t14, u16_t& o15, const QString& t15,
                        u16_t& o16, const QString& t16, u16_t& o17, const QString& t17, u16_t& o18, const QString& t18,
                        u16_t& o19, const QString& t19, u16_t& o20, const QString& t20, int count) const;
    void calcTxtOffsetList(QList<u16_t>& offsets, const QStringList& texts) const;

    void writeTxt(QDataStream& stream, const QString& text) const;
    void writeTxtLog(QLuLogger& record, QDataStream& stream, const QString& text) const;
    void writeTxts(QDataStream& stream, const QString& t1, const QString& t2) const;
    void writeTxts(QDataStream& stream, const QString& t1, const QString& t2, const QString& t3) const;
    void writeTxts(QDataStream& stream, const QString& t1, const QString& t2, const QString& t3,
                   const QString& t4) const;
    void writeTxts(QDataStream& stream, const QString& t1, const QString& t2, const QString& t3, const QString& t4,
                   const QString& t5, const QString& t6, const QString& t7) const;
    void writeTxts(QDataStream& stream, const QString& t1, const QString& t2, const QString& t3, const QString& t4,
                   const QString& t5, const QString& t6, const QString& t7, const QString& t8, const QString& t9,
                   const QString& t10, int count) const;
    void writeTxtsLog(QLuLogger& record, QDataStream& stream, const QString& t1, const QString& t2, const QString& t3,
                      const QString& t4, const QString& t5, const QString& t6, const QString& t7, const QString& t8,
                      const QString& t9, const QString& t10, int count) const;
    void writeTxtListLog(QLuLogger& record, QDataStream& stream, const QStringList& texts) const;

private:
    // Bytes one text takes in the text block, terminator and mark included.
    u16_t u16TextSize(const QString& text) const;
    void calcOffsets(u16_t* const offsets[], const QString* const texts[], int slotCount, int count) const;
    void writeText(QDataStream& stream, const QString& text, QLuLogger* pRecord) const;
    QStringList orderedTexts(const QStringList& texts) const;

    int m_iTextMode;
    u8_t m_u8ReverseOrder;
    u16_t m_u16DevCfgSize;
};

#endif
