// An edit box with up and down buttons and no range of its own.
//
// Unlike a stock spin box it accepts any text, empty or not a number, so the
// change handlers of the main window see exactly what the user typed and
// apply the limits themselves. Value() reads a text that is not an integer
// as 0; the buttons (and the Up and Down keys) add or subtract 1.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace gorva {

class SpinBox : public QWidget {
    Q_OBJECT
public:
    explicit SpinBox(QWidget* parent = nullptr);

    QString text() const;
    // Setting the text it already shows changes nothing and emits nothing.
    void setText(const QString& text);
    int Value() const;
    void SetValue(int value);
    QLineEdit* lineEdit() const { return edit_; }

signals:
    // Every change of the text: typed, by the buttons or set by the program.
    void textChanged(const QString& text);
    // A change made by the user (typing or the buttons), before textChanged.
    void userChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(int delta);

    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace gorva
