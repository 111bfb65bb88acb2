#ifndef LUSTACKEDVIEW_H
#define LUSTACKEDVIEW_H

#include <QMap>
#include <QRect>
#include <QStackedWidget>

#include "core/LuMvcTypes.h"

class QLuBasicController;
class QLuBasicView;

// Holds the views that share one screen area as pages and shows one at a time.
// No key protocol, no controller, no painting of its own.
class QLuStackedView : public QStackedWidget
{
    Q_OBJECT
public:
    explicit QLuStackedView(QWidget* parent = nullptr);
    ~QLuStackedView() override;

    virtual enView_t enGetView() const { return m_enView; }
    virtual QString& dump(QString& s, int iFlags);

    void setView(enView_t id) { m_enView = id; }
    u32_t getObjId() const { return m_u32ObjId; }

    bool boHasGeometryChoices() const { return !m_mapGeometry.isEmpty(); }
    void addGeometryChoice(int iChoice, QRect rect);
    void setGeometryChoice(int iChoice);

    void checkLinking(QLuBasicController* pController, QLuBasicView* pExcept);
    void unlinkCurrentView();
    void bringToFront(QWidget* pPage);

    // Views and stacks keep their choices alike.
    static void addChoice(QMap<int, QRect>& map, int iChoice, const QRect& rect);

private:
    enView_t m_enView;
    QMap<int, QRect> m_mapGeometry;
    int m_iCurrentChoice;
    u32_t m_u32ObjId;
};

#endif
