#ifndef LUEMIBFRAMEPRUEFER_H
#define LUEMIBFRAMEPRUEFER_H

#include <QByteArray>
#include <QObject>

// Lets only sound frames through: size, length field and CRC.
class QLuEMIBFramePruefer : public QObject
{
    Q_OBJECT
public:
    explicit QLuEMIBFramePruefer(QObject* parent = nullptr);

    // The test itself, for every road a frame arrives on; a refused frame is logged.
    static bool boCheckFrame(const QByteArray& frame);

signals:
    void sigEmpfange(const QByteArray& frame);

public slots:
    // Emits sigEmpfange with the frame unchanged when boCheckFrame passes it.
    void slotEmpfange(const QByteArray& frame);
};

#endif
