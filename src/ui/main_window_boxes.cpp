// The main window's boxes: their change handlers, the transfers between the
// boxes and the model, and the engine that runs a handler, nests the ones a
// setting of a box runs and reports an error once, from the outermost; and
// the steps of the undo stack that handlers leave behind.
#include "ui/main_window.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QUndoStack>
#include <QWindow>

#include "rtl/errors.h"
#include "ui/error_report.h"
#include "ui/input_rules.h"
#include "ui/spin_box.h"

namespace gorva {

namespace {

// A box's name as the messages give it ("длина панели 3").
const char* const kFieldProperty = "gorvaField";
// Set while a text the program put in a box waits for the focus to select it.
const char* const kProgramSetProperty = "gorvaProgramSet";

// A failure to read one box: the run-time text, then a line naming the box,
// which gets the focus once the message has been shown.
class BoxError : public RunError {
public:
    BoxError(const std::string& text, QLineEdit* box) : RunError(text), box_(box) {}
    QLineEdit* Box() const { return box_; }

private:
    QPointer<QLineEdit> box_;
};

// Reads one box into a field of the model (the store itself may overflow);
// any run-time error of it names the box.
template <class Read>
void FromBox(QLineEdit* box, const Read& read) {
    try {
        read(box->text());
    } catch (const BoxError&) {
        throw;
    } catch (const RunError& e) {
        const QString field = box->property(kFieldProperty).toString();
        throw BoxError(std::string(e.what()) + "\n" + QStringLiteral("Поле: %1").arg(field).toStdString(), box);
    }
}

void ReadBox(QLineEdit* box, Real48& field) {
    FromBox(box, [&field](const QString& text) { field = RealIn(text, DecimalSeparator()); });
}

void ReadBox(QLineEdit* box, int& field) {
    FromBox(box, [&field](const QString& text) { field = IntegerIn(text); });
}
void ReadBox(SpinBox* box, int& field) { ReadBox(box->lineEdit(), field); }

// Entry i of a run-time array of controls, checked like the model's arrays.
template <class T>
T* At(const std::vector<T*>& boxes, int i) {
    if (i < 1 || i >= static_cast<int>(boxes.size())) RaiseRangeCheck();
    return boxes[static_cast<std::size_t>(i)];
}

bool SameInput(const TrussData& x, const TrussData& y) {
    if (x.N != y.N || x.Np != y.Np || x.SupportA != y.SupportA || x.SupportB != y.SupportB ||
        x.SupportAngle != y.SupportAngle)
        return false;
    for (int i = 1; i <= kRealArrayCapacity; ++i)
        if (x.a[i] != y.a[i] || x.y[i] != y.y[i] || x.h[i] != y.h[i]) return false;
    for (int i = 1; i <= kDiagCapacity; ++i)
        if (x.Diag[i] != y.Diag[i]) return false;
    for (int k = 1; k <= MaxLoads; ++k)
        if (x.LoadNode[k] != y.LoadNode[k] || x.LoadForce[k] != y.LoadForce[k] || x.LoadAngle[k] != y.LoadAngle[k])
            return false;
    return true;
}

// One step of the undo stack: the whole input before and after a change.
// Steps typed into one box, one after another while it keeps the focus,
// are one step.
class InputStep : public QUndoCommand {
public:
    InputStep(MainWindow& form, MainWindow::InputState before, MainWindow::InputState after, const QString& name,
              QLineEdit* box, int session, bool opens)
        : QUndoCommand(name), form_(form), before_(std::move(before)), after_(std::move(after)), box_(box),
          session_(session), opens_(opens) {}

    int id() const override { return box_ ? 1 : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const InputStep*>(other);
        if (!box_ || next->box_ != box_ || next->session_ != session_) return false;
        after_ = next->after_;
        return true;
    }
    void undo() override { form_.restoreState(before_, opens_); }
    void redo() override {
        // Pushed when the change has already been made.
        if (std::exchange(made_, false)) return;
        form_.restoreState(after_, opens_);
    }

private:
    MainWindow& form_;
    MainWindow::InputState before_, after_;
    QLineEdit* box_;
    int session_;
    // An Open also names the file that closing writes: undone, the truss
    // goes back to its own file, so that the one opened is not overwritten.
    bool opens_;
    bool made_ = true;
};

}  // namespace

// ---------------------------------------------------------------------------
// Handler plumbing

void MainWindow::runHandler(const std::function<void()>& body, bool repaint) {
    // Nested: run by a box that a handler is setting. Handlers that the event
    // loop of a dialog runs meanwhile are not nested; they report their own.
    const bool nested = setting_ > 0;
    const bool quiet = quiet_repaint_;
    std::exception_ptr error;
    try {
        body();
        // What the model has taken in by the end of a handler is one step
        // to undo.
        if (!nested) recordChange();
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) return;
    if (nested) {
        // Its error ends the handler that set the box as well.
        pending_ = error;
        return;
    }
    change_name_.clear();
    QLineEdit* box = nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const BoxError& e) {
        box = e.Box();
    } catch (...) {
    }
    // A repaint whose failure the user has already been shown stays quiet, so
    // that the message box's own repaint cannot bring the message back; so
    // does one that meets a number the user is still typing.
    if (repaint && (quiet || (box && stillTyping(box)))) return;
    ReportRunError(ErrorText(error));
    // The box that could not be read gets the focus, its text selected, so
    // that the user can put it right at once.
    if (box && box->isVisible()) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    }
}

void MainWindow::raisePending() {
    if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
}

void MainWindow::setBoxText(QLineEdit* box, const QString& text) {
    // Setting the text a box already shows changes nothing, not even the
    // cursor: a count typed as "10" passes through "1", which its handler
    // sets to "1" again, and the next key must still land after it.
    if (box->text() == text) return;
    ++setting_;
    box->setText(text);
    --setting_;
    // A key must never land in front of a text the program set ("0" and then
    // "30" would give "300"): the box the user is typing in has it selected,
    // so that the next key replaces it. Any other box shows it from its start
    // (a long number then shows its leading digits) and selects it when the
    // keyboard brings the focus there; a click puts the cursor where it is.
    if (box == box->window()->focusWidget()) {
        box->selectAll();
        box->setProperty(kProgramSetProperty, false);
    } else {
        box->setCursorPosition(0);
        box->setProperty(kProgramSetProperty, true);
    }
    raisePending();
}

void MainWindow::setBoxText(SpinBox* box, const QString& text) { setBoxText(box->lineEdit(), text); }

void MainWindow::postRepaint() {
    if (repaint_posted_) return;
    repaint_posted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            repaint_posted_ = false;
            repaintRequested();
        },
        Qt::QueuedConnection);
}

bool MainWindow::isCommandChord(const QKeyEvent* key) {
    return (key->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) && !key->text().isEmpty();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (auto* box = qobject_cast<QLineEdit*>(watched); box && event->type() == QEvent::ShortcutOverride) {
        // Undo and redo are the window's, for the whole truss; a box must
        // not take them for its own text.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y) ||
            key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z)) {
            event->ignore();
            return true;
        }
    }
    if (auto* box = qobject_cast<QLineEdit*>(watched); box && event->type() == QEvent::KeyPress) {
        // A chord that no menu or command took (Alt with a letter no menu
        // has) is still no character: it would put a letter into a number.
        if (isCommandChord(static_cast<QKeyEvent*>(event))) return true;
    }
    if (event->type() == QEvent::FocusOut && qobject_cast<QLineEdit*>(watched)) ++typing_session_;
    // The window system asks for the window to be painted (shown, uncovered,
    // resized): that is a repaint of the window, which draws the truss. It
    // runs later from the event loop, never inside a paint event.
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        postRepaint();
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (box && event->type() == QEvent::FocusIn && box->property(kProgramSetProperty).toBool()) {
            box->setProperty(kProgramSetProperty, false);
            if (reason != Qt::MouseFocusReason) box->selectAll();
        }
        // Left by the user's own move (Tab, a click elsewhere, a shortcut) with
        // a number half typed: the text is taken as it stands, after this
        // event, so that a message cannot open inside the change of focus.
        const bool moved = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                           reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
        if (box && event->type() == QEvent::FocusOut && moved && stillTyping(box)) {
            QMetaObject::invokeMethod(this, [this, box = QPointer<QLineEdit>(box)] {
                if (box) boxLeft(box);
            }, Qt::QueuedConnection);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::watchBox(QLineEdit* box, const QString& field) {
    box->setProperty(kFieldProperty, field);
    box->installEventFilter(this);
    // A file dropped on a box opens the file; its name is no input.
    box->setAcceptDrops(false);
    // A text the user edits is the user's own: the focus no longer selects it.
    connect(box, &QLineEdit::textEdited, this, [box] { box->setProperty(kProgramSetProperty, false); });
}

bool MainWindow::stillTyping(QLineEdit* box) const {
    const bool integer = qobject_cast<SpinBox*>(box->parentWidget()) ||
                         std::find(loadNodeBoxes.begin(), loadNodeBoxes.end(), box) != loadNodeBoxes.end();
    return integer ? IntegerStillTyped(box->text()) : RealStillTyped(box->text(), DecimalSeparator());
}

void MainWindow::boxLeft(QLineEdit* box) {
    // Only the boxes with a change handler act on a text as it is typed; the
    // others are read at the next drawing.
    const std::pair<QLineEdit*, void (MainWindow::*)()> handlers[] = {
        {supportAngleBox, &MainWindow::supportAngleChanged},
        {panelCountBox->lineEdit(), &MainWindow::panelCountChanged},
        {loadCountBox->lineEdit(), &MainWindow::loadCountChanged},
        {supportABox->lineEdit(), &MainWindow::supportAChanged},
        {supportBBox->lineEdit(), &MainWindow::supportBChanged},
    };
    void (MainWindow::*handler)() = nullptr;
    for (const auto& [b, h] : handlers)
        if (b == box) handler = h;
    if (!handler || !stillTyping(box)) return;
    leaving_ = box;
    runHandler([this, handler] { (this->*handler)(); });
    leaving_ = nullptr;
}

// ---------------------------------------------------------------------------
// Transfers between the boxes and the model

void MainWindow::controlsToModel() {
    TrussData& t = model_;
    ReadBox(panelCountBox, t.N);
    UpdateDerived(t);
    ReadBox(loadCountBox, t.Np);
    ReadBox(supportABox, t.SupportA);
    ReadBox(supportBBox, t.SupportB);
    ReadBox(supportAngleBox, t.SupportAngle);
    for (int i = 1; i <= t.N; ++i) {
        QLineEdit* length = At(lengthBoxes, i);
        if (length->text().isEmpty()) setBoxText(length, "1");
        ReadBox(length, t.a[i]);
    }
    for (int i = 1; i <= t.N + 1; ++i) {
        QLineEdit* lower = At(lowerHeightBoxes, i);
        QLineEdit* post = At(postHeightBoxes, i);
        if (lower->text().isEmpty()) setBoxText(lower, "0");
        if (post->text().isEmpty()) setBoxText(post, "1");
        ReadBox(lower, t.y[i]);
        ReadBox(post, t.h[i]);
        // No post may have zero length; the box keeps showing what was typed.
        if (t.h[i] == 0) t.h[i] = 0.0001L;
    }
    for (int k = 1; k <= t.Np; ++k) {
        QLineEdit* node = At(loadNodeBoxes, k);
        QLineEdit* force = At(loadForceBoxes, k);
        QLineEdit* angle = At(loadAngleBoxes, k);
        if (node->text().isEmpty()) setBoxText(node, QString::number(k));
        if (force->text().isEmpty()) setBoxText(force, "10");
        if (angle->text().isEmpty()) setBoxText(angle, "-90");
        ReadBox(node, t.LoadNode[k]);
        ReadBox(force, t.LoadForce[k]);
        ReadBox(angle, t.LoadAngle[k]);
    }
}

void MainWindow::modelToControls() {
    const TrussData& t = model_;
    for (int k = 1; k <= t.Np; ++k) {
        setBoxText(At(loadForceBoxes, k), RealText(t.LoadForce[k], DecimalSeparator()));
        setBoxText(At(loadNodeBoxes, k), QString::number(t.LoadNode[k]));
        setBoxText(At(loadAngleBoxes, k), RealText(t.LoadAngle[k], DecimalSeparator()));
    }
    for (int i = 1; i <= t.N; ++i) setBoxText(At(lengthBoxes, i), RealText(t.a[i], DecimalSeparator()));
    for (int i = 1; i <= t.N + 1; ++i) {
        setBoxText(At(lowerHeightBoxes, i), RealText(t.y[i], DecimalSeparator()));
        setBoxText(At(postHeightBoxes, i), RealText(t.h[i], DecimalSeparator()));
    }
    // The support and angle boxes come before the counts: the count handlers
    // draw, and the drawing must find every box already showing the model.
    setBoxText(supportABox, QString::number(t.SupportA));
    setBoxText(supportBBox, QString::number(t.SupportB));
    setBoxText(supportAngleBox, RealText(t.SupportAngle, DecimalSeparator()));
    setBoxText(panelCountBox, QString::number(t.N));
    setBoxText(loadCountBox, QString::number(t.Np));
}

void MainWindow::showPanelRows() {
    for (int i = 1; i <= MaxPanels; ++i) {
        lengthBoxes[i]->hide();
        panelNumberLabels[i]->hide();
    }
    for (int i = 1; i <= kMaxHeightRows; ++i) {
        lowerHeightBoxes[i]->hide();
        postHeightBoxes[i]->hide();
    }
    for (int i = 1; i <= model_.N; ++i) {
        At(lengthBoxes, i)->show();
        At(panelNumberLabels, i)->show();
    }
    for (int i = 1; i <= model_.N + 1; ++i) {
        At(lowerHeightBoxes, i)->show();
        At(postHeightBoxes, i)->show();
    }
}

void MainWindow::showLoadRows() {
    for (int k = 1; k <= MaxLoads; ++k) {
        loadNodeBoxes[k]->hide();
        loadForceBoxes[k]->hide();
        loadAngleBoxes[k]->hide();
    }
    for (int k = 1; k <= model_.Np; ++k) {
        At(loadNodeBoxes, k)->show();
        At(loadForceBoxes, k)->show();
        At(loadAngleBoxes, k)->show();
    }
}

// ---------------------------------------------------------------------------
// Change handlers of the boxes

void MainWindow::countBoxChanged(SpinBox* box, int& count, int max) {
    // The count is stored before the box is corrected: the correction runs
    // the box's handler again, and an error raised there ends this one.
    count = box->Value();
    if (count > max) {
        count = max;
        setBoxText(box, QString::number(max));
    }
    if (count < 2) {
        count = 1;
        setBoxText(box, "1");
    }
}

// A number the user is still typing ("-", "1e") is left as it is, like an
// empty box, until it is a number or the user leaves the box.
void MainWindow::panelCountChanged() {
    if (panelCountBox->text().isEmpty()) return;
    if (leaving_ != panelCountBox->lineEdit() && IntegerStillTyped(panelCountBox->text())) return;
    countBoxChanged(panelCountBox, model_.N, MaxPanels);
    UpdateDerived(model_);
    showPanelRows();
    supportsFollowPanelCount();
}

void MainWindow::loadCountChanged() {
    if (loadCountBox->text().isEmpty()) return;
    if (leaving_ != loadCountBox->lineEdit() && IntegerStillTyped(loadCountBox->text())) return;
    countBoxChanged(loadCountBox, model_.Np, MaxLoads);
    showLoadRows();
    redraw();
}

void MainWindow::supportBoxChanged(SpinBox* box, int& chosen) {
    if (leaving_ != box->lineEdit() && IntegerStillTyped(box->text())) return;
    // The supports themselves are read at the next drawing.
    if (box->Value() < 1) setBoxText(box, "1");
    if (box->Value() > model_.N + 1) setBoxText(box, QString::number(model_.N + 1));
    if (!following_n_) chosen = box->Value();
}

void MainWindow::supportAChanged() { supportBoxChanged(supportABox, chosen_a_); }
void MainWindow::supportBChanged() { supportBoxChanged(supportBBox, chosen_b_); }

void MainWindow::supportsFollowPanelCount() {
    // Both supports stay on the lower chord, 1..N+1. A count typed key by key
    // passes through smaller ones ("12" through "1"), so a support moved in
    // by a smaller N goes back out to its chosen node when N grows again.
    following_n_ = true;
    try {
        for (auto [box, chosen] : {std::pair{supportABox, chosen_a_}, std::pair{supportBBox, chosen_b_}}) {
            if (IntegerStillTyped(box->text())) continue;
            setBoxText(box, QString::number(std::clamp(chosen, 1, model_.N + 1)));
        }
    } catch (...) {
        following_n_ = false;
        throw;
    }
    following_n_ = false;
}

// ---------------------------------------------------------------------------
// Undo

std::vector<QLineEdit*> MainWindow::boxOrder() const {
    std::vector<QLineEdit*> boxes{panelCountBox->lineEdit(), loadCountBox->lineEdit(), supportABox->lineEdit(),
                                  supportBBox->lineEdit(), supportAngleBox};
    for (const auto* row : {&lengthBoxes, &lowerHeightBoxes, &postHeightBoxes, &loadNodeBoxes, &loadForceBoxes,
                            &loadAngleBoxes})
        boxes.insert(boxes.end(), row->begin() + 1, row->end());
    return boxes;
}

MainWindow::InputState MainWindow::captureState() const {
    InputState state;
    state.model = std::make_shared<TrussData>();
    CopyInput(model_, *state.model);
    for (QLineEdit* box : boxOrder()) state.texts.push_back(box->text());
    state.chosen_a = chosen_a_;
    state.chosen_b = chosen_b_;
    state.file_name = model_.DataFileName;
    state.caption = windowTitle();
    state.caption.chop(QStringLiteral("[*]").size());
    return state;
}

void MainWindow::restoreState(const InputState& state, bool with_file) {
    // As Open does: the input into the model, the model into the boxes (all
    // of them, the hidden rows too, which is how an undone count brings its
    // rows back), then a drawing. The boxes' handlers do not run: the state
    // is one their handlers have already made.
    restoring_ = true;
    CopyInput(*state.model, model_);
    UpdateDerived(model_);
    const std::vector<QLineEdit*> boxes = boxOrder();
    for (std::size_t i = 0; i < boxes.size() && i < state.texts.size(); ++i) {
        const QSignalBlocker blocker(boxes[i]);
        boxes[i]->setText(state.texts[i]);
        boxes[i]->setCursorPosition(0);
    }
    chosen_a_ = state.chosen_a;
    chosen_b_ = state.chosen_b;
    if (with_file) {
        model_.DataFileName = state.file_name;
        showCaption(state.caption);
    }
    showPanelRows();
    showLoadRows();
    runHandler([this] { redraw(); });
    restoring_ = false;
    *recorded_ = captureState();
}

void MainWindow::recordChange() {
    const bool opening = std::exchange(opening_, false);
    if (!recorded_ || restoring_) return;
    InputState now = captureState();
    // A box typed into but not yet taken into the model is no step yet; the
    // step that takes it will carry it.
    if (SameInput(*now.model, *recorded_->model)) return;
    QString name = std::exchange(change_name_, QString());
    QLineEdit* merging = nullptr;
    if (name.isEmpty()) {
        // Named by the box that changed: the count when one changed (the
        // supports it moved along are part of it), else the one box.
        std::vector<QLineEdit*> changed;
        const std::vector<QLineEdit*> boxes = boxOrder();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i]->text() != recorded_->texts[i]) changed.push_back(boxes[i]);
        auto has = [&changed](QLineEdit* b) { return std::find(changed.begin(), changed.end(), b) != changed.end(); };
        if (has(panelCountBox->lineEdit())) {
            merging = panelCountBox->lineEdit();
        } else if (has(loadCountBox->lineEdit())) {
            merging = loadCountBox->lineEdit();
        } else if (changed.size() == 1) {
            merging = changed.front();
        }
        name = merging ? QStringLiteral("ввод: ") + merging->property(kFieldProperty).toString()
                       : QStringLiteral("ввод в поля");
    }
    undo_stack_->push(new InputStep(*this, *recorded_, now, name, merging, typing_session_, opening));
    *recorded_ = std::move(now);
}

void MainWindow::markClean() {
    recordChange();
    undo_stack_->setClean();
}

void MainWindow::showCaption(const QString& caption) {
    // The caption as it always was, and the platform's mark of a truss that
    // differs from its file.
    setWindowTitle(caption + QStringLiteral("[*]"));
    setWindowModified(!undo_stack_->isClean());
}

void MainWindow::supportAngleChanged() {
    if (leaving_ != supportAngleBox && RealStillTyped(supportAngleBox->text(), DecimalSeparator())) return;
    if (supportAngleBox->text().isEmpty()) setBoxText(supportAngleBox, "0");
    try {
        ReadBox(supportAngleBox, model_.SupportAngle);
    } catch (...) {
        // Every drawing now fails on this box too: the repaint that follows
        // this message must not show the same failure again.
        quiet_repaint_ = true;
        throw;
    }
}

}  // namespace gorva
