#ifndef LUSYSTEMMODEL_H
#define LUSYSTEMMODEL_H

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstddef>

#include "LuBasicModel.h"

class QDataStream;
class QLuModelHandler;
class QSettings;

// The device itself: answers every system key (30000 and up), holds the device-wide
// settings and drives backlight and buzzer. The model handler owns the one instance and
// never registers it; it has no device block of its own.
class QLuSystemModel : public QLuBasicModel
{
    Q_OBJECT
public:
    QLuSystemModel(QLuModelHandler* pHandler, const QByteArray& config, u16_t channel);
    ~QLuSystemModel() override;

    // Creator functions of AppId 0xC00A: the handler creates the model itself (empty
    // record, channel 999); a record only updates the existing one.
    static QLuBasicModel* pGetInstance(const QByteArray& config, u16_t channel);
    static QLuBasicModel* pUpdateInstance(const QByteArray& config, u16_t channel);
    static size_t GetConfigSize() { return 26; }
    // An old-format persistent record: read it, write the block in the current format.
    static bool convertV0Data(QDataStream& stream, const QString& key, QSettings* pPersistent);

    QVariant& value(int key, QVariant& v, Selector_t sel, bool warn) const override;
    bool setVal(int key, const QVariant& v, Selector_t sel, bool warn) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;

    void updateBacklight();

    enModelKind_t enGetModelKind() const override { return enModelKindSystem; }
    u8_t u8GetColorScheme() const override { return 8; }
    const bool* pGetFeatureTable() const override;
    GuiId_t GetGuiId() const override { return 0xFFFF; }
    FunctionCode_t GetFunctionCode() const override { return 0xC00A; }
    GuiId_t GetParentGuiId() const override { return 0; }
    u8_t GetGuiPos() const override { return 0; }
    void SetParentGuiId(GuiId_t) override {}
    void SetGuiPos(u8_t) override {}

signals:
    void sigOnChangeDptBacklight(bool on);
    void sigOnChangeDptDayNight(bool day);
};

#endif
