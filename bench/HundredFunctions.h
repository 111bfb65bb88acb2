#ifndef HUNDREDFUNCTIONS_H
#define HUNDREDFUNCTIONS_H

#include <QByteArray>
#include <QList>
#include <QPair>

#include <vector>

// The configuration with which the bus access unit peer loads the program for the benchmarks
// that put it under load: the system record and 100 functions, four lists behind the main
// menu with 24 dimmers, blinds, value senders and value switches each.
namespace HundredFunctions {
enum : int { cLists = 4, cEntriesPerList = 24, cFunctions = cLists * (1 + cEntriesPerList) };
enum : quint8 { cSystemChannel = 7, cFirstChannel = 20 };

// An entry of a list: its channel and the data point that takes the bus values shown on its
// screen.
struct Entry
{
    quint8 channel;
    quint8 index;
};

// The records in the order of the start-up (channel, record); the entries in pEntries, list
// after list, each beginning with an absolute dimmer.
QList<QPair<quint8, QByteArray>> records(std::vector<Entry>* pEntries);
}

#endif
