#pragma once

#include <QDialog>
#include <QPushButton>

#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/shell/QuitConfirmation.h"
#include "lumivex/theme/Theme.h"

namespace lumivex::app {

// "Quit Lumivex?" with the armed summary: Quit, Pause 15 minutes, Cancel. Cancel is the default
// button, so Return as the dialog opens keeps the app running, as Escape does; quitting takes a
// click, or Tab to Quit and then Return or Space.
class QuitDialog final : public QDialog {
  public:
    QuitDialog(const std::string& summary, const Localizer& localizer,
               Theme::Appearance appearance = Theme::Appearance::dark, QWidget* parent = nullptr);

    QuitAnswer answer() const { return answer_; }
    // Shows the dialog modally and returns the answer.
    QuitAnswer ask();

    QPushButton* quitButton() const { return quit_; }
    QPushButton* pauseButton() const { return pause_; }
    QPushButton* cancelButton() const { return cancel_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

  private:
    void choose(QuitAnswer answer);

    QuitAnswer answer_ = QuitAnswer::cancel;
    QPushButton* quit_;
    QPushButton* pause_;
    QPushButton* cancel_;
};

}  // namespace lumivex::app
