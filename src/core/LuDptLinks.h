#ifndef LUDPTLINKS_H
#define LUDPTLINKS_H

#include "core/LuMvcTypes.h"

// What a data point knows of the model that owns it: who it is for log records and on
// which channel it speaks. The models implement it; data points live below them.
class QLuDptOwner
{
public:
    virtual ~QLuDptOwner() = default;
    virtual GuiId_t GetGuiId() const = 0;
    virtual u16_t u16GetChannel() const = 0;
};

// Who is told when a data point publishes a value: the controllers, each with the key it
// subscribed under.
class QLuDptSubscriber
{
public:
    virtual ~QLuDptSubscriber() = default;
    virtual void updatedDataByModel(int key) = 0;
};

#endif
