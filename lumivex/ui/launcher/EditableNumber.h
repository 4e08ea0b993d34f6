#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace lumivex::ui::launcher {

// A number inside a sentence that can be dragged sideways, stepped with the arrow keys and typed
// after a click, Return or Space. It shows what its binding reads and hands every input to it;
// the launcher's numbers and the block-edge minutes bind it to the model.
class EditableNumber : public QWidget {
    Q_OBJECT

  public:
    struct Binding {
        std::function<std::int64_t()> value;
        std::function<bool()> typing;  // whether this number is being typed
        std::function<bool()> lit;     // hovered, focused or dragged, as the model sees it
        std::function<QString()> draft;
        std::function<void(const QString&)> setDraft;
        std::function<void()> beginTyping;
        std::function<void()> commit;       // Return
        std::function<void()> focusLost;    // the typing field lost keyboard focus
        std::function<void()> cancel;       // Escape while typing
        std::function<void(int)> step;      // +1 or -1
        std::function<void(double)> scrub;  // points travelled since the drag began
        std::function<void()> endScrub;
        std::function<void(bool)> hovered;
        std::function<void(bool)> focused;
    };
    struct Options {
        double pointSize = 18;
        double inset = 6;
        double cornerRadius = 6;
        double fieldWidth = 44;
        QString label;       // screen-reader name
        QString identifier;  // automation name; the typing field adds ".field"
        QString typingHint;
    };

    EditableNumber(Binding binding, Options options, QWidget* parent = nullptr);

    // Reads the binding again: the shown value or the typing field.
    void refresh();

    // What the screen reader's adjust and default actions do.
    std::int64_t value() const { return binding_.value ? binding_.value() : 0; }
    void increment() { step(1); }
    void decrement() { step(-1); }
    void startTyping();
    const QString& label() const { return options_.label; }
    void setOperable(bool operable);
    QLineEdit* field() const { return field_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void step(int direction);
    QFont numberFont() const;
    void showField(bool typing);

    Binding binding_;
    Options options_;
    QPointer<QLineEdit> field_;
    class LitFade* fade_ = nullptr;
    bool hovering_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    QPointF pressAt_;
};

}  // namespace lumivex::ui::launcher
