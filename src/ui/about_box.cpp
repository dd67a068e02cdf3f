/*
 * Builds the program's about dialog: a fixed-size, non-modal window with a bevelled panel holding
 * a drawn picture and four text labels, and an OK button under it that closes the window.
 * DrawPicture paints a truss scene into an image once, in the constructor, and the icon label
 * shrinks it into its own box. The labels are children of the panel, so their positions count from
 * the panel's corner, not the window's. The constructor ends by centring the window on the primary
 * screen.
 */
#include "ui/about_box.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "ui/object_names.h"

namespace gorva {

using namespace names;

namespace {

// The window's fixed size in pixels; the centring below subtracts half of each, 149 and 106 after
// integer division.
constexpr int kClientWidth = 298;
constexpr int kClientHeight = 213;

// Pixel size, not point size, keeps text height fixed in pixels like the hand-placed geometry; the
// family list and style hint let a system fall back to another sans-serif face.
QFont SansSerif(int pixel_size, bool bold = false) {
    QFont font;
    font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "DejaVu Sans", "Liberation Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    return font;
}

// A panel framed by a lowered outer bevel and a raised inner one, one pixel
// each, the classic look of an about box's panel.
class BevelPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QPalette& pal = palette();
        const QColor light = pal.light().color();
        const QColor shadow = pal.mid().color();
        Bevel(p, rect(), shadow, light);                      // outer, lowered
        Bevel(p, rect().adjusted(1, 1, -1, -1), light, shadow);  // inner, raised
    }

private:
    // Top and left edges first, then bottom and right, so the top-right and bottom-left corner
    // pixels, drawn by both, end up in the second colour.
    static void Bevel(QPainter& p, const QRect& r, const QColor& top_left, const QColor& bottom_right) {
        p.setPen(top_left);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(bottom_right);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
};

}  // namespace

QImage AboutBox::DrawPicture() {
    QImage image(320, 240, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The sky gradient spans rows 0 to 200; the ground fills the 40 rows below, with a darker
    // 4-pixel strip along its top edge.
    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor(110, 160, 220));
    sky.setColorAt(1, QColor(225, 238, 250));
    p.fillRect(0, 0, 320, 200, sky);
    p.fillRect(0, 200, 320, 40, QColor(120, 150, 80));
    p.fillRect(0, 200, 320, 4, QColor(90, 110, 60));

    // Six panels with a curved upper chord; the lower chord is straight.
    constexpr int kPanels = 6;
    constexpr double kLeft = 35, kRight = 285, kLower = 170;
    const double pitch = (kRight - kLeft) / kPanels;
    QPointF lower[kPanels + 1], upper[kPanels + 1];
    for (int i = 0; i <= kPanels; ++i) {
        const double x = kLeft + pitch * i;
        const double s = static_cast<double>(i) / kPanels;
        lower[i] = QPointF(x, kLower);
        // 4·s·(1−s) is 0 at both ends and 1 at mid-span, so the upper chord rises from y = 145 at
        // the supports to y = 70 at i = 3; at i = 1 it stands 25 + 75·5/9 ≈ 66.7 above the lower
        // chord, y ≈ 103.3.
        upper[i] = QPointF(x, kLower - 25 - 75 * 4 * s * (1 - s));
    }
    p.setPen(QPen(QColor(40, 55, 90), 4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < kPanels; ++i) {
        p.drawLine(lower[i], lower[i + 1]);
        p.drawLine(upper[i], upper[i + 1]);
        // Diagonals fall towards mid-span, as in a mirrored truss.
        if (i < kPanels / 2) p.drawLine(lower[i], upper[i + 1]);
        else p.drawLine(upper[i], lower[i + 1]);
    }
    for (int i = 0; i <= kPanels; ++i) p.drawLine(lower[i], upper[i]);

    p.setPen(QPen(QColor(40, 55, 90), 2));
    p.setBrush(QColor(250, 250, 250));
    // Hinge circles come after every bar so that their white fill covers the bar ends meeting at
    // each node.
    for (int i = 0; i <= kPanels; ++i) {
        p.drawEllipse(lower[i], 4, 4);
        p.drawEllipse(upper[i], 4, 4);
    }

    // Pinned support on the left, roller on the right.
    p.setBrush(QColor(170, 90, 40));
    QPainterPath pin;
    // The apex sits 5 pixels below the node, just under the hinge circle of radius 4; the base is
    // 28 pixels wide, 30 below.
    pin.moveTo(lower[0] + QPointF(0, 5));
    pin.lineTo(lower[0] + QPointF(-14, 30));
    pin.lineTo(lower[0] + QPointF(14, 30));
    pin.closeSubpath();
    p.drawPath(pin);
    p.drawEllipse(lower[kPanels] + QPointF(0, 18), 12, 12);

    // Loads pressing down on the inner upper nodes.
    p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(200, 30, 30));
    // Only the five inner nodes get a load. The shaft ends 8 pixels above the tip and the head
    // reaches 11 above it, so they overlap by 3 and show no gap.
    for (int i = 1; i < kPanels; ++i) {
        const QPointF tip = upper[i] - QPointF(0, 7);
        p.drawLine(tip - QPointF(0, 30), tip - QPointF(0, 8));
        QPainterPath head;
        head.moveTo(tip);
        head.lineTo(tip + QPointF(-6, -11));
        head.lineTo(tip + QPointF(6, -11));
        head.closeSubpath();
        p.drawPath(head);
    }
    return image;
}

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle("Gorvik");
    setModal(false);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(SansSerif(11));

    Frame = new BevelPanel(this);
    Frame->setObjectName(kAboutPanel);
    Frame->setGeometry(8, 8, 281, 161);

    ProgramIcon = new QLabel(Frame);
    ProgramIcon->setObjectName(kProgramIcon);
    ProgramIcon->setGeometry(8, 8, 65, 57);
    // The 320 x 240 image is squeezed into 65 x 57, so its proportions change slightly.
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(QPixmap::fromImage(DrawPicture()));
    ProgramIcon->setToolTip(QStringLiteral("Ферма под нагрузкой"));

    const auto label = [this](const char* name, const QString& text, int left, int top) {
        auto* l = new QLabel(text, Frame);
        l->setObjectName(name);
        l->move(left, top);
        l->adjustSize();
        return l;
    };
    ProductName = label(kProductName, QStringLiteral("Расчет ферм"), 88, 16);
    // The label was sized for the window font, so it is sized again for the larger bold one.
    ProductName->setFont(SansSerif(13, true));
    ProductName->adjustSize();
    Version = label(kVersion, QStringLiteral("Версия 1.0"), 88, 40);
    Copyright = label(kCopyright, QStringLiteral("Лаборатория «Горва», авторский коллектив, 2024"), 8, 80);
    Comments = new QLabel(QStringLiteral("Вопросы и отзывы: gorva@example.org"), Frame);
    Comments->setObjectName(kComments);
    Comments->setWordWrap(true);
    Comments->move(8, 104);
    Comments->setFixedWidth(105);
    Comments->adjustSize();

    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(kOkButton);
    // x = 111 centres the 75-pixel button in the 298-pixel window: (298 − 75) / 2 = 111.5.
    OkButton->setGeometry(111, 180, 75, 25);
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &AboutBox::okClicked);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    }
}

// close() hides the dialog; no delete-on-close attribute is set here, so the same object can be
// shown again.
void AboutBox::okClicked() { close(); }

}  // namespace gorva
