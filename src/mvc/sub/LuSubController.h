#ifndef LUSUBCONTROLLER_H
#define LUSUBCONTROLLER_H

#include <QString>

#include "mvc/basic/LuBasicSubController.h"

// Base of the dialog pages that carry a title of their own: a page opened from a
// list gets the list row's text as title; a fixed title is kept.
class QLuSubController : public QLuBasicSubController
{
    Q_OBJECT
public:
    QLuSubController(QObject* master, int parentKey, int valueKey);
    ~QLuSubController() override;

    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;

    // The own title; without one the master's value of the value key.
    virtual QString title() const;
    virtual void setTitle(const QString& strTitle);

    void setTitleFixed(bool boFixed) { m_u8TitleFixed = boFixed ? 1 : 0; }

private:
    u8_t m_u8TitleFixed;
    QString m_strTitle;
};

#endif
