#ifndef LUHELPERVIEW_H
#define LUHELPERVIEW_H

#include <QByteArray>
#include <QString>

#include "mvc/handler/LuBackgroundView.h"

// A named area inside a stack that groups other views and stacks. Its number is
// generated when the view handler registers it; it is never offered to a controller.
class QLuHelperView : public QLuBackgroundView
{
    Q_OBJECT
public:
    QLuHelperView(QWidget* parent, const QString& name, bool paintBackground);
    ~QLuHelperView() override;

    enView_t enGetView() const override;
    const char* pszGetViewName() const override;
    void doPaint() override;

    void setView(enView_t id) { m_enView = id; }

private:
    enView_t m_enView;
    // Kept as 8-bit text: the logs and the painter take the name as such.
    QByteArray m_strName;
    bool m_boPaintBackground;
};

#endif
