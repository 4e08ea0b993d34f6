#pragma once

#include <QWidget>
#include <functional>

namespace lumivex::ui::launcher {

// The launcher's heading as one screen-reader element: a header named after the selected mode, its
// value "Selected", the mode's summary as its hint and a named action that opens Rules.
class HeadingBox : public QWidget {
    Q_OBJECT

  public:
    explicit HeadingBox(QWidget* parent = nullptr);

    void setAccessibleTexts(const QString& label, const QString& value, const QString& hint,
                            const QString& rulesAction);
    void setOpenRules(std::function<void()> openRules) { openRules_ = std::move(openRules); }

    const QString& accessibleValue() const { return value_; }
    const QString& rulesAction() const { return rulesAction_; }
    void openRules() const {
        if (openRules_) openRules_();
    }

  private:
    QString value_;
    QString rulesAction_;
    std::function<void()> openRules_;
};

}  // namespace lumivex::ui::launcher
