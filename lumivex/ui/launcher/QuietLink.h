#pragma once

#include <QAbstractButton>
#include <functional>

namespace lumivex::ui::launcher {

// Text that works as a link: underlined and brighter under the pointer, run by a click, Space or
// Return, read as one button. It takes keyboard focus only while `setOperable(true)`.
class QuietLink : public QAbstractButton {
  public:
    QuietLink(const QString& title, std::function<void()> action, QWidget* parent = nullptr);

    // The visible words, shown as written ("&" included); also the VoiceOver name until another
    // is set after it.
    void setTitle(const QString& title);
    QString title() const { return title_; }
    void setOperable(bool operable);
    void setPointSize(double size);
    bool isHovering() const { return hovering_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QFont font() const;

    class LitFade* fade_ = nullptr;
    QString title_;
    std::function<void()> action_;
    double pointSize_ = 14;
    bool hovering_ = false;
};

}  // namespace lumivex::ui::launcher
