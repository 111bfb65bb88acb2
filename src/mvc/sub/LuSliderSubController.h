#ifndef LUSLIDERSUBCONTROLLER_H
#define LUSLIDERSUBCONTROLLER_H

#include <QVariant>

#include "mvc/sub/LuSubController.h"

// The slider page: edits one master value between a minimum and a maximum in fixed steps
// with the knob and shows it as a filled bar with a value text (the slider dialog). The
// value is a bool, an int, a uint or a double; minimum, maximum and step have its type.
// Every step is written to the master at once; a knob or menu release closes the page.
class QLuDimmSliderSubController : public QLuSubController
{
    Q_OBJECT
public:
    enum : int {
        enKeySliderSubCMinValue = 12401,
        enKeySliderSubCMaxValue = 12402,
        enKeySliderSubCCurrentValue = 12403,
        enKeySliderSubCStepValue = 12404,
        enKeySliderSubCUnit = 12405,
        enKeySliderSubCMinText = 12406,
        enKeySliderSubCMaxText = 12407,
        enKeySliderSubCOkText = 12408,
        enKeySliderSubCStatusText = 12409,
        enKeySliderSubCStatusIcon = 12410,
        enKeySliderSubCStatusIconAttr = 12411,
        enKeySliderSubCTitleIcon = 12413,
        enKeySliderSubCTitleIconAttr = 12414
    };

    QLuDimmSliderSubController(QObject* master, int parentKey, int valueKey);
    ~QLuDimmSliderSubController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enView_t enGetView() const override;
    void activate() override;

    // Off: the current value is read from the master before every step and every text.
    void setCurrentValueCached(bool boCached) { m_u8CurrentValueCached = boCached ? 1 : 0; }
    void setShowPercent(bool boShow) { m_u8ShowPercent = boShow ? 1 : 0; }
    void setDecimals(u8_t u8Decimals) { m_u8Decimals = u8Decimals; }
    // Off: the master's status text and unit stand in the slider, so it shows the value as the master words it.
    void setOwnStatusText(bool boOwn) { m_u8OwnStatusText = boOwn ? 1 : 0; }

    // The position of the current value in the range, 0 to 100; 0 when it cannot be told.
    quint8 calculatePercent() const;
    void changeValue(const QVariant& step, const int& direction);

private:
    void refreshCurrentValue() const;
    QVariant masterValue(int key) const;
    QString valueText() const;

    // Refreshed from the master on reads when not cached.
    mutable QVariant m_current;
    QVariant m_step;
    QVariant m_minimum;
    QVariant m_maximum;
    u8_t m_u8CurrentValueCached;
    u8_t m_u8ShowPercent;
    u8_t m_u8Decimals;
    u8_t m_u8OwnStatusText;
};

#endif
