// Entries for the list tests and a real model handler that holds them: entries record the
// focus calls that reach their controllers.
#ifndef TST_LISTSUPPORT_H
#define TST_LISTSUPPORT_H

#include <QDataStream>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include "mvc/handler/LuModelHandler.h"
#include "mvc/list/LuListElement.h"
#include "mvc/list/LuListMenuModel.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"
#include "util/LuSettings.h"

namespace ListTest {

inline QStringList& records()
{
    static QStringList s_records;
    return s_records;
}

class EntryController : public QLuListElementController
{
    Q_OBJECT
public:
    explicit EntryController(QObject* parent)
        : QLuListElementController(parent)
    { }
    enView_t enGetView() const override { return enViewGenericFocus; }
    void setState(int) override { }
    void SetFocus(bool flag, QLuBasicModel* pFrom) override
    {
        records() << QStringLiteral("SetFocus %1 %2").arg(pGetModel()->objectName()).arg(flag ? "fwd" : "back");
        QLuListElementController::SetFocus(flag, pFrom);
    }
};

// A function screen: its title is its object name.
class Entry : public QLuListElementModel
{
    Q_OBJECT
public:
    Entry(QObject* parent, const QString& name, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos)
        : QLuListElementModel(parent, QByteArray(), QLuModelHandler::cChannelLocal)
        , m_guiId(guiId)
        , m_parentGuiId(parentGuiId)
        , m_pos(pos)
        , m_controller(this)
    {
        setObjectName(name);
        setController(&m_controller);
    }
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override
    {
        if (key == 100)
            v = objectName();
        return v.isValid() ? v : QLuListElementModel::doValue(key, v, sel);
    }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        Entry::doValue(key, v, sel);
        return v.isValid() ? v : QLuListElementModel::doValueChain(key, v, sel);
    }
    u8_t u8GetFreigabeMode() const override { return 0; }
    GuiId_t GetGuiId() const override { return m_guiId; }
    FunctionCode_t GetFunctionCode() const override { return QLuModelHandler::cAppIdLocal; }
    GuiId_t GetParentGuiId() const override { return m_parentGuiId; }
    u8_t GetGuiPos() const override { return m_pos; }
    void SetParentGuiId(GuiId_t id) override { m_parentGuiId = id; }
    void SetGuiPos(u8_t pos) override { m_pos = pos; }

private:
    GuiId_t m_guiId;
    GuiId_t m_parentGuiId;
    u8_t m_pos;
    EntryController m_controller;
};

// A list configuration block byte by byte, so that broken blocks can be built as well.
struct Block
{
    u16_t appId = 0xC019;
    u8_t listType = QLuListMenuModel::enListTypeZoomed;
    u8_t elementCount = 0;
    u16_t icon = 0;
    u8_t pin = 0;
    u16_t textOffset = 0;
    u16_t language = 0;
    u16_t devCfgSize = 5;
    u16_t gui = 0;
    u16_t parentGui = 0;
    u8_t pos = 0;
    // Everything behind the device block.
    QByteArray text = QByteArray(2, '\0');

    QByteArray bytes() const
    {
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        s.setByteOrder(QDataStream::BigEndian);
        s << appId << listType << elementCount << icon << pin << textOffset << language << devCfgSize << gui
          << parentGui << pos;
        // A larger device block carries bytes the reader skips.
        for (int i = 5; i < devCfgSize; ++i)
            s << u8_t(0xEE);
        out += text;
        return out;
    }
};

// UTF-16 big-endian with byte-order mark, with or without the terminating zero.
inline QByteArray utf16(const QString& text, bool boTerminated = true)
{
    QByteArray out("\xFE\xFF", 2);
    for (QChar c : text) {
        out += char(c.unicode() >> 8);
        out += char(c.unicode() & 0xFF);
    }
    if (boTerminated)
        out += QByteArray(2, '\0');
    return out;
}

inline int iSystemInt(QLuModelHandler* pHandler, int key)
{
    QVariant v;
    return pHandler->value(key, v, cNoSelector).toInt();
}

inline QVariant systemValue(QLuModelHandler* pHandler, int key)
{
    QVariant v;
    return pHandler->value(key, v, cNoSelector);
}

// The value of a settings key of a group, read again by the class afterwards.
inline void setSetting(const char* group, const char* key, const QVariant& value)
{
    QSettings& s = *pGetIniSettings();
    s.beginGroup(QString::fromLatin1(group));
    s.setValue(QString::fromLatin1(key), value);
    s.endGroup();
}

inline void initSettings(QTemporaryDir& dir)
{
    LogCapture::install();
    QVERIFY(dir.isValid());
    useSettingsFolder(dir.path());
}

inline QVariant ask(const QLuBasicController* pController, int key, Selector_t sel = cNoSelector)
{
    QVariant v;
    return pController->value(key, v, sel, true);
}

inline QVariant ask(const QLuBasicModel* pModel, int key, Selector_t sel = cNoSelector)
{
    QVariant v;
    return pModel->value(key, v, sel, true);
}

} // namespace ListTest

#endif
