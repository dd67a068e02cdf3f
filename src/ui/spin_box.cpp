/*
 * A custom spin box built from a QLineEdit and two QToolButtons. The buttons and the Up and Down
 * keys all go through Step, which emits userChanged and then rewrites the text. Rewriting the text
 * makes the edit emit textChanged, which the widget forwards as its own textChanged. Typed text
 * reaches userChanged through the edit's textEdited signal. The widget lays the three parts out by
 * hand in resizeEvent.
 */
#include "ui/spin_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "rtl/numtext.h"
#include "ui/object_names.h"

namespace gorva {

using namespace names;

namespace {
// Width in pixels of the button column; resizeEvent caps it at half the widget's width.
constexpr int kButtonWidth = 14;
}

SpinBox::SpinBox(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    edit_->setObjectName(kSpinText);
    // Neither button takes focus, so keyboard focus stays in the edit; auto-repeat turns a held
    // button into repeated clicks, each one a Step.
    for (QToolButton* b : {up_, down_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setIconSize(QSize(7, 5));
    }
    up_->setObjectName(kSpinUpButton);
    up_->setArrowType(Qt::UpArrow);
    down_->setObjectName(kSpinDownButton);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
    // Direct connections: a text set inside a handler runs the handler of
    // the box at once, nested, as the main window's handlers expect.
    connect(edit_, &QLineEdit::textEdited, this, &SpinBox::userChanged);
    connect(edit_, &QLineEdit::textChanged, this, &SpinBox::textChanged);
    // The filter catches the Up and Down keys in eventFilter before the edit handles them.
    edit_->installEventFilter(this);
    setFocusProxy(edit_);
}

QString SpinBox::text() const { return edit_->text(); }

void SpinBox::setText(const QString& text) { edit_->setText(text); }

// Empty or non-integer text reads as 0, so stepping "abc" up gives "1".
int SpinBox::Value() const { return ParseInt(edit_->text().toStdString()).value_or(0); }

void SpinBox::SetValue(int value) { setText(QString::number(value)); }

void SpinBox::Step(int delta) {
    // Emitted before SetValue, so listeners know that the textChanged that follows was made by the
    // user.
    emit userChanged();
    SetValue(Value() + delta);
}

void SpinBox::resizeEvent(QResizeEvent*) {
    // For w=100 and h=21: bw=14, the edit is 86 wide, the up button 10 high and the down button 11
    // high at y=10; with an odd height the extra pixel goes to the down button.
    const int w = width(), h = height();
    const int bw = std::min(kButtonWidth, w / 2);
    edit_->setGeometry(0, 0, w - bw, h);
    up_->setGeometry(w - bw, 0, bw, h / 2);
    down_->setGeometry(w - bw, h / 2, bw, h - h / 2);
}

bool SpinBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? +1 : -1);
            // Returning true consumes the key, so the edit never sees it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace gorva
