#include "util/LuAppServices.h"

#include <atomic>

namespace {
std::atomic<QLuAppServices*> s_pServices{nullptr};
}

QLuAppServices* QLuAppServices::pGet()
{
    return s_pServices.load(std::memory_order_acquire);
}

void QLuAppServices::set(QLuAppServices* pServices)
{
    s_pServices.store(pServices, std::memory_order_release);
}
