/*
 * Paints the PIN dialog from back to front: background, title and status, four entry fields, the
 * button band with its labels, the back icon and the function text. The view keeps no state of the
 * entry; each paint asks for attributes and texts through valueOf, so the controller decides what
 * looks focused or wrong. Places are scaled once and shared by all instances in s_layout. The
 * logger is switched off and on along the way, and the finished record is compared with the
 * previous one at the end.
 */
#include "mvc/pin/LuPinCodeView.h"

#include "mvc/pin/LuPinCodeInputSubController.h"
#include "mvc/view/LuViewSettings.h"
#include "qtx/LuPainter.h"
#include "qtx/LuPixHandler.h"
#include "util/LuLog.h"
#include "util/LuSysKeys.h"
#include "util/LuValueKeys.h"

namespace {
using Config = QLuPinCodeView::sStaticConfig_t;
using Sub = QLuPinCodeInputSubController;

const sViewSettingKey_t<Config> s_keys[] = {
    {"u8DrawHelper", &Config::u8DrawHelper, 0},
};

// Button 0 is the left piece, 1 to 9 are the middle pieces and 10 is the right piece, which
// carries the back icon: 1 + 9 + 1 = 11.
enum : int { cButtons = 11, cMiddlePieces = 9, cBackButton = 10 };

// Taken at the first paint: the stretch factor is fixed for a process.
struct sLayout_t
{
    bool boSet = false;
    int entryY = 0;
    int entryPitch = 0;
    int buttonY = 0;
    int buttonW = 0;
    int gap = 0;
    int labelY = 0;
    int textY = 0;
    int backShift = 0;
};
sLayout_t s_layout;

QByteArray numbered(const char* pszPrefix, int i)
{
    return QByteArray(pszPrefix) + QByteArray::number(i);
}
}

QLuPinCodeView::sStaticConfig_t QLuPinCodeView::s_config;
bool QLuPinCodeView::s_boConfigRead = false;

QLuPinCodeView::QLuPinCodeView(QWidget* parent)
    : QLuBasicFocusView(parent)
{
    // The flag is static, so the settings are read for the first view and shared by later ones.
    readViewSettingsOnce(s_boConfigRead, &readSettings, s_config, s_keys);
}

QLuPinCodeView::~QLuPinCodeView() = default;

void QLuPinCodeView::readSettings()
{
    readViewSettings("PinCodeView", s_config, s_keys);
}

enView_t QLuPinCodeView::enGetView() const
{
    return enViewPinCode;
}

const char* QLuPinCodeView::pszGetViewName() const
{
    return "PinCodeInput";
}

void QLuPinCodeView::doPaint()
{
    QLuLogger logger(LU_POS, enLogItemView, enLogModeNormal);
    QLuPainter painter(logger, this);

    const int s = u8_t(valueOf(enSysKeyStretchFactor, cNoSelector).toUInt());
    if (!s_layout.boSet) {
        s_layout.boSet = true;
        // The numbers are places at stretch factor 1; a factor of 2 puts the fields at y = 56 and
        // the band at y = 100.
        s_layout.entryY = 28 * s;
        s_layout.entryPitch = 20 * s;
        s_layout.buttonY = 50 * s;
        s_layout.buttonW = 21 * s;
        s_layout.gap = 1 * s;
        s_layout.labelY = 71 * s;
        s_layout.textY = 105 * s;
        s_layout.backShift = -5 * s;
    }
    const sLayout_t& L = s_layout;
    const int W = width();

    painter.drawPixmap(
        logger, "Bg", QPoint(0, 0),
        rGetPixmap(enBitFocusBackground, 0, enPixAttributNoScroll, enPixAttributNone, enLayoutTypeCurrent));
    drawTitleAndStatus(painter, logger);

    for (int i = 0; i < int(Sub::cDigits); ++i) {
        const QLuPixmap& field =
            rGetPixmap(enBitAppPinEntry, 0, enPixAttribut_t(valueOf(Sub::cKeyFieldAttr, i).toInt()), enPixAttributNone,
                       enLayoutTypeCurrent);
        // Four centres span three pitches: with a width of 320 and a pitch of 20 the first lies at
        // (320 - 60) / 2 = 130 and the last at 190, even about the middle at 160. Half the image
        // width is taken off when drawing, so images of different widths keep their centre.
        const int centre = (W - 3 * L.entryPitch) / 2 + i * L.entryPitch;
        painter.drawPixmap(logger, numbered("D", i).constData(), QPoint(centre - field.width() / 2, L.entryY), field);
    }

    // Which button is selected shows in the images of the band and the back icon, the colours
    // of the labels and the function text: the record keeps the band's places and sizes only
    // and leaves the labels and the function text out. It tells how many digits are entered.
    static const QString hidden = QStringLiteral("not logged");
    const auto drawBandPiece = [&](const char* pszName, const QPoint& point, const QPixmap& piece) {
        painter.drawPixmapWithInfo(logger, pszName, point, piece, hidden);
    };
    // Fetched once per paint, so that band, labels and back icon agree on the selected button.
    enPixAttribut_t aAttr[cButtons];
    for (int i = 0; i < cButtons; ++i)
        aAttr[i] = enPixAttribut_t(valueOf(Sub::cKeyButtonAttr, i).toInt());
    const int step = L.buttonW + L.gap;
    // The nine middle pieces are centred and the end pieces are set against them. With a width of
    // 320, a button of 21 and a gap of 1, the step is 22, xm is (320 - 198) / 2 = 61 and the right
    // piece starts at 61 + 198 = 259.
    const int xm = (W - cMiddlePieces * step) / 2;
    const QLuPixmap& left = rGetPixmap(enBitButtonLeft, 0, aAttr[0], enPixAttributNone, enLayoutTypeCurrent);
    drawBandPiece("LB", QPoint(xm - L.gap - left.width(), L.buttonY), left);
    // One height, from the default image, serves all middle pieces, so a focused one cannot stand
    // out of the band.
    const int middleH =
        rGetPixmap(enBitButtonMiddle, 0, enPixAttributDef, enPixAttributNone, enLayoutTypeCurrent).height();
    for (int i = 1; i <= cMiddlePieces; ++i) {
        // Middle pieces know two looks only: whatever is not default is drawn as focused.
        const enPixAttribut_t attr = aAttr[i] == enPixAttributDef ? enPixAttributDef : enPixAttributFoc;
        // scaled() returns a new pixmap, so the fetched image itself keeps its size.
        const QPixmap piece = rGetPixmap(enBitButtonMiddle, 0, attr, enPixAttributNone, enLayoutTypeCurrent)
                                  .scaled(L.buttonW, middleH, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        drawBandPiece(numbered("MB", i).constData(), QPoint(xm + (i - 1) * step, L.buttonY), piece);
    }
    const QLuPixmap& right =
        rGetPixmap(enBitButtonRight, 0, aAttr[cBackButton], enPixAttributNone, enLayoutTypeCurrent);
    const int rightX = xm + cMiddlePieces * step;
    drawBandPiece("RB", QPoint(rightX, L.buttonY), right);

    logger.setActive(false);
    QFont font;
    QPen pen(Qt::SolidLine);
    // The family of the system font at the labels' own pixel size.
    painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize2);
    const int labelSize = valueOf(Sub::cKeyLabelSize, cNoSelector).toInt();
    font.setPixelSize(labelSize);
    painter.setFont(font);
    // Ten labels for eleven buttons, as the back button has an icon instead. Label 0 starts one
    // step before xm, over the left piece: with xm = 61 and a step of 22 it starts at 39, label 1
    // at 61 and label 9 at 237, exactly where middle piece 9 starts.
    for (int i = 0; i < 10; ++i) {
        painter.setPenColor(pen, aAttr[i] == enPixAttributDef ? enColorTypeButtonDefault : enColorTypeButtonFocus);
        painter.drawText(logger, numbered("MB", i).constData(),
                         QRect(xm - step + i * step, L.labelY, L.buttonW, labelSize), Qt::AlignHCenter,
                         valueOf(Sub::cKeyButtonLabel, i).toString());
    }
    logger.setActive(true);

    const QLuPixmap& back =
        rGetPixmap(enBitAppPinEntryBack, 0, aAttr[cBackButton], enPixAttributNone, enLayoutTypeCurrent);
    // Centred on the right piece, then moved by backShift, which is negative and so shifts the
    // icon to the left.
    drawBandPiece("Back",
                  QPoint(rightX + (right.width() - back.width()) / 2 + L.backShift,
                         L.buttonY + (right.height() - back.height()) / 2),
                  back);

    logger.setActive(false);
    painter.setPenColor(pen, enColorType_t(valueOf(enKeyTextColor, cNoSelector).toInt()));
    // The returned font size is used as the height of the text's box.
    const int fs = painter.setFontFromKeys(font, enSysKeyFont, enSysKeyFontSize3);
    painter.drawText(logger, "FuncTxt", QRect(0, L.textY, W - 1, fs), Qt::AlignHCenter,
                     valueOf(enKeyFunctionText, cNoSelector).toString());
    logger.setActive(true);
    logger.addSeparatorIfNotEmpty(' ');
    logger.addText(QStringLiteral("Labels, FuncTxt: ") + hidden + QLatin1Char(';'));

    drawHelper(this, &painter, s_config.u8DrawHelper);
    // A paint that shows nothing new, as after each turn of the knob, stays out of the log while
    // the PIN is entered: the number of records would count the turns.
    if (logger.text() != m_strLastRecord) {
        // Mark and copy belong together: the text stored here is what the next paint is compared
        // with, so it has to be renewed whenever a record is released for the log.
        logger.setSecretSafe();
        m_strLastRecord = logger.text();
    }
}
