/*
 * Declares the menu entry of an actuator group as a model and controller pair. The model contains
 * its controller by value and holds a plain pointer to the scene actuator that receives the edits.
 * The controller finds the model again through its base class and keeps only the current state
 * itself, so values and flags have one home, the model.
 */
#ifndef LUAKTORMVC_H
#define LUAKTORMVC_H

#include <QString>
#include <QVariant>

#include "mvc/basic/LuBasicModel.h"
#include "mvc/list/LuListElement.h"

// The model is only named here because it needs the complete controller class for its member,
// which fixes the order of the two classes.
class QLuAktorModel;
class QLuSzenenAktorModel;

// The entry of one actuator group while a scene's group list is open: the group in or out of
// the scene, and its stored value, edited with the slider or the on/off list.
class QLuAktorController : public QLuListElementController
{
    Q_OBJECT
public:
    // The icon states; the pages are registered under their own state numbers.
    enum enState_t : int {
        // States 0 and 2 are the two icons of the entry; 1, 3 and 4 are pages opened from them.
        enStateInOut = 0,
        enStateInOutList = 1,
        enStateValue = 2,
        enStateValueSlider = 3,
        enStateValueOnOff = 4
    };

    explicit QLuAktorController(QObject* parent = nullptr);
    ~QLuAktorController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    bool doSetVal(int key, const QVariant& v, Selector_t sel) override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    bool doSetValChain(int key, const QVariant& v, Selector_t sel) override;
    void updatedDataByModel(int index) override;
    enView_t enGetView() const override;
    void resetOnEntry() override;
    bool boIsInSubState() const override;
    // Sets the number only, without a redraw.
    void setState(int state) override;
    QLuAktorModel* pGetAktorModel() const;

    int iState() const { return m_iState; }

private:
    QVariant& doValueAktorMenu(int key, QVariant& v, Selector_t sel) const;
    QVariant& sliderValue(int key, QVariant& v) const;
    void refresh();

    // Decides how events, reads and enKeyBoolSelection writes are interpreted, so it must match
    // the page being shown.
    int m_iState;
};

// Holds one group's data for one scene at a time: m_u8SzenenIndex names the scene, m_u8Index the
// group within it.
class QLuAktorModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    QLuAktorModel(QObject* parent, GuiId_t guiId, GuiId_t parentGuiId, u8_t pos, QLuSzenenAktorModel* pSzenenAktor,
                  const QString& title, int type, u8_t index);
    ~QLuAktorModel() override;

    u8_t u8GetTyp() const { return u8_t(m_iTyp); }
    const QVariant& vGetWert() const { return m_vWert; }
    // Local only; sendWert passes the value on to the scene actuator.
    void setWert(const QVariant& v) { m_vWert = v; }
    u8_t u8GetSzenenIndex() const { return m_u8SzenenIndex; }
    void setSzenenIndex(u8_t scene) { m_u8SzenenIndex = scene; }
    bool boIsAktiv() const { return m_boAktiv; }
    // Local only as well; setAktivInScene tells the scene actuator.
    void setAktiv(bool boAktiv) { m_boAktiv = boAktiv; }
    const QString& strGetTitle() const { return m_strTitle; }
    u8_t u8GetIndex() const { return m_u8Index; }
    QLuSzenenAktorModel* pGetSzenenAktorModel() const { return m_pSzenenAktor; }
    void resetControllerState();
    void setAktivInScene(bool boAktiv);
    void sendWert();

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enModelKind_t enGetModelKind() const override;
    u8_t u8GetColorScheme() const override;
    u8_t u8GetFreigabeMode() const override;
    const bool* pGetFeatureTable() const override;

private:
    QLuAktorController m_Controller;
    // Not owned: the destructor leaves it alone. It may be null, in which case edits stay in this
    // model.
    QLuSzenenAktorModel* m_pSzenenAktor;
    QString m_strTitle;
    int m_iTyp;
    u8_t m_u8Index;
    // Its content follows m_iTyp: a switch state, an integer or a floating-point number.
    QVariant m_vWert;
    u8_t m_u8SzenenIndex;
    bool m_boAktiv;
};

#endif
