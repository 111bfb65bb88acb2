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

// Which functions fill the lists: the five kinds in turn, or absolute dimmers only (the bus
// benchmarks, whose values all go to a brightness).
enum class Mix { enKinds, enDimmers };

// The records in the order of the start-up (channel, record); the entries in pEntries, list
// after list, each beginning with an absolute dimmer.
QList<QPair<quint8, QByteArray>> records(std::vector<Entry>* pEntries, Mix mix = Mix::enKinds);

// Each entry's value 20, then 80, as stuffed frames: every value changes its data point.
QByteArray valueCycle(const std::vector<Entry>& entries);
}

#endif
