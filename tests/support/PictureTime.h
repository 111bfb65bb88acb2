#ifndef PICTURETIME_H
#define PICTURETIME_H

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "util/LuClock.h"

// The one date and time that every picture of a screen shows: the pictures then depend on
// the code alone, not on when they were drawn.
inline QDateTime pictureTime()
{
    return QDateTime(QDate(2025, 5, 12), QTime(10, 15), Qt::UTC);
}

// Stands the program clock of the test process still at the picture time.
inline void standStillAtPictureTime()
{
    LuClock::standStill();
    LuClock::setCurrentDateTime(pictureTime());
}

#endif
