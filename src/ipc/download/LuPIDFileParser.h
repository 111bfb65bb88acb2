#ifndef LUPIDFILEPARSER_H
#define LUPIDFILEPARSER_H

#include <QByteArray>
#include <QString>

#include "util/LuBasicTypes.h"

// The file header of a PID file: 22 bytes at offset 0, big-endian.
struct PidImageData
{
    u16_t usVersion = 0;
    u16_t usIndividualAddress = 0;
    u16_t usDomainAddress = 0;
    u16_t usMinMaskVersion = 0;
    u16_t usMaxMaskVersion = 0;
    u16_t usMemoryResources = 0;
    u32_t ulOffsetMemoryResources = 0;
    u16_t usPropertyValues = 0;
    u32_t ulOffsetPropertyValues = 0;
};

// The head of the user-application block (the compiled data of memory resource type 2).
struct PidUserAppHeader
{
    u32_t ulHeaderLength = 0;
    u32_t ulOffsetUserInit = 0;
    u32_t ulOffsetUserMain = 0;
    u32_t ulOffsetUserSave = 0;
    u32_t ulOffsetParams = 0;
    u32_t ulOffsetPropertyTable = 0;
    u32_t ulOffsetFunctionTable = 0;
};

// The one reader of PID files: the application image that the download loads into the bus
// access unit. A search returns the parser's own record member, valid until the next search of
// the same kind; each search moves the read position, so compiled data and property values are
// read with PID_GetUserData right after their search.
class QLuPIDFileParser
{
public:
    struct PidMemoryResource
    {
        u32_t ulMemResourceType = 0;
        u32_t ulBaseAddress = 0;
        u32_t ulDataLength = 0;
        u32_t ulOffsetCompiledData = 0;
        u32_t ulOffsetCompiledMask = 0;
        u16_t usFlags = 0;
        u16_t usCRC = 0;
    };
    struct PidPropertyValue
    {
        u16_t usObjectIndex = 0;
        u16_t usPropertyID = 0;
        u16_t usLength = 0;
    };

    QLuPIDFileParser();
    virtual ~QLuPIDFileParser();
    QLuPIDFileParser(const QLuPIDFileParser&) = delete;
    QLuPIDFileParser& operator=(const QLuPIDFileParser&) = delete;

    bool PID_Init(const QString& path);
    bool Read_sImageData();
    // Content already in memory; the caller keeps the bytes alive while the parser uses them.
    bool PID_InitFromData(const char* pData, u32_t length);
    const PidImageData* PID_GetImageData() const { return &m_sImageData; }
    void PID_Close();

    bool PID_GetData(u32_t offset, u16_t length, QByteArray& out);
    const PidPropertyValue* PID_SearchPropertyValue(u16_t objectIndex, u16_t propertyId, u16_t maxLength,
                                                    QByteArray& value);
    const PidMemoryResource* PID_SearchMemRessource(u32_t type);
    u16_t PID_GetCountGenericApps();
    QByteArray& GetNextGenericApp(QByteArray& params, u16_t& count, u16_t& remaining);
    bool PID_GetUserData(u16_t length, QByteArray& out);

    // The whole file checked before anything is sent to a unit: the header, the memory
    // resources of types 2, 3, 4 and 6 present, and every memory resource's compiled data and
    // every property-value record inside the file. False with the reason (for the log) when not.
    bool boCheckComplete(QString& reason);

private:
    // Replaces the content, with a new reader at its start, and parses its header.
    bool boLoad(const QByteArray& content);
    // The cursor moves only inside the content and only with a reader; reads stop at the end.
    bool boSeek(qint64 offset);
    void readAtCursor(qint64 length, QByteArray& out);

    PidImageData m_sImageData;
    PidPropertyValue m_sPropertyValue;
    PidMemoryResource m_sMemoryResource;
    PidUserAppHeader m_sUserAppHeader;
    QByteArray m_baPidData;
    // The reader: a read position in m_baPidData, absent before the first load and after PID_Close.
    bool m_boReader = false;
    qint64 m_iCursor = 0;
    u16_t m_usFunctionTableCount = 0;
    QByteArray m_baUserApp;
    u16_t m_usNextGenericApp = 0;
};

#endif
