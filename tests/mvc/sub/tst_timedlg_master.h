#ifndef TST_TIMEDLG_MASTER_H
#define TST_TIMEDLG_MASTER_H

// The master controller of the dialog page tests (time, date, slider, focus page): it
// answers keys from a table, takes the keys it is told to and records every write, every
// state it is told and how often it was left without a page. Also the reader of the
// dialog views' paint records.

#include <QHash>
#include <QList>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include "ipc/events/LuGuiEvents.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/basic/LuBasicSubController.h"
#include "mvc/sub/LuSubController.h"
#include "qtx/LuPainter.h"
#include "support/FakeMvcServices.h"
#include "support/FakeSystemModel.h"
#include "support/LogCapture.h"
#include "support/ViewTestSupport.h"
#include "util/LuPixTypes.h"

struct sWrite_t
{
    int key;
    QVariant value;
    Selector_t sel;
};

class PageMaster : public QLuBasicController
{
    Q_OBJECT
public:
    PageMaster()
        : QLuBasicController(nullptr)
    { }

    enView_t enGetView() const override { return enView_t(21); }
    void setState(int key) override { m_states.append(key); }
    void noSubControllerActive() override { ++m_iNoSubActive; }
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override
    {
        if (m_values.contains(key))
            v = m_values.value(key);
        else
            QLuBasicController::doValueChain(key, v, sel);
        return v;
    }
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override
    {
        m_writes.append({key, v, sel});
        if (!m_takes.contains(key))
            return QLuBasicController::doSetValChain(key, v, sel);
        m_values.insert(key, v);
        return true;
    }

    // Knob and menu input by event type number, one step per turn.
    bool send(int type)
    {
        switch (type) {
        case 1006: {
            QLuGuiTurnLeftEvent e(3);
            return customLuEvent(&e);
        }
        case 1007: {
            QLuGuiTurnRightEvent e(3);
            return customLuEvent(&e);
        }
        case 1302: {
            QLuGuiOperationPressKnobEvent e;
            return customLuEvent(&e);
        }
        case 1303: {
            QLuGuiOperationReleaseKnobEvent e(100);
            return customLuEvent(&e);
        }
        case 1304: {
            QLuGuiOperationPressMenuEvent e;
            return customLuEvent(&e);
        }
        case 1305: {
            QLuGuiOperationReleaseMenuEvent e(100);
            return customLuEvent(&e);
        }
        default:
            return false;
        }
    }
    void sendAll(const QList<int>& types)
    {
        for (int type : types)
            send(type);
    }

    // The master's own value, as a view would ask it (the active page first).
    QVariant ask(int key, Selector_t sel = cNoSelector) const
    {
        QVariant v;
        return value(key, v, sel, false);
    }

    // What a dialog's top line reads: red bar, no status icon, default text colours.
    void setTopLineValues()
    {
        m_values.insert(18080, int(enColorTypeRed));
        m_values.insert(18040, 0);
        m_values.insert(18041, int(enPixAttributNone));
        m_values.insert(18023, int(enColorTypeDefault));
        m_values.insert(18043, int(enColorTypeDefault));
    }

    QList<sWrite_t> writesOf(int key) const
    {
        QList<sWrite_t> result;
        for (const sWrite_t& w : m_writes)
            if (w.key == key)
                result.append(w);
        return result;
    }

    QHash<int, QVariant> m_values;
    QList<int> m_takes;
    QList<sWrite_t> m_writes;
    QList<int> m_states;
    int m_iNoSubActive = 0;
};

// Repaints that a page asked for on the registered view id, by data number.
inline int updatesOf(const FakeMvcServices& services, int viewId, int data)
{
    int n = 0;
    for (const auto& u : services.m_updates)
        if (u.first == FakeMvcServices::view(viewId) && u.second == data)
            ++n;
    return n;
}

// The stand of a page's controller test: the page's dialog view and the title line are
// registered, the master's value key nameKey names the page. The master goes first.
struct PageStand
{
    PageStand(enView_t pageView, int nameKey, const QString& name)
        : m_pageView(pageView)
    {
        m_stand.m_pServices->registerView(pageView);
        m_stand.m_pServices->registerView(enViewTitleLine);
        m_master.m_values.insert(nameKey, name);
    }

    FakeMvcServices& services() { return *m_stand.m_pServices; }
    // Repaints of the page's view.
    int repaints() const { return updatesOf(*m_stand.m_pServices, m_pageView, -1); }
    // The picker field whose frame is focused; -1 for none.
    int focusedField() const
    {
        for (int field = 0; field < 3; ++field)
            if (m_master.ask(18065, field).toInt() == enPixAttributFoc)
                return field;
        return -1;
    }

    // The knob on an entry whose key names no page: the choice is reported on reportKey, the
    // look-up logs its record and nothing else does; the page stays open and is not repainted.
    void checkMissingPageChosen(const QLuBasicSubController* pPage, int reportKey, int missingKey)
    {
        const qint64 mark = LogCapture::mark();
        const int before = repaints();
        QVERIFY(m_master.send(1303));
        QCOMPARE(m_master.writesOf(reportKey).size(), 1);
        QCOMPARE(LogCapture::count(mark, enLogItemController, enLogModeSysDevError,
                                   QStringLiteral("DEV_ERROR: there is no sub controller with key %1").arg(missingKey)),
                 1);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemDevError, enLogModeSysDevError, "DEV_ERROR"), 0);
        QCOMPARE(m_master.pGetActiveSubController(), pPage);
        QCOMPARE(repaints(), before);
    }

    ViewTestStand m_stand;
    PageMaster m_master;
    enView_t m_pageView;
};

// A picker's blink timer and its timeout, run at once.
inline QTimer* blinkTimer(const QObject* pPage)
{
    return pPage->findChild<QTimer*>();
}
inline void blink(QObject* pPage)
{
    QVERIFY(QMetaObject::invokeMethod(pPage, "slotBlinkTimer", Qt::DirectConnection));
}

// A second page to open from an entry: records its activations; its title is the one it was given.
class OtherPage : public QLuSubController
{
    Q_OBJECT
public:
    explicit OtherPage(QObject* master)
        : QLuSubController(master, -1, -1)
    { }
    enView_t enGetView() const override { return enView_t(18); }
    void activate() override { ++m_iActivated; }

    int m_iActivated = 0;
};

struct sPart_t
{
    QString name;
    QRect rect;
    QString text;
    QString color;
};

// The drawn pixmaps and texts of the newest dialog paint record since mark, in drawing order.
inline QList<sPart_t> paintedParts(qint64 mark)
{
    QString record;
    for (const QLuBasicLogger& r : LogCapture::since(mark))
        if (r.item() == enLogItemView && r.text().contains(QLatin1String("Pix=Bg:")))
            record = r.text();
    QList<sPart_t> parts;
    static const QRegularExpression re(QStringLiteral("(Pix|Txt)=([\\w-]+):(-?\\d+),(-?\\d+),(\\d+),(\\d+)(?:,scaled~("
                                                      "\\d+),(\\d+))?(?:,'([^']*)'[^;]*?(#[0-9a-fA-F]{6}))?"));
    auto it = re.globalMatch(record);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QRect rect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!m.captured(7).isEmpty())
            rect.setSize(QSize(m.captured(7).toInt(), m.captured(8).toInt()));
        parts.append({m.captured(2), rect, m.captured(9), m.captured(10).toLower()});
    }
    return parts;
}

// The parts of one paint of view; with png also its screenshot.
inline QList<sPart_t> paintParts(QWidget& view, const QString& png = QString())
{
    const qint64 mark = LogCapture::mark();
    renderView(view, png);
    return paintedParts(mark);
}

// A colour of the system model as the paint records write it.
inline QString colorOf(const FakeSystemModel& system, int type)
{
    return system.colorName(type).toLower();
}

inline sPart_t part(const QList<sPart_t>& parts, const QString& name, int occurrence = 0)
{
    for (const sPart_t& p : parts)
        if (p.name == name && occurrence-- == 0)
            return p;
    return sPart_t();
}

inline int countOf(const QList<sPart_t>& parts, const QString& name)
{
    int n = 0;
    for (const sPart_t& p : parts)
        n += p.name == name ? 1 : 0;
    return n;
}

#endif
