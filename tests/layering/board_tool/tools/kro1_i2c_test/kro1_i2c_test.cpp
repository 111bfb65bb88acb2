#include <sys/ioctl.h>
#include <ipc/codec/LuByteStuffing.h>
