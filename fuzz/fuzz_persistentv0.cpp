// A persistent-data file of the old format, converted by the model handler's persistent
// store: the line reader, the INI value rules, the record checks and the converters. Half
// the inputs are the file as it stands; the other half are one block of a converter's key
// and type name around the input's bytes, so that the converters' record readers are
// reached at once.
#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "FuzzSupport.h"
#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuPersistentStore.h"
#include "util/LuSettings.h"

namespace {
QTemporaryDir* s_pDir = nullptr;

struct sRow_t
{
    const char* pKey;
    const char* pTypeName;
};
const sRow_t s_rows[] = {
    {"SystemSettings", "QLuSystemModel::sPersistentConfig_t"},
    {"SequenzAktor", "QLuSequenzAktorModel::sPersistentConfig_t"},
    {"AlarmClock", "QLuAlarmClockModel::sPersistentConfig_t"},
    {"1_QLuSzenenAktorModel_2_3", "QLuSzenenAktorModel::sPersistentConfig_t"},
    {"1_QLuWochenUhrModel_2_3", "QLuWochenUhrModel::sPersistentConfig_t"},
    {"1_QLuActuatorSetupModel_2_3", "QLuActuatorSetupModel::sPersistentConfig_t"},
};

// One line as the old settings object wrote it, every byte of the value escaped.
QByteArray v0Line(const sRow_t& row, const QByteArray& record)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    const QByteArray name(row.pTypeName);
    stream << quint32(127) << quint32(name.size() + 1);
    stream.writeRawData(name.constData(), int(name.size()) + 1);
    stream.writeRawData(record.constData(), int(record.size()));
    QByteArray line = QByteArray(row.pKey) + "=@Variant(";
    for (const char c : bytes)
        line += '\\' + QByteArray::number(uchar(c), 8);
    return line + ")\n";
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_persistentv0";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    initFuzzFiles();
    // The converters that the families register with the handler's table.
    registerFunctionFamilies();
    s_pDir = new QTemporaryDir;
    setPersistentFolder(s_pDir->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), int(size - 1));
    QByteArray file("[persistent]\n");
    if (data[0] & 0x80)
        file += v0Line(s_rows[data[0] % (sizeof(s_rows) / sizeof(s_rows[0]))], rest);
    else
        file += rest;
    {
        QFile out(strGetPersistentPath());
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            return 0;
    }
    resetPersistentSettings();
    QLuPersistentStore store;
    store.readAllPersistentSettings();
    resetPersistentSettings();
    // The converted file and the kept old one go: every input starts from an empty folder.
    QDir dir(s_pDir->path());
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(entry);
    return 0;
}
