#include "QuitDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "lumivex/ui/look/AppLook.h"

namespace lumivex::app {

namespace {

QPushButton* button(const std::string& title, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(title), parent);
    // Return presses the button the keyboard is on, and Cancel when none is.
    b->setAutoDefault(true);
    return b;
}

}  // namespace

QuitDialog::QuitDialog(const std::string& summary, const Localizer& localizer,
                       Theme::Appearance appearance, QWidget* parent)
    : QDialog(parent) {
    // Drawn in the app's own look, dark or light as the app is now, not the desktop's dialog.
    ui::applyDialogLook(this, appearance);
    const std::string title = localizer.text("Quit Lumivex?", "Quit confirmation alert title.");
    setWindowTitle(QString::fromUtf8(title));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QString::fromUtf8(title), this);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    auto* body = new QLabel(QString::fromUtf8(summary), this);
    body->setObjectName("secondary");
    body->setWordWrap(true);
    body->setMinimumWidth(360);
    layout->addWidget(heading);
    layout->addWidget(body);

    quit_ = button(localizer.text("Quit", "Quit confirmation alert: quit anyway."), this);
    pause_ = button(localizer.text("Pause 15 minutes",
                                   "Quit confirmation alert: pause the Focus instead of quitting."),
                    this);
    cancel_ = button(localizer.text("Cancel", "Quit confirmation alert: do not quit."), this);
    // The safe answer is the default: Return keeps the app running, as Escape does.
    cancel_->setDefault(true);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(quit_);
    row->addWidget(pause_);
    row->addWidget(cancel_);
    layout->addLayout(row);

    connect(quit_, &QPushButton::clicked, this, [this] { choose(QuitAnswer::quit); });
    connect(pause_, &QPushButton::clicked, this, [this] { choose(QuitAnswer::pause); });
    connect(cancel_, &QPushButton::clicked, this, [this] { choose(QuitAnswer::cancel); });
}

void QuitDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The keyboard starts on Cancel, so a stray Space does not quit either.
    cancel_->setFocus();
}

QuitAnswer QuitDialog::ask() {
    exec();
    return answer_;
}

void QuitDialog::choose(QuitAnswer answer) {
    answer_ = answer;
    done(answer == QuitAnswer::quit ? QDialog::Accepted : QDialog::Rejected);
}

void QuitDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            event->accept();
            choose(QuitAnswer::cancel);
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void QuitDialog::reject() {
    choose(QuitAnswer::cancel);
}

}  // namespace lumivex::app
