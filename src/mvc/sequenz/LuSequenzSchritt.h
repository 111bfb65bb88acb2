/*
 * Declares the page for one step of a sequence as a pair: the model embeds its controller and
 * holds working copies of value and duration, and the controller turns knob and menu events into
 * calls on that model. A change takes two moves, first a Set method on the copy and then a Commit
 * method towards the owner; ChangeDauer and doSetVal do both.
 */
#ifndef LUSEQUENZSCHRITT_H
#define LUSEQUENZSCHRITT_H

#include <QTimer>
#include <QVariant>

#include "mvc/list/LuListElement.h"
#include "util/LuBasicTypes.h"

class QLuSequenzAktorModel;
class QLuSequenzSchrittModel;

// The page of one step: its duration in hours, minutes and seconds, and its value.
class QLuSequenzSchrittController : public QLuListElementController
{
    Q_OBJECT
public:
    // The numbers carry meaning: 0 to 2 are also the positions of hours, minutes and seconds, the
    // edit state of a position is its number plus 6, and comparisons rely on the order of the
    // groups. Renumbering means following these uses through the .cpp file.
    enum enState_t : int {
        enStateMenuSequenzSchrittDauerPos1 = 0,
        enStateMenuSequenzSchrittDauerPos2 = 1,
        enStateMenuSequenzSchrittDauerPos3 = 2,
        enStateMenuSequenzSchrittWert = 3,
        enStateMenuSequenzSchrittWertSchalten = 4,
        enStateMenuSequenzSchrittWertSlider = 5,
        enStateMenuSequenzSchrittDauerPos1Aendern = 6,
        enStateMenuSequenzSchrittDauerPos2Aendern = 7,
        enStateMenuSequenzSchrittDauerPos3Aendern = 8
    };

    explicit QLuSequenzSchrittController(QObject* parent = nullptr);
    ~QLuSequenzSchrittController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enView_t enGetView() const override;
    bool boIsInSubState() const override;
    void setState(int state) override;
    virtual QLuSequenzSchrittModel* pGetSequenzSchrittModel() const;
    virtual bool doMenuEvent(QLuEvent* pEvent);
    virtual bool doEditEvent(QLuEvent* pEvent);
    virtual QVariant& doValueSequenzSchrittMenu(int key, QVariant& v, Selector_t sel) const;

    int iState() const { return m_enState; }

private slots:
    void slotBlinkTimer();

private:
    int m_enState;
    QTimer m_BlinkTimer;
    // True while the digits being changed are visible.
    bool m_boBlinkPhase;
};

// One used step of a sequence actuator, an entry of its step list; its data live in the owner.
class QLuSequenzSchrittModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    QLuSequenzSchrittModel(QObject* parent, GuiId_t gui, GuiId_t parentGui, u8_t pos, QLuSequenzAktorModel* pOwner,
                           DPTTyp_t typ, quint8 index);
    ~QLuSequenzSchrittModel() override;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    enModelKind_t enGetModelKind() const override;
    u8_t u8GetFreigabeMode() const override;
    const bool* pGetFeatureTable() const override;

    void SetWertRaw(u16_t raw);
    u16_t SetDauer(u16_t seconds);
    u16_t GetDauer() const { return m_usDauer; }
    const QVariant& GetWert() const { return m_vWert; }
    DPTTyp_t enGetDPTTyp() const { return m_DPTTyp; }
    quint8 u8GetIndex() const { return m_ucIndex; }
    void CommitWert();
    void CommitDauer();
    void ResetMenuState();
    void ChangeDauer(qint16 offset, quint8 position);

private:
    QLuSequenzSchrittController m_Controller;
    // Not deleted here, and tested for null before use; without it changes stay in the local
    // copies.
    QLuSequenzAktorModel* m_pSequenzAktorModel;
    QVariant m_vWert;
    u16_t m_usDauer;
    DPTTyp_t m_DPTTyp;
    // Counted from 0; names the step in calls to the owner.
    u8_t m_ucIndex;
};

#endif
